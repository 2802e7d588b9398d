// The scenario harness itself: a script that runs out where the test does not
// expect it must fail the test, not leave the game quietly in a prompt.
#include <gtest/gtest-spi.h>

#include "game_harness.h"

namespace {

TEST(ScenarioHarness, ScriptEndingInsideACommandFailsTheTest) {
    // FILE asks for a file id; the script stops before Enter.
    EXPECT_NONFATAL_FAILURE(gametest::Play("key F4\ntype PUZ\n"), "inside step ComposeKey, 4 key(s) into it");
    // The same, said to be expected.
    EXPECT_EQ(gametest::Text(*gametest::Play("key F4\ntype PUZ\n", {}, gametest::Ending::Anywhere), 25, 1, 19),
              "Enter Disk File ID:");
}

TEST(ScenarioHarness, ScriptEndingAtACommandKeyOrAtExitPasses) {
    const char* scripts[] = {"", "type HI\n", "type IFMMP\nkey F5\n", "type IFMMP\nkey F5\nwait 2\n",
                             "type HI\nkey F2\n"};
    for (const char* script : scripts) {
        auto h = gametest::Play(script);
        EXPECT_FALSE(::testing::Test::HasFailure()) << script;
    }
}

}  // namespace
