// The terminal host's decisions that need no terminal: what the terminfo entry,
// the locale and the environment say the terminal can draw, where printed bytes go, and refusing a non-terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <regex>
#include <string>

#include "platform/dos_file.h"
#include "platform/key_names.h"
#include "platform/program.h"
#include "platform/render.h"
#include "platform/terminal_host.h"
#include "platform/terminfo.h"

namespace platform {
namespace {

using Env = std::map<std::string, std::string>;

// The parts of real terminfo entries (as infocmp shows them) that decide traits.
constexpr const char* kDecAcs = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
// Pairs of a VT100 name and the byte that draws it. Beyond kDecAcs it has '+', ',', '-', '.', '0'
// and 'h'; ScreenKeepsItsEnableString relies on the '+'.
constexpr const char* kScreenAcs = "++,,--..00``aaffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
// Marks the entry as known and sets just the fields given; the others, cursorAddressing among
// them, keep their defaults. A colour count of -1 stands for an entry that names none.
TerminalCapabilities Entry(int colours, bool bce, const char* acs, const char* enter, const char* exit,
                           const char* enable = "", bool direct = false) {
    TerminalCapabilities c;
    c.known = true;
    c.colours = colours;
    c.backColourErase = bce;
    c.directColour = direct;
    c.acsPairs = acs;
    c.enterAcs = enter;
    c.exitAcs = exit;
    c.enableAcs = enable;
    return c;
}
// Switches the character set G0 itself to line drawing and back to ASCII, so nothing has to be
// sent beforehand.
const TerminalCapabilities kXterm256 = Entry(256, true, kDecAcs, "\033(0", "\033(B");
const TerminalCapabilities kXtermDirect = Entry(0x1000000, true, kDecAcs, "\033(0", "\033(B", "", true);
// Shifts between G0 and G1 with the single bytes SO and SI. That draws lines only after the enable
// string has put ASCII in G0 and line drawing in G1.
const TerminalCapabilities kScreen256 = Entry(256, false, kScreenAcs, "\016", "\017", "\033(B\033)0");
const TerminalCapabilities kLinux = Entry(8, true, kScreenAcs, "\016", "\017", "\033)0");
const TerminalCapabilities kVt100 = Entry(-1, false, kDecAcs, "\016", "\017", "\033(B\033)0");
const TerminalCapabilities kDumb = Entry(-1, false, "", "", "");
// No entry found. Two cases below share it and differ in the environment alone: with TERM set they
// want colours, without it monochrome.
const TerminalCapabilities kUnknown{};

// The cases fill this by position, so reordering the fields changes what they mean. {false, true,
// true, false, true, true, ""} reads as 24-bit colour, double width, back-colour erase and UTF-8.
struct Want {
    bool monochrome, trueColor, doubleWidth, linuxConsole, backColourErase, utf8;
    const char* lineDrawingEnter;  // "" when drawn in ASCII (or UTF-8)
};

void ExpectTraits(const TerminalTraits& t, const Want& w, const std::string& what) {
    EXPECT_EQ(t.monochrome, w.monochrome) << what;
    EXPECT_EQ(t.trueColor, w.trueColor) << what;
    EXPECT_EQ(t.doubleWidth, w.doubleWidth) << what;
    EXPECT_EQ(t.linuxConsole, w.linuxConsole) << what;
    EXPECT_EQ(t.backColourErase, w.backColourErase) << what;
    EXPECT_EQ(t.utf8, w.utf8) << what;
    EXPECT_EQ(t.lineDrawing.enter, w.lineDrawingEnter) << what;
}

// Environment, entry and codeset go in as values through TerminalFacts, so a case needs no change
// to the process. Neighbouring cases isolate a rule: kScreen256 with TMUX set wants 24-bit colour
// and back-colour erase but no double width, even with XTERM_VERSION present; without these two
// variables it wants none of the three.
TEST(TerminalTraits, FromTheEntryAndTheEnvironment) {
    struct Case {
        const char* what;
        TerminalCapabilities caps;
        Env env;
        const char* codeset;
        bool forceMono;
        Want want;
    };
    // An enter string is wanted only where the codeset is not UTF-8. The last case repeats a
    // three-byte sequence six times, 18 bytes, and wants ASCII although its entry has the pairs.
    const Case cases[] = {
        {"xterm-256color: 16 colours, bce", kXterm256, {{"TERM", "xterm-256color"}}, "UTF-8", false,
         {false, false, false, false, true, true, ""}},
        {"xterm itself: 24-bit, double width", kXterm256, {{"TERM", "xterm"}, {"XTERM_VERSION", "XTerm(379)"}},
         "UTF-8", false, {false, true, true, false, true, true, ""}},
        {"an entry with RGB: 24-bit without COLORTERM", kXtermDirect, {{"TERM", "xterm-direct"}}, "UTF-8", false,
         {false, true, false, false, true, true, ""}},
        {"tmux-256color inside tmux: bce though the entry lacks it, no DECDWL", kScreen256,
         {{"TERM", "tmux-256color"}, {"XTERM_VERSION", "x"}, {"TMUX", "/t"}}, "UTF-8", false,
         {false, true, false, false, true, true, ""}},
        {"tmux-256color without TMUX: as the entry says", kScreen256, {{"TERM", "tmux-256color"}}, "UTF-8", false,
         {false, false, false, false, false, true, ""}},
        {"screen-256color inside screen: the outer COLORTERM ignored", kScreen256,
         {{"TERM", "screen-256color"}, {"COLORTERM", "truecolor"}, {"STY", "1.pts"}}, "UTF-8", false,
         {false, false, false, false, false, true, ""}},
        {"konsole", kXterm256, {{"TERM", "xterm-256color"}, {"KONSOLE_VERSION", "221203"}, {"COLORTERM", "truecolor"}},
         "UTF-8", false, {false, true, true, false, true, true, ""}},
        {"VTE 24-bit", kXterm256, {{"TERM", "xterm-256color"}, {"COLORTERM", "24bit"}}, "UTF-8", false,
         {false, true, false, false, true, true, ""}},
        {"Linux console", kLinux, {{"TERM", "linux"}}, "UTF-8", false, {false, false, false, true, true, true, ""}},
        {"NO_COLOR", kXterm256, {{"TERM", "xterm"}, {"NO_COLOR", "1"}}, "UTF-8", false,
         {true, false, false, false, true, true, ""}},
        {"NO_COLOR empty does not count", kXterm256, {{"TERM", "xterm"}, {"NO_COLOR", ""}}, "UTF-8", false,
         {false, false, false, false, true, true, ""}},
        {"--mono", kXterm256, {{"TERM", "xterm"}}, "UTF-8", true, {true, false, false, false, true, true, ""}},
        {"dumb", kDumb, {{"TERM", "dumb"}}, "UTF-8", false, {true, false, false, false, false, true, ""}},
        {"vt100", kVt100, {{"TERM", "vt100"}}, "UTF-8", false, {true, false, false, false, false, true, ""}},
        {"an unknown TERM: colours, no bce", kUnknown, {{"TERM", "xterm-kitty"}}, "UTF-8", false,
         {false, false, false, false, false, true, ""}},
        {"no TERM", kUnknown, {}, "UTF-8", false, {true, false, false, false, false, true, ""}},
        {"a lower-case codeset name is UTF-8 too", kXterm256, {{"TERM", "xterm"}}, "utf8", false,
         {false, false, false, false, true, true, ""}},
        {"C locale in xterm: its line drawing", kXterm256, {{"TERM", "xterm"}}, "ANSI_X3.4-1968", false,
         {false, false, false, false, true, false, "\033(0"}},
        {"Latin-1 on the console: shift out to G1", kLinux, {{"TERM", "linux"}}, "ISO-8859-1", false,
         {false, false, false, true, true, false, "\016"}},
        {"C locale on a dumb terminal: ASCII", kDumb, {{"TERM", "dumb"}}, "ANSI_X3.4-1968", false,
         {true, false, false, false, false, false, ""}},
        {"a shift too long for the restore room: ASCII", Entry(8, true, kDecAcs, "\033(0\033(0\033(0\033(0\033(0\033(0", "\033(B"),
         {{"TERM", "odd"}}, "ANSI_X3.4-1968", false, {false, false, false, false, true, false, ""}},
    };
    for (const auto& c : cases) {
        TerminalFacts facts{c.env, c.caps, c.codeset};
        ExpectTraits(DetectTerminalTraits(facts, c.forceMono), c.want, c.what);
    }
}

// Both calls name a codeset other than UTF-8, for which line drawing is chosen at all. The enable
// string must survive into the traits, because SO is of use only once G1 holds line drawing.
TEST(TerminalTraits, ScreenKeepsItsEnableString) {
    TerminalFacts facts{{{"TERM", "screen"}}, kScreen256, "ANSI_X3.4-1968"};
    const TerminalTraits t = DetectTerminalTraits(facts, false);
    EXPECT_EQ(t.enableLineDrawing, "\033(B\033)0");
    EXPECT_EQ(t.lineDrawing.exit, "\017");
    // drawnAs is indexed by the VT100 name and gives the byte to send, or '\0' where the entry has
    // no pair for it.
    EXPECT_EQ(t.lineDrawing.drawnAs['q'], 'q');
    EXPECT_EQ(t.lineDrawing.drawnAs['+'], '+');  // screen has the arrows, xterm not
    EXPECT_EQ(DetectTerminalTraits({{{"TERM", "xterm"}}, kXterm256, "C"}, false).lineDrawing.drawnAs['+'], '\0');
}

// The machine's own terminfo database (ncurses-base holds these entries). What is
// read must give the traits the entries are known for, and never print.
TEST(TerminalCapabilities, FromTheTerminfoDatabase) {
    struct Case {
        const char* term;
        bool known;
        int colours;
        bool bce;
        const char* enterAcs;
        bool cursorAddressing, alternateScreen;
    };
    // An entry without colours gives -1, and so does a name without an entry; known tells the two
    // apart. The entry of tmux-256color has no back-colour erase: the traits add it when TMUX is
    // set.
    const Case cases[] = {
        {"xterm-256color", true, 256, true, "\033(0", true, true},
        {"screen-256color", true, 256, false, "\016", true, true},
        {"tmux-256color", true, 256, false, "\016", true, true},
        {"linux", true, 8, true, "\016", true, false},
        {"vt100", true, -1, false, "\016", true, false},
        {"dumb", true, -1, false, "", false, false},
        {"no-such-terminal-qr", false, -1, false, "", false, false},
        {"", false, -1, false, "", false, false},
    };
    for (const auto& c : cases) {
        // Both streams are caught, since terminfo errors could be printed on either. gtest allows
        // one capture per stream at a time, so both are collected before the next round.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const TerminalCapabilities caps = ReadTerminalCapabilities(c.term);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.term;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.term;
        EXPECT_EQ(caps.known, c.known) << c.term;
        EXPECT_EQ(caps.colours, c.colours) << c.term;
        EXPECT_EQ(caps.backColourErase, c.bce) << c.term;
        EXPECT_EQ(caps.enterAcs, c.enterAcs) << c.term;
        EXPECT_EQ(caps.cursorAddressing, c.cursorAddressing) << c.term;
        EXPECT_EQ(caps.alternateScreen, c.alternateScreen) << c.term;
    }
    // Keys as the entry gives them: xterm's cursor keys in application mode.
    const TerminalCapabilities xterm = ReadTerminalCapabilities("xterm-256color");
    const std::pair<std::string, std::uint8_t> up{"\033OA", kScanUp}, f1{"\033OP", kScanF1};
    EXPECT_NE(std::find(xterm.keys.begin(), xterm.keys.end(), up), xterm.keys.end());
    EXPECT_NE(std::find(xterm.keys.begin(), xterm.keys.end(), f1), xterm.keys.end());
    // The traits of a screen entry as read: no back-colour erase outside tmux.
    TerminalFacts screen{{{"TERM", "screen-256color"}}, ReadTerminalCapabilities("screen-256color"), "UTF-8"};
    EXPECT_FALSE(DetectTerminalTraits(screen, false).backColourErase);
    TerminalFacts dumb{{{"TERM", "dumb"}}, ReadTerminalCapabilities("dumb"), "UTF-8"};
    EXPECT_TRUE(DetectTerminalTraits(dumb, false).monochrome);
    // The alternate screen only where the entry has one, or where it is not known.
    for (const auto& [term, alternate] : {std::pair{"xterm-256color", true}, std::pair{"vt100", false},
                                          std::pair{"no-such-terminal-qr", true}}) {
        // A name without an entry reads as alternateScreen false in the table above, yet the trait
        // must be true. Only vt100, whose entry is known to lack the strings, goes without.
        TerminalFacts facts{{{"TERM", term}}, ReadTerminalCapabilities(term), "UTF-8"};
        EXPECT_EQ(DetectTerminalTraits(facts, false).alternateScreen, alternate) << term;
    }
}

// The locale's character set, read without changing the program's own locale.
// A terminal of our own, compiled by tic into a database of the test's: its
// cursor addressed by characters, not digits, padding on its erases, eight
// colours, no scroll region and no moves by a count.
constexpr const char* kFixtureEntry =
    "qr-fixture|a terminal addressed by characters,\n"
    "\tcols#80, lines#25, colors#8,\n"
    "\tcup=\\E=%p1%' '%+%c%p2%' '%+%c, home=\\E=  $<5>,\n"
    "\tcr=\\r, cud1=\\n, cub1=^H, ind=\\n,\n"
    "\tel=\\EK$<3>, ed=\\EJ$<20>, clear=\\E=  \\EJ,\n"
    "\tsgr0=\\E[m, setaf=\\E[3%p1%dm, setab=\\E[4%p1%dm, bold=\\E[1m,\n"
    "\tsmcup=\\E[?47h, rmcup=\\E[?47l, civis=\\E[?25l, cnorm=\\E[?25h,\n";

// Follows an entry all the way: tic compiles it, ReadTerminalCapabilities reads it, PrepareStrings
// takes its controls and AppendFrame sends them. Its moves and erases differ from the ANSI ones,
// so a built-in sequence slipping in would show.
TEST(TerminalCapabilities, AnEntryOfOurOwnDrivesTheFrames) {
    char dir[] = "/tmp/qr-terminfo-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const std::string source = std::string(dir) + "/fixture.src";
    {
        FILE* f = std::fopen(source.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(kFixtureEntry, f);
        std::fclose(f);
    }
    const std::string tic = "tic -x -o '" + std::string(dir) + "' '" + source + "'";
    ASSERT_EQ(std::system(tic.c_str()), 0) << tic;
    const char* old = std::getenv("TERMINFO");
    // Copied, because setenv may invalidate what getenv returned.
    const std::string saved = old ? old : "";
    ::setenv("TERMINFO", dir, 1);
    const TerminalCapabilities caps = ReadTerminalCapabilities("qr-fixture");
    // The environment is restored and the directory removed before the first check on caps: a
    // failing ASSERT returns from the test and would leave TERMINFO set for the tests after it.
    if (old) ::setenv("TERMINFO", saved.c_str(), 1);
    else ::unsetenv("TERMINFO");
    std::system(("rm -rf '" + std::string(dir) + "'").c_str());

    ASSERT_TRUE(caps.known);
    EXPECT_TRUE(caps.cursorAddressing);
    const TerminalCaps& c = caps.controls;
    // Kept as a template: each parameter has a space added and goes out as one character. Without
    // %i the counts start at 0, so the top left corner is ESC = and two spaces, the same bytes as
    // home.
    EXPECT_EQ(c.cup, "\033=%p1%' '%+%c%p2%' '%+%c");
    EXPECT_EQ(c.el, "\033K") << "padding left out";
    EXPECT_EQ(c.home, "\033=  ");
    EXPECT_EQ(c.ech, "");
    EXPECT_EQ(c.csr, "");
    EXPECT_EQ(c.colours, 8);

    RenderOptions o;
    o.strings = PrepareStrings(c);
    o.terminalRows = 25;
    o.terminalCols = 80;
    Screen s;
    ScreenResize(s, 25, 80);
    TerminalView view;
    std::string first;
    AppendFrame(first, view, s, o);
    // Searching backwards from position 0 asks for a prefix. The first frame must hide the cursor
    // and set the pen to grey on black before it goes home and erases, with the padding of ed left
    // out.
    EXPECT_EQ(first.rfind("\033[?25l\033[0;37;40m\033=  \033J", 0), 0u) << first;
    ScreenAt(s, 3, 10) = {'x', 0x1E};  // yellow on blue
    ScreenAt(s, 20, 1) = {'y', 0x1E};
    std::string frame;
    AppendFrame(frame, view, s, o);
    // Placed by characters: row 3 is ' ' + 2, column 10 is ' ' + 9; yellow is bold brown.
    EXPECT_NE(frame.find("\033=\")"), std::string::npos) << testing::PrintToString(frame);
    // 0x1E is background 1, blue, which is 4 in ANSI order, hence 44; foreground 14 is 8 + 6, bold
    // and brown, hence 1 and 33.
    EXPECT_NE(frame.find("\033[0;1;33;44mx"), std::string::npos) << testing::PrintToString(frame);
    // Colours and hiding the cursor have the same form in this entry as in ANSI, so they are cut
    // out first. An ESC [ that remains would be a move or an erase the entry doesn't have.
    const std::string moves = std::regex_replace(frame, std::regex("\033\\[[0-9;]*m|\033\\[\\?25[hl]"), "");
    EXPECT_EQ(moves.find("\033["), std::string::npos) << "an ANSI sequence: " << testing::PrintToString(frame);
    // Padding would show as '$<'. A move to row or column 5 would send a '$' too, being ' ' + 4,
    // so the changed cells have to stay clear of both.
    EXPECT_EQ(frame.find('$'), std::string::npos);
}

TEST(TerminalCapabilities, LocaleCodesetLeavesTheProgramLocale) {
    const char* saved = std::getenv("LC_ALL");
    const std::string savedValue = saved ? saved : "";
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    ::setenv("LC_ALL", "C", 1);
    // glibc's name for the ASCII of the C locale. LC_ALL outranks LC_CTYPE and LANG, so the
    // runner's own settings don't matter.
    EXPECT_EQ(LocaleCodeset(), "ANSI_X3.4-1968");
    ::setenv("LC_ALL", "C.UTF-8", 1);
    EXPECT_EQ(LocaleCodeset(), "UTF-8");
    ::setenv("LC_ALL", "xx_NOWHERE.UTF-8", 1);  // not installed: the C locale stays
    // The name asked for ends in UTF-8, so this also shows that the answer comes from the locale
    // loaded, not from its name.
    EXPECT_EQ(LocaleCodeset(), "ANSI_X3.4-1968");
    if (saved) ::setenv("LC_ALL", savedValue.c_str(), 1);
    else ::unsetenv("LC_ALL");
    EXPECT_EQ(std::setlocale(LC_CTYPE, nullptr), before);
}

TEST(TerminalHost, RefusesStandardInputThatIsNoTerminal) {
    const int saved = dup(STDIN_FILENO);
    const int null = open("/dev/null", O_RDONLY);
    ASSERT_GE(null, 0);
    // No ASSERT stands between here and the dup2 back, so standard input is restored before the
    // message is compared. If nothing is thrown, the message stays empty and the comparison fails.
    dup2(null, STDIN_FILENO);
    std::string message;
    try {
        MakeTerminalHost({});
    } catch (const FatalError& e) {
        message = e.message;
    }
    dup2(saved, STDIN_FILENO);
    close(saved);
    close(null);
    EXPECT_EQ(message, "standard input is not a terminal; use --headless");
}

// A terminal that cannot place its cursor is refused, before anything is written to
// it; one that can is taken.
TEST(TerminalHost, RefusesATerminalWithoutCursorAddressing) {
    // A pseudo-terminal: the slave end serves as standard input and output, so the host finds a
    // terminal there, and what it writes can be read at the master end.
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    const int savedIn = dup(STDIN_FILENO), savedOut = dup(STDOUT_FILENO);
    const char* savedTerm = std::getenv("TERM");
    const std::string termValue = savedTerm ? savedTerm : "";
    // Text already buffered must go out now, or it would be flushed into the pseudo-terminal
    // later.
    std::fflush(stdout);
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    std::string refusals, writtenOnRefusal;
    // dumb has to come first: the read after a refusal takes whatever is waiting at the master
    // end, and output from an accepted vt100 would count as written on refusal.
    for (const char* term : {"dumb", "vt100"}) {
        ::setenv("TERM", term, 1);
        try {
            MakeTerminalHost({});
        } catch (const FatalError& e) {
            refusals += std::string(term) + ": " + e.message + "\n";
            char buf[256];
            // The master end is non-blocking, so with nothing written this returns -1 at once
            // instead of hanging the test.
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n > 0) writtenOnRefusal.append(buf, static_cast<std::size_t>(n));
        }
    }
    // Standard output is put back before the checks, so that their failure messages reach the
    // runner and not the pseudo-terminal.
    dup2(savedIn, STDIN_FILENO);
    dup2(savedOut, STDOUT_FILENO);
    close(savedIn);
    close(savedOut);
    close(master);
    close(slave);
    if (savedTerm) ::setenv("TERM", termValue.c_str(), 1);
    else ::unsetenv("TERM");
    // One comparison covers both terminals: a refused vt100 would add a second line, an accepted
    // dumb would leave none.
    EXPECT_EQ(refusals, "dumb: TERM=dumb names a terminal without cursor addressing; use another terminal or --headless\n");
    EXPECT_EQ(writtenOnRefusal, "");
}

}  // namespace
}  // namespace platform
