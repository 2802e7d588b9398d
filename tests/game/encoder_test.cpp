#include <gtest/gtest.h>

#include <set>

#include "game/compose/encoder.h"
#include "game_harness.h"

using gametest::Line;

namespace {

TEST(Encoder, SeedIsMinutesAndSecondsOfTheTimeOfDay) {
    EXPECT_EQ(game::SeedFromTimeOfDay("12:34:56"), 3456);
    EXPECT_EQ(game::SeedFromTimeOfDay("00:00:00"), 0);
    EXPECT_EQ(game::SeedFromTimeOfDay("23:59:59"), 5959);
    EXPECT_EQ(game::SeedFromTimeOfDay("07:59:59"), game::SeedFromTimeOfDay("15:59:59"));
}

// Every seed the clock can give yields a single 26-cycle: no letter stands for
// itself and following the key from A visits every letter before coming back.
TEST(Encoder, EveryKeyIsOneCycleOfAllLetters) {
    std::set<std::string> keys;
    for (int minute = 0; minute < 60; ++minute) {
        for (int second = 0; second < 60; second += 7) {
            char clock[32];
            std::snprintf(clock, sizeof clock, "clock 09:%02d:%02d\ntype X\n", minute, second);
            gametest::Bench t(clock);
            console::PollKey(t.g.con);  // carries out the clock line before the key
            game::MakeKey(t.g);
            const std::string& key = t.g.puzzle.CipherKey;
            ASSERT_EQ(key.size(), 26u);
            int letter = 0, steps = 0;
            do {
                letter = key[static_cast<std::size_t>(letter)] - 'A';
                ++steps;
            } while (letter != 0 && steps <= 26);
            EXPECT_EQ(steps, 26) << key;
            keys.insert(key);
        }
    }
    EXPECT_GT(keys.size(), 400u);  // different seeds give different keys
}

TEST(Encoder, SameSecondGivesTheSameCryptogram) {
    auto a = gametest::Play("type MEET ME AT NOON\nkey F3\n");
    auto b = gametest::Play("clock 18:00:00\ntype MEET ME AT NOON\nkey F3\n");
    EXPECT_EQ(gametest::Row(*a, 6), gametest::Row(*b, 6));
}

TEST(Encoder, LettersSubstitutedOnceAndEverythingElseKept) {
    gametest::Bench b;
    b.g.puzzle.board.message[0] = Line("HELLO, WORLD 42!");
    b.g.puzzle.board.message[2] = Line("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    game::MakeKey(b.g);
    EXPECT_EQ(game::EncodeMessage(b.g), game::Next::SolveBegin);
    EXPECT_TRUE(b.g.puzzle.KeyKnown);
    const std::string& plain = b.g.puzzle.board.answer[0];
    const std::string& cipher = b.g.puzzle.board.message[0];
    EXPECT_EQ(plain, Line("HELLO, WORLD 42!"));
    for (std::size_t i : {5u, 6u, 12u, 13u, 14u, 15u}) EXPECT_EQ(cipher[i], plain[i]) << i;
    EXPECT_EQ(cipher[2], cipher[3]);
    EXPECT_EQ(cipher[2], cipher[10]);
    EXPECT_NE(cipher[2], 'L');
    for (std::size_t i = 0; i < plain.size(); ++i)
        if (plain[i] >= 'A' && plain[i] <= 'Z') {
            EXPECT_NE(cipher[i], plain[i]);
            EXPECT_EQ(cipher[i], b.g.puzzle.CipherKey[static_cast<std::size_t>(plain[i] - 'A')]);
        }
    // The key's own alphabet line encodes to the key itself: nothing went through twice.
    EXPECT_EQ(b.g.puzzle.board.message[2].substr(0, 26), b.g.puzzle.CipherKey);
    EXPECT_EQ(b.g.puzzle.board.answer[2], Line("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    EXPECT_EQ(b.g.puzzle.board.hints[0], Line(""));  // the hint line is left alone
}

TEST(Encoder, EmptyMessageEncodesWithoutComplaint) {
    gametest::Bench b;
    game::MakeKey(b.g);
    EXPECT_EQ(game::EncodeMessage(b.g), game::Next::SolveBegin);
    for (const std::string& line : b.g.puzzle.board.message) EXPECT_EQ(line, Line(""));
    EXPECT_TRUE(b.g.puzzle.KeyKnown);
}

}  // namespace
