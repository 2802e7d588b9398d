// Bytes and time of the terminal frames: one changed cell, a full repaint, an
// unchanged screen; and decoding a burst of keys.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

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
    return o;
}

void BM_RenderOneChangedCell(benchmark::State& state) {
    const Screen shown = BusyScreen();
    Screen next = shown;
    ScreenAt(next, 9, 33) = {'#', 0x0B};
    const RenderOptions o = Options(state.range(0));
    std::string frame;
    for (auto _ : state) {
        frame.clear();
        AppendFrame(frame, &shown, next, o);
        benchmark::DoNotOptimize(frame.data());
    }
    state.counters["bytes"] = static_cast<double>(frame.size());
}
BENCHMARK(BM_RenderOneChangedCell)->Arg(0)->Arg(1)->Arg(2)->ArgName("colour_mode");

void BM_RenderFullRepaint(benchmark::State& state) {
    const Screen next = BusyScreen();
    const RenderOptions o = Options(state.range(0));
    std::string frame;
    for (auto _ : state) {
        frame.clear();
        AppendFrame(frame, nullptr, next, o);
        benchmark::DoNotOptimize(frame.data());
    }
    state.counters["bytes"] = static_cast<double>(frame.size());
}
BENCHMARK(BM_RenderFullRepaint)->Arg(0)->Arg(1)->Arg(2)->ArgName("colour_mode");

void BM_RenderUnchanged(benchmark::State& state) {
    const Screen shown = BusyScreen();
    const Screen next = shown;
    std::string frame;
    for (auto _ : state) {
        frame.clear();
        AppendFrame(frame, &shown, next, {});
        benchmark::DoNotOptimize(frame.data());
    }
    state.counters["bytes"] = static_cast<double>(frame.size());
}
BENCHMARK(BM_RenderUnchanged);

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
