// A terminfo string with its parameters filled in: the `%` language of the
// entries (stack, arithmetic, conditions, printf-style numbers), and the padding
// an entry may carry, which no terminal emulator needs.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The bytes of one expanded capability; never more than an escape sequence
// needs, so that expanding one allocates nothing.
struct CapBytes {
    static constexpr std::size_t kRoom = 64;
    char bytes[kRoom];
    int length = 0;
    bool ok = true;  // false: the string was malformed or did not fit
    std::string_view View() const { return {bytes, static_cast<std::size_t>(length)}; }
    void Add(char c) {
        if (length < static_cast<int>(kRoom)) bytes[length++] = c;
        else ok = false;
    }
};

// Expands `cap` with up to nine numeric parameters (%p1 .. %p9). A malformed
// string, or one that uses a string parameter, gives ok == false.
CapBytes ExpandCapability(std::string_view cap, int p1 = 0, int p2 = 0);

// A capability ready to be expanded often: the common shape `prefix %p1%d suffix`
// or `prefix %p1%d middle %p2%d suffix` (with or without %i) is filled in
// directly; any other goes through ExpandCapability.
struct CompiledCap {
    std::string text;  // as the entry gives it; empty: the terminal lacks it
    bool direct = false;
    int params = 0, add = 0;
    std::string prefix, middle, suffix;
};
CompiledCap CompileCapability(const std::string& cap);
CapBytes ExpandCompiled(const CompiledCap& cap, int p1, int p2 = 0);

// `cap` without its padding (`$<5>`, `$<2*/>`): a delay the terminal never asked
// for is dropped rather than written as text.
std::string StripPadding(std::string_view cap);

// One CSI sequence with its trailing parameters of 1 left out where its final byte
// takes 1 by default (cursor moves, erasing characters, deleting and inserting
// lines): `CSI 5;1H` is `CSI 5H`, `CSI 1;1H` is `CSI H`. Anything else is kept.
void CompactCsi(CapBytes& b);

}  // namespace platform
