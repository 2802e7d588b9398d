// Bytes and time of the terminal frames: one changed cell, a full repaint, an
// unchanged screen, a page of varied text and a one-line move in the viewer's
// band; and decoding a burst of keys.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/render.h"

namespace platform {
namespace {

// A busy 80x25 screen: text in several colours, as a game board looks.
Screen BusyScreen() {
    Screen s;
    ScreenResize(s, 25, 80);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> letter('A', 'Z'), colour(0, 5);
    const std::uint8_t attrs[] = {0x02, 0x03, 0x06, 0x0B, 0x1E, 0x07};
    for (int r = 1; r <= 25; ++r) {
        const std::uint8_t attr = attrs[colour(rng)];
        for (int c = 1; c <= 80; ++c)
            ScreenAt(s, r, c) = {static_cast<std::uint8_t>(letter(rng)), attr};
    }
    s.cursorVisible = true;
    s.cursorRow = 12;
    s.cursorCol = 40;
    return s;
}

RenderOptions Options(std::int64_t mode) {
    RenderOptions o;
    o.color = static_cast<ColorMode>(mode);
    o.terminalRows = 25;
    o.terminalCols = 80;
    return o;
}

TerminalView Showing(const Screen& s, const RenderOptions& o) {
    TerminalView v;
    std::string frame;
    AppendFrame(frame, v, s, o);
    return v;
}

// Frames from `a` to `b` and back, as the terminal host sends them; the bytes of
// the first kind.
void Alternate(benchmark::State& state, const Screen& a, const Screen& b, const RenderOptions& o) {
    TerminalView view = Showing(a, o);
    std::string frame;
    std::size_t bytes = 0;
    for (auto _ : state) {
        frame.clear();
        AppendFrame(frame, view, b, o);
        bytes = frame.size();
        benchmark::DoNotOptimize(frame.data());
        frame.clear();
        AppendFrame(frame, view, a, o);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_RenderOneChangedCell(benchmark::State& state) {
    const Screen shown = BusyScreen();
    Screen next = shown;
    ScreenAt(next, 9, 33) = {'#', 0x0B};
    Alternate(state, shown, next, Options(state.range(0)));
}
BENCHMARK(BM_RenderOneChangedCell)->Arg(0)->Arg(1)->Arg(2)->ArgName("colour_mode");

void BM_RenderFullRepaint(benchmark::State& state) {
    const Screen next = BusyScreen();
    const RenderOptions o = Options(state.range(0));
    std::string frame;
    TerminalView view;
    for (auto _ : state) {
        ViewForget(view);
        frame.clear();
        AppendFrame(frame, view, next, o);
        benchmark::DoNotOptimize(frame.data());
    }
    state.counters["bytes"] = static_cast<double>(frame.size());
}
BENCHMARK(BM_RenderFullRepaint)->Arg(0)->Arg(1)->Arg(2)->ArgName("colour_mode");

void BM_RenderUnchanged(benchmark::State& state) {
    const Screen shown = BusyScreen();
    TerminalView view = Showing(shown, Options(0));
    std::string frame;
    for (auto _ : state) {
        frame.clear();
        AppendFrame(frame, view, shown, Options(0));
        benchmark::DoNotOptimize(frame.data());
    }
    state.counters["bytes"] = static_cast<double>(frame.size());
}
BENCHMARK(BM_RenderUnchanged);

// Lines of words as prose wraps them, 20 to 39 characters, an empty line now and then.
std::vector<std::string> VariedLines(int count) {
    static const char* const kWords[] = {"the", "of", "and", "terminal", "a", "page", "is", "screen",
                                         "in", "cipher", "letters", "to", "each", "row", "moves",
                                         "volume", "text", "by", "one", "with", "quickly", "heading"};
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> word(0, sizeof kWords / sizeof *kWords - 1), width(20, 39),
        blank(0, 11);
    std::vector<std::string> lines;
    while (static_cast<int>(lines.size()) < count) {
        if (blank(rng) == 0) lines.emplace_back();
        std::string line;
        const std::size_t w = static_cast<std::size_t>(width(rng));
        for (std::string next = kWords[word(rng)]; line.size() + 1 + next.size() <= w; next = kWords[word(rng)])
            line += (line.empty() ? "" : " ") + next;
        lines.push_back(line);
    }
    return lines;
}

// The viewer's text view: rows 1-23 of text in columns 21-60 on blue, the legend below.
Screen ViewerPage(const std::vector<std::string>& lines, int first) {
    Screen s;
    ScreenResize(s, 25, 80);
    ScreenFill(s, Cell{' ', 0x17});
    for (int r = 1; r <= 23; ++r) {
        const std::string& line = lines[static_cast<std::size_t>(first + r - 1)];
        for (std::size_t i = 0; i < line.size(); ++i)
            ScreenAt(s, r, 21 + static_cast<int>(i)) = {static_cast<std::uint8_t>(line[i]), 0x17};
    }
    const std::string legend = "F1-Help    Esc-Topics";
    for (std::size_t i = 0; i < 80; ++i)
        ScreenAt(s, 25, 1 + static_cast<int>(i)) = {
            static_cast<std::uint8_t>(i >= 20 && i - 20 < legend.size() ? legend[i - 20] : ' '), 0x0F};
    return s;
}

// Pages or line moves through a long text, as PgDn or Down held down would; the
// second argument 0 for a terminal without back-colour erase (GNU screen's entry).
void Through(benchmark::State& state, int step) {
    const std::vector<std::string> lines = VariedLines(4000);
    std::vector<Screen> screens;
    for (int first = 0; first + 23 < 4000; first += step) screens.push_back(ViewerPage(lines, first));
    RenderOptions o = Options(state.range(0));
    o.backColourErase = state.range(1) != 0;
    TerminalView view = Showing(screens[0], o);
    std::string frame;
    std::size_t i = 1, frames = 0, bytes = 0;
    for (auto _ : state) {
        frame.clear();
        AppendFrame(frame, view, screens[i], o);
        bytes += frame.size();
        ++frames;
        if (++i == screens.size()) {  // round again from a fresh start
            i = 1;
            view = Showing(screens[0], o);
        }
    }
    state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(frames);
}

void BM_RenderPageOfVariedText(benchmark::State& state) { Through(state, 23); }
BENCHMARK(BM_RenderPageOfVariedText)->ArgsProduct({{0, 1}, {1, 0}})->ArgNames({"colour_mode", "bce"});

void BM_RenderOneLineMove(benchmark::State& state) { Through(state, 1); }
BENCHMARK(BM_RenderOneLineMove)->ArgsProduct({{0, 1}, {1, 0}})->ArgNames({"colour_mode", "bce"});

void BM_DecodeKeyBurst(benchmark::State& state) {
    std::string burst;
    for (int i = 0; i < 10; ++i) burst += "\033[A\033[B\033OP\033[1;3Rabc\033[15~\x7f\r";
    std::size_t keys = 0;
    for (auto _ : state) {
        KeyQueue q;
        KeyQueueFeed(q, burst);
        keys = q.keys.size();
        benchmark::DoNotOptimize(keys);
    }
    state.counters["keys"] = static_cast<double>(keys);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(burst.size()));
}
BENCHMARK(BM_DecodeKeyBurst);

}  // namespace
}  // namespace platform

BENCHMARK_MAIN();
