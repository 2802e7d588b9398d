// A tiny program over the terminal host, for end-to-end tests in a real terminal:
// draws a few cells, shows each key it reads, and ends in the way a key asks for.
//   q: ends normally   x: throws   s: faults (SIGSEGV)   a: aborts
//   b: a beep (rings the bell)   c: a clock click (silent)   t: silencing tone (silent)
//   B: a burst of beeps through the game's Console, each followed by a frame, as a
//      paste past the end of the message area gives them; then "BURST DONE IN n MS",
//      the milliseconds the burst took
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "console/console.h"
#include "platform/program.h"

namespace {

using platform::Host;

void Put(Host& host, int row, int col, const std::string& text, std::uint8_t attr) {
    for (std::size_t i = 0; i < text.size() && col + static_cast<int>(i) <= host.screen.cols; ++i)
        platform::ScreenAt(host.screen, row, col + static_cast<int>(i)) = {
            static_cast<std::uint8_t>(text[i]), attr};
}

std::string Describe(const platform::KeyText& key) {
    std::string out = "KEY";
    for (char c : key) {
        out += ' ';
        out += std::to_string(static_cast<unsigned char>(c));
    }
    return out;
}

int Probe(Host& host, const platform::ProgramArgs&) {
    Put(host, 1, 1, "PROBE READY", 0x1E);
    Put(host, 2, 1, "\xC9\xCD\xBB", 0x07);  // a box top: U+2554 U+2550 U+2557
    Put(host, 3, 1, host.Monochrome() ? "MONO" : "COLOUR", 0x07);
    host.screen.cursorVisible = true;
    host.screen.cursorRow = 5;
    host.screen.cursorCol = 1;
    for (int count = 1;; ++count) {
        host.WaitInput(-1);
        platform::KeyText key = host.PollKey();
        if (key.empty()) continue;
        Put(host, 4, 1, std::string(40, ' '), 0x07);
        Put(host, 4, 1, Describe(key) + " #" + std::to_string(count), 0x07);
        if (key == "q") return 0;
        if (key == "x") throw std::runtime_error("probe exception");
        if (key == "a") std::abort();
        if (key == "s") std::raise(SIGSEGV);
        if (key == "b") host.Tone(800, 4, true);
        if (key == "c") host.Tone(1000, 1, false);
        if (key == "t") host.Tone(400, 0, true);
        if (key == "B") {
            console::Console con(host);
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < 50; ++i) {
                console::Beep(con);
                host.Present();
            }
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - start);
            Put(host, 6, 1, "BURST DONE IN " + std::to_string(ms.count()) + " MS", 0x07);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const platform::ProgramInfo info{"term_probe", "1", "Terminal host probe for tests", "", false};
    return platform::RunProgram(argc, argv, info, Probe);
}
