// The terminal host's decisions that need no terminal: what the environment says
// the terminal can draw, where printed bytes go, and refusing a non-terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>

#include "platform/dos_file.h"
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
