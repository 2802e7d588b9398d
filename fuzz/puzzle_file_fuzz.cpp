// Arbitrary bytes opened as a puzzle file and played through: FILE, READ, solving
// keys, hints, ANSWER, SAVE, clearing the scores and EXIT, on the headless host.
// Besides crashes and sanitizer reports it checks that the game wrote nothing
// outside the file's records: the file grows only by records that its header counts.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "game/frame.h"
#include "platform/headless_host.h"
#include "platform/program.h"

namespace {

constexpr long kRecord = 395;

// The game runs in a directory of its own, entered once.
void EnterDirectory() {
    static const bool entered = [] {
        char tmpl[] = "/tmp/puzzle-file-fuzz-XXXXXX";
        if (!mkdtemp(tmpl) || chdir(tmpl) != 0) abort();
        return true;
    }();
    (void)entered;
}

long SizeOf(const char* name) {
    struct stat st {};
    return stat(name, &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

int CountOnDisk(const char* name) {
    std::ifstream in(name, std::ios::binary);
    unsigned char b[3] = {};
    in.read(reinterpret_cast<char*>(b), 3);
    return static_cast<std::int16_t>(b[1] | (b[2] << 8));
}

// FILE (answering a new-file question if one comes), two READs with solving keys
// between, a typed and an encoded SAVE, READ again, clear scores, EXIT.
constexpr const char* kScript =
    "key F4\ntype fuzz\nkey Enter\ntype y\nkey Enter\ntype abc\nkey Enter\nkey Enter\n"
    "key F8\ntype ETAOIN\nkey Alt+E F1 Tab F1 End Right Backspace\ntype  S\nkey F7 F1 F1 Left Home\n"
    "wait 2\ntype RSTLN\nkey Ctrl+Right Ctrl+Left Shift+Tab Down Up F5 F6 F9 F10\n"
    "key F3 F9 F8\ntype Q\nkey F1 F6\ntype saved from solve\nkey Enter\n"
    "type A MESSAGE 123\nkey F3 F6\ntype keyed\nkey Enter\n"
    "type TYPED CRYPTOGRAM\nkey F5 F10 F5 F6\ntype\nkey Enter\n"
    "key F8 F3 F8 F2 Alt+F4 F8 F2 F2\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    EnterDirectory();
    const char* name = "FUZZ";
    std::ofstream(name, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const long before = SizeOf(name);

    platform::HeadlessHost host(kScript);
    try {
        game::RunGame(host);
    } catch (const platform::ScriptEnded&) {
    } catch (const platform::FatalError&) {
    }

    const long after = SizeOf(name);
    if (after < 0) return 0;  // an empty file refused and deleted
    const int count = CountOnDisk(name);
    if (count > 32767) abort();
    if (after > before && after > static_cast<long>(count) * kRecord) abort();
    return 0;
}
