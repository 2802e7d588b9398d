// What keeping the puzzle in progress costs the player's keys. The game places
// letters in solve mode, one per iteration, with a host that keeps nothing and
// with one that hands each change to the terminal's writer thread (which syncs
// each file it writes into a temporary directory): CPU per placed letter on the
// game's own thread (the key path) and in the whole process (the writer too).
// Then a fast typist, 30 keys a second for 3 seconds: the files written a second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "game/compose/compose_mode.h"
#include "game/files/keep_progress.h"
#include "game/frame.h"
#include "game/solve/solve.h"
#include "platform/host.h"
#include "platform/kept_writer.h"
#include "still_host.h"

namespace {

constexpr const game::Edition& kEdition = QR_EDITION_COLUMNS == 40 ? game::kEdition40 : game::kEdition80;
using game::Next;

constexpr std::string_view kLetters = "QWERTYUIOPASDFGHJKLZXCVBNM";

// Letters without end, the clock standing still; with a writer, every change is
// handed to it as the terminal host does.
class TypingHost final : public bench::StillHost {
public:
    explicit TypingHost(platform::KeptWriter* writer) : StillHost(kEdition.Width()), writer_(writer) {}
    void Present() override {}
    platform::KeyText PollKey() override { return platform::KeyText(1, kLetters[next_++ % kLetters.size()]); }
    bool WaitInput(int) override { return true; }
    void Keep(std::string_view name, std::string_view bytes) override {
        if (writer_) writer_->Keep(name, bytes);
    }

private:
    platform::KeptWriter* writer_;
    std::size_t next_ = 0;
};

std::string TempDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qr-keep-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    return pattern;
}

// A typed cryptogram filling the board, in solve mode waiting for its first key.
Next StartSolving(game::Game& g) {
    game::StartUp(g);
    game::EnterComposeMode(g);
    std::string line;
    for (int i = 0; i < kEdition.Width(); ++i) line += i % 6 == 5 ? ' ' : kLetters[(static_cast<std::size_t>(i) * 7) % 26];
    for (auto& m : g.puzzle.board.message) m = line;
    Next next = Next::SolveBegin;
    while (next != Next::SolveWait) next = game::RunStep(g, next);
    return next;
}

void PlaceLetters(benchmark::State& state, bool keeping) {
    const std::string dir = TempDirectory();
    {
        platform::KeptWriter writer(dir, true);
        TypingHost host(keeping ? &writer : nullptr);
        game::Game g(host, kEdition);
        Next next = StartSolving(g);
        for (auto _ : state) {
            // The wait hands the last change over, then takes the key; the letter
            // is placed, the checks run, and the game is back at the wait.
            do next = game::RunStep(g, next);
            while (next != Next::SolveWait);
        }
        writer.Flush();
        state.counters["files_written"] = static_cast<double>(writer.Writes());
    }
    std::filesystem::remove_all(dir);
}

void BM_PlaceLetter_NotKept(benchmark::State& state) { PlaceLetters(state, false); }
void BM_PlaceLetter_Kept(benchmark::State& state) { PlaceLetters(state, true); }
BENCHMARK(BM_PlaceLetter_NotKept);
BENCHMARK(BM_PlaceLetter_Kept);
BENCHMARK(BM_PlaceLetter_NotKept)->MeasureProcessCPUTime()->Name("BM_PlaceLetter_NotKept/process_cpu");
BENCHMARK(BM_PlaceLetter_Kept)->MeasureProcessCPUTime()->Name("BM_PlaceLetter_Kept/process_cpu");

// A fast typist in real time: a key every 33 ms for 3 s, each changing the board.
void BM_FastTyping_WritesPerSecond(benchmark::State& state) {
    constexpr int kKeysPerSecond = 30, kSeconds = 3;
    const std::string dir = TempDirectory();
    double writesPerSecond = 0;
    for (auto _ : state) {
        platform::KeptWriter writer(dir, true);
        TypingHost host(&writer);
        game::Game g(host, kEdition);
        Next next = StartSolving(g);
        const auto start = std::chrono::steady_clock::now();
        for (int key = 0; key < kKeysPerSecond * kSeconds; ++key) {
            std::this_thread::sleep_until(start + std::chrono::milliseconds(1000 * key / kKeysPerSecond));
            do next = game::RunStep(g, next);
            while (next != Next::SolveWait);
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        writesPerSecond = static_cast<double>(writer.Writes()) / seconds;
    }
    state.counters["keys_per_s"] = kKeysPerSecond;
    state.counters["writes_per_s"] = writesPerSecond;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FastTyping_WritesPerSecond)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
