// A long demo run holds on to nothing: 100,000 script keys through compose, encode,
// solve, hints and the answer, with the heap in use counted by this program's own
// operator new. Built apart from the other game tests so that the counting covers
// only this run.
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "game/compose/compose_mode.h"
#include "game/frame.h"
#include "game/title/title.h"
#include "platform/data_dir.h"
#include "platform/headless_host.h"
#include "platform/key_names.h"

namespace {
std::int64_t gLiveBytes = 0;
}

void* operator new(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    gLiveBytes += static_cast<std::int64_t>(malloc_usable_size(p));
    return p;
}
// Kept out of line: GCC 12, seeing the malloc of an inlined new beside this free,
// takes the pair for a mismatch.
[[gnu::noinline]] void operator delete(void* p) noexcept {
    if (!p) return;
    gLiveBytes -= static_cast<std::int64_t>(malloc_usable_size(p));
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

using Bytes = std::vector<std::uint8_t>;
using platform::kScanF1, platform::kScanF2, platform::kScanF3, platform::kScanRight;

// Encodes a message, solves it by typing under the cursor, then a second round
// with a hint and the answer; each round ends back in compose mode.
Bytes MadeScript() {
    Bytes s;
    auto text = [&](std::string_view t) { s.insert(s.end(), t.begin(), t.end()); };
    auto key = [&](std::uint8_t scan) { s.insert(s.end(), {0, scan}); };
    text("ATTACK AT DAWN");
    key(kScanF3);
    text("ATTACK");
    key(kScanRight);
    text("AT");
    key(kScanRight);
    text("DAWN");
    key(kScanF2);
    text("HELLO");
    key(kScanF3);
    key(kScanF1);
    key(kScanF3);
    s.push_back(1);
    key(kScanF2);
    return s;
}

std::size_t KeysIn(const Bytes& script) {
    std::size_t keys = 0;
    for (std::size_t i = 0; i < script.size(); i += script[i] == 0 ? 2u : 1u) ++keys;
    return keys;
}

// Heap in use now, less what the headless host keeps as its own logs (every tone
// is logged there, and the clock clicks on).
std::int64_t GameHeap(const platform::HeadlessHost& host) {
    return gLiveBytes - static_cast<std::int64_t>(host.Tones().capacity() + host.Dumps().capacity());
}

void RunDemoKeys(const game::Edition& edition, const std::string& dir, const std::string& name, std::size_t wantedKeys) {
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    std::ifstream in(name, std::ios::binary);
    const Bytes script((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(script.empty());
    const std::size_t perLoop = KeysIn(script);

    // A keyboard that stays untouched for far longer than the run lasts.
    platform::HeadlessHost host("wait 100000000\n");
    game::Game g(host, edition);
    game::StartUp(g);
    game::Next next = game::EnterComposeMode(g);
    ASSERT_EQ(game::PlayDemo(g, name), 0);

    std::size_t loops = 0, lastPos = 0;
    std::int64_t warm = 0;
    bool warmed = false;
    while (loops * perLoop < wantedKeys) {
        next = game::RunStep(g, next);
        ASSERT_NE(next, game::Next::Exit);
        if (console::ScriptOffset(g.con) < lastPos) ++loops;
        lastPos = console::ScriptOffset(g.con);
        if (!warmed && loops == 2) {
            warm = GameHeap(host);
            warmed = true;
        }
    }
    std::filesystem::current_path(old);
    ASSERT_EQ(g.keys, g.demo.get());  // the demo played throughout
    const std::int64_t growth = GameHeap(host) - warm;
    // A leak of a few bytes a key would show as hundreds of kilobytes here.
    EXPECT_LT(growth, 16 * 1024) << name << ": " << loops << " loops of " << perLoop << " keys";
    std::cout << name << ": " << loops * perLoop << " keys, heap " << warm << " bytes after two loops, "
              << growth << " more at the end\n";
}

TEST(DemoMemory, HundredThousandKeysHoldNoMoreHeap) {
  for (const game::Edition* edition : {&game::kEdition80, &game::kEdition40}) {
    const std::string dir = std::filesystem::temp_directory_path() / ("qr-demo-memory-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const Bytes script = MadeScript();
    std::ofstream(dir + "/MADE.DAT", std::ios::binary)
        .write(reinterpret_cast<const char*>(script.data()), static_cast<std::streamsize>(script.size()));
    RunDemoKeys(*edition, dir, "MADE.DAT", 100000);
    std::filesystem::remove_all(dir);
    // The script the game ships, where it ships it.
    const std::string name(edition->frame.demoScriptName);
    const std::string shipped = platform::FindShippedDataDirectory(name);
    ASSERT_FALSE(shipped.empty()) << name;
    RunDemoKeys(*edition, shipped, name, 100000);
  }
}

}  // namespace
