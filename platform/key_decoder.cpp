#include "platform/key_decoder.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/key_names.h"

namespace platform {
namespace {

constexpr char kEsc = '\033';

// Every escape sequence below is an extended key: NUL + `scan`.
struct KeySequence {
    std::string_view bytes;
    std::uint8_t scan;
};

// Sequences as terminals send them for unmodified keys (and the few modified
// keys that urxvt sends in a form of their own). Collisions between terminals
// agree, so one flat table serves all of them.
constexpr KeySequence kSequences[] = {
    // xterm, VTE, kitty, alacritty, konsole, tmux, screen
    {"\033OP", kScanF1}, {"\033OQ", kScanF2}, {"\033OR", kScanF3}, {"\033OS", kScanF4},
    {"\033[15~", kScanF5}, {"\033[17~", kScanF6}, {"\033[18~", kScanF7},
    {"\033[19~", kScanF8}, {"\033[20~", kScanF9}, {"\033[21~", kScanF10},
    {"\033[H", kScanHome}, {"\033OH", kScanHome}, {"\033[F", kScanEnd}, {"\033OF", kScanEnd},
    {"\033[2~", kScanIns}, {"\033[3~", kScanDel}, {"\033[5~", kScanPgUp}, {"\033[6~", kScanPgDn},
    {"\033[A", kScanUp}, {"\033[B", kScanDown}, {"\033[C", kScanRight}, {"\033[D", kScanLeft},
    {"\033OA", kScanUp}, {"\033OB", kScanDown}, {"\033OC", kScanRight}, {"\033OD", kScanLeft},
    {"\033[Z", kScanShiftTab},
    // urxvt (and vt220-style xterm): F1-F4, Home, End
    {"\033[11~", kScanF1}, {"\033[12~", kScanF2}, {"\033[13~", kScanF3}, {"\033[14~", kScanF4},
    {"\033[7~", kScanHome}, {"\033[8~", kScanEnd},
    // urxvt: Ctrl+arrows as SS3 lower case, Shift+arrows as CSI lower case
    {"\033Od", kScanCtrlLeft}, {"\033Oc", kScanCtrlRight}, {"\033Oa", 141}, {"\033Ob", 145},
    {"\033[a", kScanUp}, {"\033[b", kScanDown}, {"\033[c", kScanRight}, {"\033[d", kScanLeft},
    // tmux, screen, the Linux console: Home and End
    {"\033[1~", kScanHome}, {"\033[4~", kScanEnd},
    // the Linux console: F1-F5
    {"\033[[A", kScanF1}, {"\033[[B", kScanF2}, {"\033[[C", kScanF3}, {"\033[[D", kScanF4},
    {"\033[[E", kScanF5},
    // terminfo's back-tab for the Linux console
    {"\033\t", kScanShiftTab},
    // Alt+1 .. Alt+0 stand in for F1 .. F10, which desktops often keep for themselves
    {"\0331", kScanF1}, {"\0332", kScanF2}, {"\0333", kScanF3}, {"\0334", kScanF4},
    {"\0335", kScanF5}, {"\0336", kScanF6}, {"\0337", kScanF7}, {"\0338", kScanF8},
    {"\0339", kScanF9}, {"\0330", kScanF10},
};

// The PC's scan codes for a key held with Shift, Ctrl or Alt (enhanced keyboard).
// Shift on a cursor key gives the plain key, as on the PC.
struct ModifiedScans {
    std::uint8_t base, shift, ctrl, alt;
};
constexpr ModifiedScans kModified[] = {
    {kScanF1, 84, 94, 104},  {kScanF2, 85, 95, 105},  {kScanF3, 86, 96, 106},
    {kScanF4, 87, 97, 107},  {kScanF5, 88, 98, 108},  {kScanF6, 89, 99, 109},
    {kScanF7, 90, 100, 110}, {kScanF8, 91, 101, 111}, {kScanF9, 92, 102, 112},
    {kScanF10, 93, 103, 113},
    {kScanHome, kScanHome, 119, 151}, {kScanUp, kScanUp, 141, 152},
    {kScanPgUp, kScanPgUp, 132, 153}, {kScanLeft, kScanLeft, kScanCtrlLeft, 155},
    {kScanRight, kScanRight, kScanCtrlRight, 157}, {kScanEnd, kScanEnd, 117, 159},
    {kScanDown, kScanDown, 145, 160}, {kScanPgDn, kScanPgDn, 118, 161},
    {kScanIns, kScanIns, 146, 162}, {kScanDel, kScanDel, 147, 163},
};

// Modifier bits, as xterm encodes them in m-1 of `CSI 1;m X`.
constexpr unsigned kShift = 1, kAlt = 2, kCtrl = 4, kMeta = 8;

// The terminal's own sequences that the table lacks (SetTerminalKeys).
std::vector<std::pair<std::string, std::uint8_t>>& TerminalKeys() {
    static std::vector<std::pair<std::string, std::uint8_t>> keys;
    return keys;
}

std::optional<std::uint8_t> LookUp(std::string_view bytes) {
    for (const auto& s : kSequences)
        if (s.bytes == bytes) return s.scan;
    for (const auto& [seq, scan] : TerminalKeys())
        if (seq == bytes) return scan;
    return std::nullopt;
}

// The PC key for `scan` held with `mods`; nothing where the PC has no such key.
std::optional<std::uint8_t> ApplyModifiers(std::uint8_t scan, unsigned mods) {
    if (mods == 0) return scan;
    for (const auto& m : kModified) {
        if (m.base != scan) continue;
        if (mods & (kAlt | kMeta)) return m.alt;
        if (mods & kCtrl) return m.ctrl;
        if (mods & kShift) return m.shift;
        return std::nullopt;
    }
    return std::nullopt;
}

DecodeResult Key(KeyText key, std::size_t length) {
    return {DecodeStatus::Key, length, std::move(key)};
}
DecodeResult Dropped(std::size_t length) { return {DecodeStatus::Dropped, length, {}}; }
DecodeResult NeedMore() { return {}; }
DecodeResult Esc() { return Key(KeyText(1, kEsc), 1); }

// Alt held with the one-character key `c`, as `ESC c` or the 8-bit meta form.
std::optional<KeyText> AltOf(char c) {
    if (c >= 'a' && c <= 'z') return ExtendedKey(kLetterScanCodes[c - 'a']);
    if (c >= 'A' && c <= 'Z') return ExtendedKey(kLetterScanCodes[c - 'A']);
    const char pair[2] = {kEsc, c};
    if (auto scan = LookUp({pair, 2})) return ExtendedKey(*scan);
    return std::nullopt;
}

bool InRange(char c, int lo, int hi) {
    auto u = static_cast<unsigned char>(c);
    return u >= lo && u <= hi;
}

// Where an escape sequence ends, from its grammar alone.
enum class Shape { Complete, Unfinished, Malformed, NotSs3 };
struct Extent {
    Shape shape;
    std::size_t length;
};

// Longest CSI/SS3 we wait for; anything longer is noise, dropped in pieces of this
// length (the same pieces however the bytes arrive).
constexpr std::size_t kMaxSequence = 32;

// `s` starts with ESC [.
Extent CsiExtent(std::string_view s) {
    std::size_t i = 2;
    if (s.size() > 2 && s[2] == '[') {  // the Linux console's `CSI [ A`
        if (s.size() == 3) return {Shape::Unfinished, 3};
        return InRange(s[3], 0x40, 0x7E) ? Extent{Shape::Complete, 4} : Extent{Shape::Malformed, 3};
    }
    const std::size_t end = std::min(s.size(), kMaxSequence);
    while (i < end && InRange(s[i], 0x30, 0x3F)) ++i;
    while (i < end && InRange(s[i], 0x20, 0x2F)) ++i;
    if (i == kMaxSequence) return {Shape::Malformed, i};
    if (i == s.size()) return {Shape::Unfinished, i};
    return InRange(s[i], 0x40, 0x7E) ? Extent{Shape::Complete, i + 1} : Extent{Shape::Malformed, i};
}

// `s` starts with ESC O.
Extent Ss3Extent(std::string_view s) {
    std::size_t i = 2;
    const std::size_t end = std::min(s.size(), kMaxSequence);
    while (i < end && (InRange(s[i], '0', '9') || s[i] == ';')) ++i;
    if (i == kMaxSequence) return {Shape::Malformed, i};
    if (i == s.size()) return {Shape::Unfinished, i};
    if (InRange(s[i], 0x40, 0x7E)) return {Shape::Complete, i + 1};
    return i == 2 ? Extent{Shape::NotSs3, 2} : Extent{Shape::Malformed, i};
}

int ParseModifier(std::string_view digits) {
    if (digits.empty() || digits.size() > 3) return -1;
    int m = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return -1;
        m = m * 10 + (c - '0');
    }
    return m;
}

std::optional<std::uint8_t> WithModifier(std::string_view base, int m) {
    if (m < 1 || m > 16) return std::nullopt;
    auto scan = LookUp(base);
    if (!scan) return std::nullopt;
    return ApplyModifiers(*scan, static_cast<unsigned>(m - 1));
}

// A complete CSI or SS3 sequence -> scan code, applying the modifier rules:
// `CSI n;m ~`, `CSI 1;m X` (X also an SS3 final), urxvt's `CSI n ^ $ @`,
// and konsole's `SS3 m X`.
std::optional<std::uint8_t> ScanOfSequence(std::string_view seq) {
    if (auto scan = LookUp(seq)) return scan;
    const char final = seq.back();
    std::string_view params = seq.substr(2, seq.size() - 3);
    std::string base(seq.substr(0, 2));
    if (seq[1] == 'O') return WithModifier(base + final, ParseModifier(params));
    auto semi = params.find(';');
    if (semi == std::string_view::npos) {
        // urxvt marks modifiers by the final byte of `CSI n ~`.
        constexpr std::array<std::pair<char, int>, 3> kUrxvt = {{{'^', 5}, {'$', 2}, {'@', 6}}};
        for (auto [f, m] : kUrxvt)
            if (final == f) return WithModifier(base + std::string(params) + '~', m);
        return std::nullopt;
    }
    std::string_view first = params.substr(0, semi);
    int m = ParseModifier(params.substr(semi + 1));
    if (final == '~') return WithModifier(base + std::string(first) + '~', m);
    if (first != "1" && !first.empty()) return std::nullopt;
    if (auto scan = WithModifier(base + final, m)) return scan;
    return WithModifier(std::string("\033O") + final, m);
}

// `s` starts with ESC [ or ESC O.
DecodeResult DecodeSequence(std::string_view s, bool final) {
    Extent e = s[1] == '[' ? CsiExtent(s) : Ss3Extent(s);
    switch (e.shape) {
        case Shape::Unfinished:
            if (!final) return NeedMore();
            // A lone `ESC O` is Alt+O: a real SS3 sequence arrives in one piece.
            if (s.size() == 2 && s[1] == 'O') return Key(*AltOf('O'), 2);
            return Esc();
        case Shape::NotSs3: return Key(*AltOf('O'), 2);
        case Shape::Malformed: return Dropped(e.length);
        case Shape::Complete: break;
    }
    if (auto scan = ScanOfSequence(s.substr(0, e.length))) return Key(ExtendedKey(*scan), e.length);
    return Dropped(e.length);
}

// ESC ESC ...: urxvt's Alt + special key, or Esc with the second ESC looked at again.
DecodeResult DecodeDoubleEscape(std::string_view s, bool final) {
    if (s.size() == 2) return final ? Esc() : NeedMore();
    if (s[2] != '[' && s[2] != 'O') return Esc();
    DecodeResult inner = DecodeSequence(s.substr(1), false);
    if (inner.status == DecodeStatus::NeedMore) return final ? Esc() : NeedMore();
    if (inner.status == DecodeStatus::Dropped) return Dropped(inner.length + 1);
    if (s[2] == 'O' && inner.length == 2) return Esc();  // ESC then Alt+O
    auto scan = ApplyModifiers(static_cast<std::uint8_t>(inner.key[1]), kAlt);
    return scan ? Key(ExtendedKey(*scan), inner.length + 1) : Dropped(inner.length + 1);
}

DecodeResult DecodeEscape(std::string_view s, bool final) {
    if (s.size() == 1) return final ? Esc() : NeedMore();
    const char next = s[1];
    if (next == '[' || next == 'O') return DecodeSequence(s, final);
    if (next == kEsc) return DecodeDoubleEscape(s, final);
    if (auto key = AltOf(next)) return Key(*key, 2);
    // Alt with any other printable key is no key of these programs.
    if (InRange(next, 0x20, 0x7E)) return Dropped(2);
    return Esc();
}

// A UTF-8 character: the 8-bit meta forms of Alt keys, or not a key at all.
DecodeResult DecodeUtf8(std::string_view s, bool final) {
    const auto lead = static_cast<unsigned char>(s[0]);
    std::size_t len = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                    : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (len == 0) return Dropped(1);
    for (std::size_t i = 1; i < len; ++i) {
        if (i >= s.size()) return final ? Dropped(i) : NeedMore();
        if (!InRange(s[i], 0x80, 0xBF)) return Dropped(i);
    }
    if (len == 2) {
        char32_t cp = ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(s[1]) & 0x3Fu);
        // A terminal whose meta key sets the eighth bit sends U+0080 + the key.
        if (cp >= 0xA0 && cp <= 0xFE)
            if (auto key = AltOf(static_cast<char>(cp - 0x80))) return Key(*key, 2);
    }
    return Dropped(len);
}

