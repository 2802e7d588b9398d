// What the game tells its host at each key wait, read from the headless host
// that keeps the last facts, and the board cell a host asks the cursor to.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "files_fixture.h"
#include "game/files/shared_puzzle.h"

using gametest::Line;
using gametest::Play;
using namespace filestest;

namespace {

std::map<std::string, std::string> Commands(const pc::HostFacts& f) {
    std::map<std::string, std::string> out;
    for (const auto& c : f.commands) out[c.key] = c.label;
    return out;
}

std::string Trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// The puzzle a facts' link carries, as the game would start on it.
game::SharedPuzzle FromLink(const pc::HostFacts& f) {
    game::SharedPuzzle p;
    EXPECT_EQ(game::DecodeSharedPuzzle(f.link, gametest::W(), p), "") << f.link;
    return p;
}

TEST(HostFacts, TitleThenComposeWithTheMessageAndItsCommands) {
    auto title = gametest::PlayFromTitle("", {}, gametest::Ending::Anywhere);
    EXPECT_EQ(title->Facts().mode, pc::FactsMode::Title);
    EXPECT_TRUE(title->Facts().commands.empty());

    auto h = Play("type HELLO\n");
    const auto& f = h->Facts();
    EXPECT_EQ(f.mode, pc::FactsMode::Compose);
    EXPECT_EQ(f.board[0], Line("HELLO"));
    EXPECT_EQ(f.cursorLine, 0);
    EXPECT_EQ(f.cursorColumn, 6);
    EXPECT_TRUE(f.link.empty()) << "nothing to share before solving";
    // The same words in both Editions, without the legend's arrows; READ needs a file.
    const std::map<std::string, std::string> compose = {
        {"F2", "EXIT"}, {"F3", "ENCODE"}, {"F4", "FILE"}, {"F5", "SOLVE"}, {"F7", "CLEAR"}};
    EXPECT_EQ(Commands(f), compose);
}

TEST(HostFacts, SolvingAnEncodedMessageTellsKeyHintsAndALinkWithTheText) {
    auto h = Play("type A CAT AND A DOG\nkey F3\n");
    const auto& f = h->Facts();
    EXPECT_EQ(f.mode, pc::FactsMode::Solve);
    ASSERT_TRUE(f.keyKnown);
    EXPECT_EQ(f.key.size(), 26u);
    EXPECT_EQ(f.hintsLeft, 3);
    // The board is the cryptogram under the game's key.
    std::string enciphered = Line("A CAT AND A DOG");
    for (char& c : enciphered)
        if (c >= 'A' && c <= 'Z') c = f.key[static_cast<std::size_t>(c - 'A')];
    EXPECT_EQ(f.board[0], enciphered);
    EXPECT_EQ(f.solution[0].find_first_not_of(' '), std::string::npos);
    ASSERT_TRUE(f.linkHasKey);
    const auto shared = FromLink(f);
    EXPECT_EQ(shared.key, f.key);
    EXPECT_EQ(shared.lines[0], "A CAT AND A DOG");
    const std::map<std::string, std::string> solve = {{"F1", "HINT"},  {"F2", "QUIT"},  {"F3", "ANSWER"},
                                                      {"F5", "SOUND"}, {"F7", "CLEAR"}, {"F9", "PRINT"}};
    EXPECT_EQ(Commands(f), solve);
}

TEST(HostFacts, HintsLeftAndTheHintCommandFollowTheHintsTaken) {
    struct Case {
        const char* hints;
        int left;
        bool offered;
    };
    const Case cases[] = {{"", 3, true}, {"key F1\n", 2, true}, {"key F1 F1 F1\n", 0, false}};
    for (const auto& c : cases) {
        auto h = Play(std::string("type ABCDEFGH\nkey F3\n") + c.hints);
        EXPECT_EQ(h->Facts().hintsLeft, c.left) << c.hints;
        EXPECT_EQ(Commands(h->Facts()).count("F1") == 1, c.offered) << c.hints;
    }
}

TEST(HostFacts, ATypedCryptogramIsSharedAloneAndHiddenLettersNotAtAll) {
    auto typed = Play("type XZ QBR\nkey F5\n");
    const auto& f = typed->Facts();
    EXPECT_FALSE(f.keyKnown);
    EXPECT_TRUE(f.key.empty());
    EXPECT_EQ(f.hintsLeft, 0);
    EXPECT_FALSE(f.linkHasKey);
    const auto shared = FromLink(f);
    EXPECT_TRUE(shared.key.empty());
    EXPECT_EQ(shared.lines[0], "XZ QBR");
    EXPECT_EQ(Commands(f).count("F10"), 1u) << "EDIT, for a cryptogram without its key";
    EXPECT_EQ(Commands(f).count("F1"), 0u);

    auto hidden = Play("type XZ QBR\nkey Alt+F5\n");
    EXPECT_TRUE(hidden->Facts().hiddenLetters);
    EXPECT_EQ(hidden->Facts().board[0], Line("__ ___"));
    EXPECT_TRUE(hidden->Facts().link.empty());
}

TEST(HostFacts, AFinishedPuzzleOffersWhatItsKeysStillDo) {
    auto h = Play("type A CAT\nkey F3 F3\n");
    const auto& f = h->Facts();
    EXPECT_EQ(f.mode, pc::FactsMode::Finished);
    EXPECT_EQ(f.cursorColumn, 0) << "no cursor on a finished board";
    EXPECT_EQ(f.solution[0], Line("A CAT"));
    const std::map<std::string, std::string> finished = {{"F2", "QUIT"}, {"F9", "PRINT"}};
    EXPECT_EQ(Commands(f), finished);
    EXPECT_EQ(FromLink(f).lines[0], "A CAT");
}

TEST(HostFacts, APromptTellsWhatIsTypedAndOffersNoCommand) {
    auto h = Play("key F4\ntype MY.DAT\n", {}, gametest::Ending::Anywhere);
    const auto& f = h->Facts();
    EXPECT_EQ(f.mode, pc::FactsMode::Prompt);
    EXPECT_FALSE(f.promptLabel.empty());
    EXPECT_EQ(f.promptText, "MY.DAT");
    EXPECT_TRUE(f.commands.empty());
}

TEST(HostFacts, APuzzleFromTheFileTellsItsNumberCountAndTitle) {
    TempDir dir;
    Puzzle first{{"HI", "", "", ""}, "GREETING"};
    first.keyed = true;
    Puzzle second{{"OTHER", "", "", ""}, "NEXT"};
    second.keyed = true;
    WriteBytes("PUZ", PuzzleFile({first, second}));
    auto h = Play(OpenKeys("puz", "abc") + "key F8\n");
    const auto& f = h->Facts();
    EXPECT_EQ(f.puzzleNumber, 1);
    EXPECT_EQ(f.puzzleCount, 2);
    EXPECT_EQ(f.puzzleTitle, "GREETING");
    // The key READ gave makes the link carry the text.
    EXPECT_EQ(FromLink(f).lines[0], "HI");
    EXPECT_EQ(FromLink(f).key, first.key);
}

// A tap on the board: the cursor goes to the cell asked for, in solve mode only;
// a place off the board, or a request anywhere else, changes nothing.
TEST(CellRequest, MovesTheSolvingCursorAndNothingElse) {
    const std::string solving = "type AB CD\nkey Enter\ntype EF GH\nkey F5\n";
    struct Case {
        const char* keys;
        int line, column;
    };
    const Case cases[] = {
        {"key cell:1,4\n", 1, 4},
        {"key cell:1,4 cell:3,1\n", 3, 1},
        // Column 80 is off the 40-column board.
        {"key Right cell:3,80\n", gametest::Is80() ? 3 : 0, gametest::Is80() ? 80 : 2},
    };
    for (const auto& c : cases) {
        auto h = Play(solving + c.keys);
        EXPECT_EQ(h->Facts().cursorLine, c.line) << c.keys;
        EXPECT_EQ(h->Facts().cursorColumn, c.column) << c.keys;
        EXPECT_EQ(h->screen.cursorRow, game::SolutionRow(c.line)) << c.keys;
        EXPECT_EQ(h->screen.cursorCol, c.column) << c.keys;
    }
    // A letter typed after the tap lands on the tapped cipher letter.
    auto placed = Play(solving + "key cell:1,4\ntype Q\n");
    EXPECT_EQ(Trimmed(placed->Facts().solution[1]), "   Q");

    // In compose mode, a request is no key: the message and its cursor stay.
    auto compose = Play("type AB\nkey cell:2,5\ntype C\n");
    EXPECT_EQ(compose->Facts().board[0], Line("ABC"));
    EXPECT_EQ(compose->Facts().board[2], Line(""));
}

}  // namespace
