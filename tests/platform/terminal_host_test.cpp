// The terminal host's decisions that need no terminal: what the environment says
// the terminal can draw, where printed bytes go, and refusing a non-terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "platform/dos_file.h"
#include "platform/printer.h"
#include "platform/program.h"
#include "platform/terminal_host.h"

namespace platform {
namespace {

using Env = std::map<std::string, std::string>;

TEST(TerminalTraits, FromTheEnvironment) {
    struct Case {
        const char* what;
        Env env;
        bool forceMono;
        TerminalTraits want;
    };
    const Case cases[] = {
        {"xterm, 16 colours", {{"TERM", "xterm-256color"}}, false, {false, false, false, false}},
        {"xterm itself", {{"TERM", "xterm"}, {"XTERM_VERSION", "XTerm(379)"}}, false,
         {false, true, true, false}},
        {"xterm inside tmux: no DECDWL", {{"TERM", "tmux-256color"}, {"XTERM_VERSION", "x"}, {"TMUX", "/t"}},
         false, {false, true, false, false}},
        {"inside screen: neither", {{"TERM", "screen"}, {"COLORTERM", "truecolor"}, {"STY", "1.pts"}},
         false, {false, false, false, false}},
        {"konsole", {{"TERM", "xterm-256color"}, {"KONSOLE_VERSION", "221203"}, {"COLORTERM", "truecolor"}},
         false, {false, true, true, false}},
        {"VTE 24-bit", {{"TERM", "xterm-256color"}, {"COLORTERM", "24bit"}}, false,
         {false, true, false, false}},
        {"Linux console", {{"TERM", "linux"}}, false, {false, false, false, true}},
        {"NO_COLOR", {{"TERM", "xterm"}, {"NO_COLOR", "1"}}, false, {true, false, false, false}},
        {"NO_COLOR empty does not count", {{"TERM", "xterm"}, {"NO_COLOR", ""}}, false,
         {false, false, false, false}},
        {"--mono", {{"TERM", "xterm"}}, true, {true, false, false, false}},
        {"dumb", {{"TERM", "dumb"}}, false, {true, false, false, false}},
        {"vt100", {{"TERM", "vt100"}}, false, {true, false, false, false}},
        {"a -mono entry", {{"TERM", "xterm-mono"}}, false, {true, false, false, false}},
        {"no TERM", {}, false, {true, false, false, false}},
    };
    for (const auto& c : cases) {
        TerminalTraits t = DetectTerminalTraits(c.env, c.forceMono);
        EXPECT_EQ(t.monochrome, c.want.monochrome) << c.what;
        EXPECT_EQ(t.trueColor, c.want.trueColor) << c.what;
        EXPECT_EQ(t.doubleWidth, c.want.doubleWidth) << c.what;
        EXPECT_EQ(t.linuxConsole, c.want.linuxConsole) << c.what;
    }
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Printer, FileDestinationAppends) {
    char dir[] = "/tmp/qr-printer-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/out.prn";
    PrinterDestination d;
    d.file = path;
    EXPECT_EQ(PrintTo(d, "LINE 1\r\n"), 0);
    EXPECT_EQ(PrintTo(d, std::string("\0\xFF\f", 3)), 0);
    EXPECT_EQ(ReadFile(path), std::string("LINE 1\r\n\0\xFF\f", 11));
    d.file = std::string(dir) + "/missing/out.prn";
    EXPECT_EQ(PrintTo(d, "x"), DosErrorFromErrno(ENOENT));
    std::remove(path.c_str());
    rmdir(dir);
}

TEST(Printer, CommandDestinationReportsRefusalAndAbsence) {
    PrinterDestination d;
    // Exit status 0 is acceptance even when the command never reads: with 1 MiB
    // the write always meets the closed pipe, so both orders of events are tried.
    d.command = "true";
    EXPECT_EQ(PrintTo(d, "page\f"), 0);
    EXPECT_EQ(PrintTo(d, std::string(1 << 20, 'x')), 0);
    d.command = "cat";
    EXPECT_EQ(PrintTo(d, std::string(1 << 20, 'x')), 0);
    d.command = "false";
    EXPECT_EQ(PrintTo(d, "page\f"), kPrinterRefused);
    d.command = "qr-no-such-printer-command";
    EXPECT_EQ(PrintTo(d, "page\f"), kDosDeviceUnavailable);
    // A name is never given to a shell: this is one (missing) program name.
    d.command = "true; echo hacked";
    EXPECT_EQ(PrintTo(d, "page\f"), kDosDeviceUnavailable);
    // A command that exits without reading does not kill the program (SIGPIPE).
    d.command = "false";
    EXPECT_EQ(PrintTo(d, std::string(1 << 20, 'x')), kPrinterRefused);
}

TEST(TerminalHost, RefusesStandardInputThatIsNoTerminal) {
    const int saved = dup(STDIN_FILENO);
    const int null = open("/dev/null", O_RDONLY);
    ASSERT_GE(null, 0);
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

}  // namespace
}  // namespace platform