DecodeResult Decode(std::string_view s, bool final) {
    if (s.empty()) return NeedMore();
    const auto b = static_cast<unsigned char>(s[0]);
    if (b == kEsc) return DecodeEscape(s, final);
    if (b == 127 || b == 8) return Key(KeyText(1, '\b'), 1);
    if (b == 0) return Dropped(1);  // a key text cannot hold a NUL character
    if (b < 0x80) return Key(KeyText(1, static_cast<char>(b)), 1);
    return DecodeUtf8(s, final);
}

void Drain(KeyQueue& q, bool final) {
    std::size_t at = 0;
    while (at < q.pending.size()) {
        DecodeResult r = Decode(std::string_view(q.pending).substr(at), final);
        if (r.status == DecodeStatus::NeedMore) break;
        if (r.status == DecodeStatus::Key) q.keys.push_back(std::move(r.key));
        at += r.length;
    }
    q.pending.erase(0, at);
}

}  // namespace

DecodeResult DecodeKey(std::string_view pending) { return Decode(pending, false); }
DecodeResult DecodeKeyFlushed(std::string_view pending) { return Decode(pending, true); }

void KeyQueueFeed(KeyQueue& q, std::string_view bytes) {
    q.pending.append(bytes);
    Drain(q, false);
}

void KeyQueueFlush(KeyQueue& q) { Drain(q, true); }

std::size_t SetTerminalKeys(const std::vector<std::pair<std::string, std::uint8_t>>& keys) {
    TerminalKeys().clear();
    for (const auto& [seq, scan] : keys) {
        // Only a whole CSI or SS3 sequence that would otherwise be dropped: the
        // grammar must see it as one key, and no key it decodes today changes.
        if (seq.size() < 3 || seq[0] != kEsc || (seq[1] != '[' && seq[1] != 'O')) continue;
        const DecodeResult now = Decode(seq, true);
        if (now.status == DecodeStatus::Dropped && now.length == seq.size()) TerminalKeys().emplace_back(seq, scan);
    }
    return TerminalKeys().size();
}

}  // namespace platform
