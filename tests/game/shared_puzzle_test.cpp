// A puzzle from a shared link: which codes are taken and which refused, and the
// game starting on one in solve mode with the clock at zero.
#include <gtest/gtest.h>

#include "game/files/shared_puzzle.h"
#include "game/solve_layout.h"
#include "game_harness.h"

namespace {

using namespace gametest;

// base64url without padding, as the page writes links.
std::string Code(std::string_view text) { return game::SharedPuzzleCode(text); }

constexpr std::string_view kKey = "BCDEFGHIJKLMNOPQRSTUVWXYZA";  // each letter to the next

TEST(SharedPuzzle, CodesTakenFromALinkItsFragmentOrAlone) {
    // The code is standard base64url of the text after its check, the CRC-32 in
    // eight small hex digits (worked out apart, with Python's zlib.crc32).
    EXPECT_EQ(Code("C\nHELLO?>"), "MTYxZjM4YzJDCkhFTExPPz4");
    const std::string withKey = Code("K" + std::string(kKey) + "\nA CAT AND A DOG\n\nsmall 1, 2.  \n");
    for (const std::string& link : {withKey, "#puzzle=" + withKey, "https://example.org/?p=quillriddle#puzzle=" + withKey,
                                    withKey + "=="}) {
        game::SharedPuzzle p;
        ASSERT_EQ(game::DecodeSharedPuzzle(link, gametest::W(), p), "") << link;
        EXPECT_EQ(p.key, kKey);
        // Trailing blanks dropped, small letters as capitals, missing lines empty.
        EXPECT_EQ(p.lines, (std::array<std::string, 4>{"A CAT AND A DOG", "", "SMALL 1, 2.", ""}));
    }
    // A link made before codes had their check is still read (its last two
    // digits "-" and "_" of base64url, as any browser makes it).
    game::SharedPuzzle old;
    ASSERT_EQ(game::DecodeSharedPuzzle("QwpIRUxMTz8-", gametest::W(), old), "");
    EXPECT_EQ(old.lines, (std::array<std::string, 4>{"HELLO?>", "", "", ""}));
    game::SharedPuzzle p;
    ASSERT_EQ(game::DecodeSharedPuzzle(Code("C\nXYZ\n\n\nQRS"), gametest::W(), p), "");
    EXPECT_EQ(p.key, "");
    EXPECT_EQ(p.lines, (std::array<std::string, 4>{"XYZ", "", "", "QRS"}));
}

TEST(SharedPuzzle, MalformedLinksRefusedWithTheirReason) {
    const std::string tooWide(static_cast<std::size_t>(gametest::W()) + 1, 'A');
    const struct {
        std::string link;
        std::string reason;
    } cases[] = {
        {"", "cut short or changed"},
        {"#puzzle=", "cut short or changed"},
        {"abc!def", "cut short or changed"},       // not a character of a link's code
        {Code("C\nHELLO").substr(1), "cut short or changed"},
        {Code("C\nHELLO") + "AAA", "cut short or changed"},  // a length no encoder makes
        {Code("X\nHELLO"), "cut short or changed"},
        {Code("KBCD\nHELLO"), "cut short or changed"},
        {Code("KAACDEFGHIJKLMNOPQRSTUVWXYZ\nHELLO"), "key is not the 26 letters each once"},
        {Code("Kbcdefghijklmnopqrstuvwxyza\nHELLO"), "key is not the 26 letters each once"},
        {Code("C\nA\nB\nC\nD\nE"), "more than four lines"},
        {Code("C\n" + tooWide), "longer than the " + std::to_string(gametest::W()) + " columns"},
        {Code("C\nBELL\a"), "no letter or sign"},
        {Code("C\n123 456"), "no capital letter to solve"},
        {Code("C"), "no capital letter to solve"},
        // No letter of the key may stand for itself: it could never be placed.
        {Code("KABCDEFGHIJKLMNOPQRSTUVWXYZ\nHELLO"), "leaves A standing for itself"},
        {Code("KBCDEFGHIJKLMNOPQRSTUVWXYAZ\nHELLO"), "leaves Z standing for itself"},
        {Code("KBCDEFGHIJKLMNOQPRSTUVWXYZA\nHELLO"), "leaves P standing for itself"},
        // The same in a link made before codes had their check.
        {"S0FCQ0RFRkdISUpLTE1OT1BRUlNUVVZXWFlaCkhFTExP", "leaves A standing for itself"},
        // A check that does not match what follows it.
        {"MDAwMDAwMDBDCkhFTExPPz4", "cut short or changed"},
    };
    for (const auto& c : cases) {
        game::SharedPuzzle p;
        p.key = "untouched";
        const std::string reason = game::DecodeSharedPuzzle(c.link, gametest::W(), p);
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.link << ": " << reason;
        EXPECT_EQ(p.key, "untouched") << c.link;
    }
}

// Every cut of a link, and every character of it changed to another, is refused:
// nothing is lost from the end of a puzzle without a word.
TEST(SharedPuzzle, ALinkCutShortOrChangedAnywhereIsRefused) {
    const std::string codes[] = {
        Code("K" + std::string(kKey) + "\nA CAT AND A DOG\nRAN\n\nOFF TO TOWN"),
        Code("C\nXYZ ZYX\nQ"),
    };
    for (const std::string& code : codes) {
        for (std::size_t cut = 1; cut < code.size(); ++cut) {
            game::SharedPuzzle p;
            EXPECT_NE(game::DecodeSharedPuzzle(code.substr(0, code.size() - cut), gametest::W(), p), "")
                << code << " cut by " << cut;
        }
        for (std::size_t at = 0; at < code.size(); ++at)
            for (const char other : {'A', 'g', '0', '_'}) {
                if (code[at] == other) continue;
                std::string changed = code;
                changed[at] = other;
                game::SharedPuzzle p;
                EXPECT_NE(game::DecodeSharedPuzzle(changed, gametest::W(), p), "") << changed;
            }
    }
}

// The game from start-up on a shared puzzle, until the script runs out.
std::unique_ptr<platform::HeadlessHost> PlayShared(const std::string& link, const std::string& script) {
    game::SharedPuzzle p;
    EXPECT_EQ(game::DecodeSharedPuzzle(link, gametest::W(), p), "");
    auto host = std::make_unique<platform::HeadlessHost>(script);
    game::Game g(*host, gametest::Ed());
    game::StartUp(g);
    Drive(g, game::StartSharedPuzzle(g, p));
    return host;
}

TEST(SharedPuzzle, WithItsKeyTheGameStartsSolvingTheSameCryptogramWithHints) {
    const auto host = PlayShared(Code("K" + std::string(kKey) + "\nA CAT, A DOG"), "wait 1.5\nkey F1\n");
    EXPECT_EQ(Row(*host, 6), Line("B DBU, B EPH"));
    EXPECT_EQ(Text(*host, 23, gametest::Ed().solve.clockColumn, 5), " 0:00") << "the clock starts at zero";
    // HINT is offered and reveals the letter under the cursor, fixed.
    EXPECT_EQ(Row(*host, 5).substr(0, 1), "A");
    EXPECT_EQ(Attr(*host, 5, 1), 11);
}

TEST(SharedPuzzle, ACryptogramAloneIsSolvedAsTyped) {
    const auto host = PlayShared(Code("C\nXYZ ZYX"), "wait 0.5\nkey Alt+X\ntype C\nkey Alt+Y\ntype A\nkey Alt+Z\ntype T\n");
    EXPECT_EQ(Row(*host, 6), Line("XYZ ZYX"));
    EXPECT_EQ(Row(*host, 5), Line("CAT TAC"));
    const auto& legend = gametest::Ed().frame.legend;
    // No key: no HINT, and EDIT takes the cryptogram back to compose mode.
    EXPECT_EQ(Text(*host, 19, gametest::Ed().frame.legendLeftColumn, gametest::Ed().frame.legendLeftWidth),
              std::string(static_cast<std::size_t>(gametest::Ed().frame.legendLeftWidth), ' '));
    EXPECT_EQ(Text(*host, 23, gametest::Ed().frame.legendRightColumn, static_cast<int>(legend[4].solveRight.size())),
              legend[4].solveRight);
}

}  // namespace
