/*
 * Runs the program from a script on simulated time, with no terminal. The constructor parses the
 * whole script into lines_, and PollKey and WaitInput then call RunScript, which carries lines out
 * until keys are typed ahead, a wait is pending or the display changes. now_ moves only when the
 * program polls or waits, so a run does not depend on the speed of the machine. Dumps, tones,
 * print jobs and failed expectations are collected in members, and ScriptEnded is thrown once the
 * program wants input and nothing is left.
 */
#include "platform/headless_host.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "platform/cp437.h"
#include "platform/kept_files.h"
#include "platform/key_names.h"

namespace platform {
namespace {

constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The extra %c catches trailing characters, and the length of 8 enforces two digits a part:
// "01:02:03" gives 3723000 ms, while "1:02:03" is refused.
std::optional<std::int64_t> ParseClock(std::string_view s) {
    int h = 0, m = 0, sec = 0;
    char extra = 0;
    std::string copy(s);
    if (std::sscanf(copy.c_str(), "%2d:%2d:%2d%c", &h, &m, &sec, &extra) != 3) return std::nullopt;
    if (s.size() != 8 || h > 23 || m > 59 || sec > 59 || h < 0 || m < 0 || sec < 0) return std::nullopt;
    return ((h * 60LL + m) * 60 + sec) * 1000;
}

// The whole text must be used up by strtod, and the upper bound keeps the product well inside 64
// bits. "1.5" gives 1500.
std::optional<std::int64_t> ParseSeconds(std::string_view s) {
    std::string copy(s);
    char* end = nullptr;
    double v = std::strtod(copy.c_str(), &end);
    if (copy.empty() || end != copy.c_str() + copy.size() || !std::isfinite(v) || v < 0 || v > 1e9)
        return std::nullopt;
    return static_cast<std::int64_t>(std::llround(v * 1000));
}

// A whole number of one to four digits, and what follows its blank.
std::optional<int> TakeNumber(std::string_view& rest) {
    rest = Trim(rest);
    std::size_t n = 0;
    while (n < rest.size() && n < 5 && rest[n] >= '0' && rest[n] <= '9') ++n;
    // The scan stops at five digits, so n tells a number that is too long from one that fits. A
    // digit run must end at a blank or at the end: "12x" is refused.
    if (n == 0 || n > 4 || (n < rest.size() && rest[n] != ' ' && rest[n] != '\t')) return std::nullopt;
    const int value = std::stoi(std::string(rest.substr(0, n)));
    rest.remove_prefix(n);
    return value;
}

// The row's glyphs from `column` on, as the dumps write them.
std::string RowGlyphs(const Screen& s, int row, int column) {
    std::string out;
    for (int c = std::max(column, 1); c <= s.cols; ++c) AppendCp437Glyph(out, ScreenAt(s, row, c).ch);
    return out;
}

}  // namespace

// `cursor ROW COLUMN`, or `row ROW [COLUMN] "TEXT"`: the text between the first
// and the last quote, taken as it stands.
template <class Fail>
HeadlessHost::Line HeadlessHost::ParseExpect(std::string_view rest, Fail fail) {
    rest = Trim(rest);
    const auto sp = rest.find(' ');
    const std::string_view what = rest.substr(0, sp);
    rest = sp == std::string_view::npos ? std::string_view{} : rest.substr(sp + 1);
    // An op is chosen before the word is checked; anything but cursor or row fails on the next
    // line, so the wrong choice never gets out.
    Line l = MakeLine(what == "cursor" ? Op::ExpectCursor : Op::ExpectRow);
    if (what != "cursor" && what != "row") return fail();
    const auto row = TakeNumber(rest);
    if (!row || *row < 1) return fail();
    l.rows = *row;
    rest = Trim(rest);
    if (l.op == Op::ExpectCursor) {
        const auto column = TakeNumber(rest);
        if (!column || *column < 1 || !Trim(rest).empty()) return fail();
        l.cols = *column;
        return l;
    }
    if (!rest.empty() && rest.front() != '"') {
        const auto column = TakeNumber(rest);
        if (!column || *column < 1) return fail();
        l.cols = *column;
        rest = Trim(rest);
    }
    // The size test stops a lone quote from serving as both the first and the last. Quotes inside
    // the text need no escape, since only the outer two are cut off.
    if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"') return fail();
    l.text = std::string(rest.substr(1, rest.size() - 2));
    return l;
}

void HeadlessHost::Expect(const Line& l) {
    const std::string where = "script line " + std::to_string(l.number) + ": ";
    if (l.op == Op::ExpectCursor) {
        if (screen.cursorRow != l.rows || screen.cursorCol != l.cols)
            expectFailures_.push_back(where + "expected the cursor at " + std::to_string(l.rows) + " " +
                                      std::to_string(l.cols) + ", it is at " + std::to_string(screen.cursorRow) +
                                      " " + std::to_string(screen.cursorCol));
        return;
    }
    if (l.rows > screen.rows) {
        expectFailures_.push_back(where + "the screen has no row " + std::to_string(l.rows));
        return;
    }
    std::string shown = RowGlyphs(screen, l.rows, l.cols);
    bool met = false;
    // A column of 0 stands for a row line without one, and then the whole row must match. On an
    // entirely blank row find_last_not_of returns npos, and adding 1 wraps to 0, so the row is
    // erased to an empty string.
    if (l.cols == 0) {
        // The whole row: its blanks at the end are not written out.
        shown.erase(shown.find_last_not_of(' ') + 1);
        met = shown == l.text;
    } else {
        // From a given column only the beginning has to match. The comparison is of UTF-8 bytes,
        // so the script must write its glyphs in UTF-8. The shown text is then cut to the expected
        // length for the message.
        met = shown.starts_with(l.text);
        shown.resize(std::min(shown.size(), l.text.size()));
    }
    if (!met)
        expectFailures_.push_back(where + "expected \"" + l.text + "\", the screen shows \"" + shown + "\"");
}

HeadlessHost::HeadlessHost(std::string_view script, HeadlessOptions options) : options_(std::move(options)) {
    int number = 0;
    while (!script.empty()) {
        ++number;
        auto nl = script.find('\n');
        std::string_view raw = script.substr(0, nl);
        script.remove_prefix(nl == std::string_view::npos ? script.size() : nl + 1);
        std::string_view t = Trim(raw);
        if (t.empty() || t.front() == '#') continue;
        // The raw line was not trimmed, so the carriage return of a CRLF script is taken off here;
        // otherwise a type line would type it.
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        // A type line keeps its trailing blanks: everything after the blank that ends the verb.
        std::string_view typed = raw.substr(raw.find_first_not_of(" \t"));
        lines_.push_back(ParseLine(typed.substr(0, 5) == "type " ? typed : t, number));
        lines_.back().number = number;
    }
    // The size a script gives before anything else is the one the program starts in.
    for (; next_ < lines_.size() && lines_[next_].op == Op::Display; ++next_) {
        // Of several display lines at the start the last one counts. displayChanged_ stays unset,
        // since the program has seen no earlier size.
        options_.nativeRows = lines_[next_].rows;
        options_.nativeColumns = lines_[next_].cols;
    }
}

HeadlessHost::Line HeadlessHost::ParseLine(std::string_view text, int number) {
    // Throws and never returns; the declared Line result only lets the parsers write "return
    // fail()" where a Line is due.
    auto fail = [&]() -> Line {
        throw std::invalid_argument("script line " + std::to_string(number) + ": " + std::string(text));
    };
    auto sp = text.find(' ');
    std::string_view verb = text.substr(0, sp);
    std::string_view rest = sp == std::string_view::npos ? std::string_view{} : text.substr(sp + 1);
    if (verb == "type") {
        Line l = MakeLine(Op::Keys);
        // Each byte becomes a key of its own. A type line without text has no keys, and RunScript
        // simply goes on to the next line.
        for (char c : rest) l.keys.push_back(KeyText(1, c));
        return l;
    }
    if (verb == "key") {
        Line l = MakeLine(Op::Keys);
        rest = Trim(rest);
        while (!rest.empty()) {
            auto e = rest.find(' ');
            auto key = KeyFromName(rest.substr(0, e));
            if (!key) return fail();
            l.keys.push_back(*key);
            rest = e == std::string_view::npos ? std::string_view{} : Trim(rest.substr(e + 1));
        }
        if (l.keys.empty()) return fail();
        return l;
    }
    if (verb == "wait") {
        auto ms = ParseSeconds(Trim(rest));
        if (!ms) return fail();
        return MakeLine(Op::Wait, *ms);
    }
    if (verb == "clock") {
        auto ms = ParseClock(Trim(rest));
        if (!ms) return fail();
        return MakeLine(Op::Clock, *ms);
    }
    if (verb == "printer" && Trim(rest) == "online") return MakeLine(Op::PrinterOnline, 0);
    if (verb == "printer" && Trim(rest) == "offline") return MakeLine(Op::PrinterOffline, 0);
    // The whole line is compared, so a dump with anything after it is refused.
    if (text == "dump") return MakeLine(Op::Dump, 0);
    if (verb == "expect") return ParseExpect(rest, fail);
    if (verb == "display") {
        int rows = 0, cols = 0;
        char extra = 0;
        const std::string copy(Trim(rest));
        // sscanf must fill exactly two values: "25 80" passes, while "25 80x" fills three and
        // fails.
        if (std::sscanf(copy.c_str(), "%4d %4d%c", &rows, &cols, &extra) != 2 || rows < 1 || cols < 1 ||
            rows > 200 || cols > 400)
            return fail();
        Line l = MakeLine(Op::Display);
        l.rows = rows;
        l.cols = cols;
        return l;
    }
    return fail();
}

bool HeadlessHost::Exhausted() const {
    return typeAhead_.empty() && waitUntil_ < 0 && next_ >= lines_.size();
}

// Carries out lines while nothing is typed ahead, until one presses a key, starts a
// wait or changes the display.
void HeadlessHost::RunScript() {
    while (typeAhead_.empty()) {
        // A negative waitUntil_ means that no wait is pending. Lines after a wait stay untouched
        // until now_ reaches its end.
        if (waitUntil_ >= 0) {
            if (now_ < waitUntil_) return;
            waitUntil_ = -1;
        }
        if (next_ >= lines_.size()) return;
        const Line& l = lines_[next_++];
        switch (l.op) {
            case Op::Keys: typeAhead_.insert(typeAhead_.end(), l.keys.begin(), l.keys.end()); break;
            case Op::Wait: waitUntil_ = now_ + l.value; break;
            case Op::Clock:
                // Keeping the moment of setting lets TimeOfDayMs count on from the given time as
                // now_ advances.
                clockBase_ = l.value;
                clockSetAt_ = now_;
                break;
            case Op::PrinterOnline: printerOnline_ = true; break;
            case Op::PrinterOffline: printerOnline_ = false; break;
            case Op::Dump: Dump(); break;
            case Op::ExpectCursor:
            case Op::ExpectRow: Expect(l); break;
            case Op::Display:
                options_.nativeRows = l.rows;
                options_.nativeColumns = l.cols;
                displayChanged_ = true;
                return;  // the program's turn: it may lay out anew before the next line

        }
    }
}

// A display one row short shows the screen without its spare row: whatever is
// there would be lost, so every wait of every scripted run checks that it is blank.
void HeadlessHost::CheckSpareRow() const {
    // A spareRow of 0 means there is none. Below, a blank with a coloured background also counts
    // as drawn on, while its foreground colour is ignored because it does not show.
    if (!screen.spareRow || screen.spareRow > screen.rows) return;
    for (int col = 1; col <= screen.cols; ++col) {
        const Cell c = ScreenAt(screen, screen.spareRow, col);
        if ((c.ch != ' ' && c.ch != 0) || (c.attr & 0x70) != 0)
            throw std::logic_error("the program drew on row " + std::to_string(screen.spareRow) +
                                   ", which it keeps blank");
    }
}

KeyText HeadlessHost::PollKey() {
    CheckSpareRow();
    RunScript();
    if (!typeAhead_.empty()) {
        KeyText k = typeAhead_.front();
        typeAhead_.pop_front();
        ++keysRead_;
        return k;
    }
    // Tested only after the typed keys are used up, so the last key of a script is still delivered
    // before the run ends.
    if (Exhausted()) throw ScriptEnded{};
    // An empty poll costs one millisecond of simulated time. Without it a program that only polls
    // would never get past a wait line: "wait 0.5" takes 500 empty polls.
    now_ += 1;
    return {};
}

bool HeadlessHost::WaitInput(int timeoutMs) {
    CheckSpareRow();
    const std::int64_t deadline = timeoutMs < 0 ? -1 : now_ + timeoutMs;
    for (;;) {
        RunScript();
        // The flag is cleared as it is read, so one change is reported once. A program that does
        // not follow the display keeps waiting and the script goes on.
        if (std::exchange(displayChanged_, false)) {
            if (followsDisplay) return false;
            continue;
        }
        if (!typeAhead_.empty()) return true;
        if (Exhausted()) throw ScriptEnded{};
        // Here a wait must be pending, since keys, a display change and the end of the script are
        // dealt with above. Time jumps to whichever comes first: from 1000 with a timeout of 500,
        // a wait until 2000 stops at 1500 and returns false, while one until 1200 goes on from
        // there. When both fall together, the script runs once more and its key still counts.
        if (deadline >= 0 && deadline <= waitUntil_) {
            now_ = std::max(now_, deadline);
            RunScript();
            return !typeAhead_.empty();
        }
        now_ = waitUntil_;
    }
}

// Moves simulated time by the full timeout but really sleeps only a millisecond, which gives
// things outside the program a chance to proceed. The script is not run here, so only keys already
// typed ahead are returned.
KeyText HeadlessHost::WaitOutside(int timeoutMs) {
    now_ += std::max(timeoutMs, 0);
    const timespec nap{0, 1000000};
    ::nanosleep(&nap, nullptr);
    if (typeAhead_.empty()) return {};
    KeyText k = typeAhead_.front();
    typeAhead_.pop_front();
    ++keysRead_;
    return k;
}

std::int64_t HeadlessHost::TimeOfDayMs() {
    // A clock set to 23:59:59 reads 00:00:01 two seconds later: 86401000 modulo a day is 1000.
    // Adding a day before the second modulo brings a negative remainder into range too.
    return ((clockBase_ + now_ - clockSetAt_) % kDayMs + kDayMs) % kDayMs;
}

void HeadlessHost::Tone(int freq, int ticks, bool) {
    tones_ += std::to_string(freq) + " " + std::to_string(ticks) + "\n";
}

int HeadlessHost::PrintWrite(std::string_view bytes) {
    // The ledger is told of the outcome before an error returns. A refused write adds no bytes but
    // leaves what the job already holds.
    const int e = printerOnline_ ? 0 : kPrinterOfflineError;
    LedgerWrite(ledger_, e);
    if (e) return e;
    printJob_ += bytes;
    printJobOpen_ = true;
    return 0;
}

int HeadlessHost::PrintEnd() {
    if (!printJobOpen_) return 0;
    const int e = printerOnline_ ? 0 : kPrinterOfflineError;
    LedgerEnd(ledger_, e);
    // A job that cannot be finished stays open with its bytes, so PrintEnd can be called again
    // once the printer is online. printed_ receives finished jobs only.
    if (e) return e;
    printed_ += printJob_;
    ++printJobs_;
    printJob_.clear();
    printJobOpen_ = false;
    return 0;
}

void HeadlessHost::PrintCancel() {
    printJob_.clear();
    printJobOpen_ = false;
    LedgerCancel(ledger_);
}

int HeadlessHost::PrinterReady() { return printerOnline_ ? 0 : kPrinterOfflineError; }

void HeadlessHost::Keep(std::string_view name, std::string_view bytes) {
    if (options_.keepDirectory.empty()) return;
    std::string why;
    // A failed store is passed over in silence; the count shows only the writes that succeeded.
    if (StoreKeptFile(options_.keepDirectory, name, bytes, false, why)) ++keptWrites_;
}

KeptLoad HeadlessHost::LoadKept(std::string_view name, std::string& bytes) {
    if (options_.keepDirectory.empty()) return KeptLoad::Missing;
    return ReadKeptFile(options_.keepDirectory, name, bytes);
}

void HeadlessHost::Dump() {
    // The spare row is left out only when the display is too short for the full screen, so the
    // dump shows what such a display would.
    if (screen.spareRow && options_.nativeRows < screen.rows) {
        ScreenWithoutSpareRow(screen, view_);
        dumps_ += DumpScreen(view_);
    } else {
        dumps_ += DumpScreen(screen);
    }
}

// Writes a header line, then the rows as glyphs, then the same rows as attributes. An attribute
// takes two hex digits, high half first, so 0x1f is "1f" and 80 columns make 160 digits.
std::string DumpScreen(const Screen& s) {
    std::string out = "screen " + std::to_string(s.rows) + " " + std::to_string(s.cols) + " cursor " +
                      std::to_string(s.cursorRow) + " " + std::to_string(s.cursorCol) +
                      (s.cursorVisible ? " on\n" : " off\n");
    for (int r = 1; r <= s.rows; ++r) {
        for (int c = 1; c <= s.cols; ++c) AppendCp437Glyph(out, ScreenAt(s, r, c).ch);
        out += '\n';
    }
    static constexpr char kHex[] = "0123456789abcdef";
    for (int r = 1; r <= s.rows; ++r) {
        for (int c = 1; c <= s.cols; ++c) {
            auto a = ScreenAt(s, r, c).attr;
            out += kHex[a >> 4];
            out += kHex[a & 15];
        }
        out += '\n';
    }
    return out;
}

std::string FormatTimeOfDay(std::int64_t ms) {
    // Fractions of a second are dropped and the hours wrap at 24: 3723999 gives "01:02:03".
    long long s = ms / 1000;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", (s / 3600) % 24, (s / 60) % 60, s % 60);
    return buf;
}

// On an exact second this gives the full 1000, never 0, so a caller waiting for it does not spin;
// 999 gives 1.
int MsToNextSecond(std::int64_t timeOfDayMs) { return static_cast<int>(1000 - timeOfDayMs % 1000); }

}  // namespace platform
