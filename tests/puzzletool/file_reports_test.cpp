// list and check over files made byte by byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "puzzletool/checking.h"
#include "puzzletool/listing.h"

namespace {

using namespace puzzles;
using Bytes = std::vector<std::uint8_t>;

struct File {
    game::Record header = game::NewHeader();
    std::vector<game::Record> puzzles;
    FileImage Image() {
        game::SetInt(header, game::kRecordCountField, static_cast<int>(puzzles.size()) + 1);
        FileImage image;
        image.bytes.assign(header.begin(), header.end());
        for (const auto& p : puzzles) image.bytes.insert(image.bytes.end(), p.begin(), p.end());
        image.length = static_cast<std::int64_t>(image.bytes.size());
        return image;
    }
    void Player(int k, const std::string& initials, int last) {
        game::SetText(header, game::PlayerInitialsField(k), initials);
        game::SetInt(header, game::PlayerLastRecord(k), last);
    }
};

game::Record Puzzle(const std::string& title, const std::string& line = "HELLO THERE") {
    return game::NewPuzzleRecord({line, "", "", ""}, "BCDEFGHIJKLMNOPQRSTUVWXYZA", true, false, title);
}

TEST(List, PuzzlesWithTheirFiguresThenEachPlayersNextPuzzle) {
    File f;
    f.puzzles = {Puzzle("Never solved"), Puzzle("Solved twice", "HI"), Puzzle("Third")};
    auto& solved = f.puzzles[1];
    game::SetReal(solved, game::kSolveCountField, 2);
    game::SetReal(solved, game::kTotalTimeField, 155);  // average 77.5: 1:18
    game::SetReal(solved, game::kBestTimeField, 75);
    game::SetText(solved, game::kBestInitialsField, "ABC");
    f.Player(0, "ABC", 3);   // read puzzle 2: next is 3
    f.Player(1, "XY", 4);    // read the last: next is the first again
    f.Player(2, "NEW", 1);   // never read: the first
    f.Player(3, "OLD", 90);  // past the end: the first
    f.Player(4, "", 2);      // blank initials are a player too
    EXPECT_EQ(ListText(f.Image(), "F"),
              "   NO  TITLE                          LENGTH SOLVES   BEST BY   AVERAGE\n"
              "    1  Never solved                       11      0      -            -\n"
              "    2  Solved twice                        2      2   1:15 ABC     1:18\n"
              "    3  Third                              11      0      -            -\n"
              "\n"
              "PLAYER   NEXT PUZZLE\n"
              "ABC      3\n"
              "XY       1\n"
              "NEW      1\n"
              "OLD      1\n"
              "(none)   2\n");
}

// A header that counts records past the file's end: the game would give them as
// blank puzzles. list shows only the whole ones, and both list and check name the damage.
TEST(List, OnlyPuzzlesTheFileHoldsWholeAndTheDamageNamed) {
    struct Case {
        std::int64_t length;
        int listed;
        bool damaged;
    };
    const Case cases[] = {
        {4 * game::kRecordLength, 3, false},
        {4 * game::kRecordLength + 128, 3, false},  // written in whole blocks
        {3 * game::kRecordLength, 2, true},
        {3 * game::kRecordLength - 100, 1, true},  // the second puzzle cut short too
        {game::kRecordLength, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("length " + std::to_string(c.length));
        File f;
        f.puzzles = {Puzzle("One"), Puzzle("Two"), Puzzle("Three")};
        FileImage image = f.Image();
        image.bytes.resize(static_cast<std::size_t>(c.length));
        image.length = c.length;
        const std::string listing = ListText(image, "F");
        int listed = 0;
        for (std::size_t at = listing.find('\n'); at + 1 < listing.size() && listing[at + 1] != '\n';
             at = listing.find('\n', at + 1))
            ++listed;
        EXPECT_EQ(listed, c.listed) << listing;
        const std::string damage = "the header counts 4 records (1580 bytes) but the file holds " +
                                   std::to_string(c.length) + " bytes: the last puzzles are cut short";
        EXPECT_EQ(MissingRecords(image), c.damaged ? std::optional<std::string>(damage) : std::nullopt);
        const auto problems = CheckProblems(image);
        EXPECT_EQ(std::count(problems.begin(), problems.end(), damage), c.damaged ? 1 : 0);
    }
}

TEST(Check, ASoundFileHasNoProblem) {
    File f;
    f.puzzles = {Puzzle("One"), Puzzle("Two")};
    f.Player(0, "ABC", 3);
    game::SetText(f.puzzles[1], game::kKeyField, std::string(26, ' '));
    game::SetInt(f.puzzles[1], game::kKeyKnownField, 0);  // a typed cryptogram: its key is never used
    EXPECT_EQ(CheckProblems(f.Image()), std::vector<std::string>{});
    File empty;
    EXPECT_EQ(CheckProblems(empty.Image()), std::vector<std::string>{});
}

TEST(Check, EachProblemOnItsOwnLine) {
    File f;
    f.puzzles = {Puzzle("One"), Puzzle("Tw\x01o", "lower case")};
    game::SetText(f.puzzles[0], game::kKeyField, "ABCDEFGHIJKLMNOPQRSTUVWXYA");
    f.Player(0, "ABC", 4);
    FileImage image = f.Image();
    EXPECT_EQ(CheckProblems(image),
              (std::vector<std::string>{
                  "puzzle 1: the key is not a permutation of A-Z, so the game shows the text unencoded",
                  "puzzle 2 line 1: 9 characters the game cannot show (the first, code 108, at column 1)",
                  "puzzle 2 title: 1 character the game cannot show (the first, code 1, at column 3)",
                  "player entry 1: its last puzzle, record 4, lies past the 3 records of the file",
              }));
}

// A write killed between a puzzle's record and the header that counts it leaves
// the whole record uncounted; one stopped by the file-size limit leaves part of
// it. Both lose nothing counted and the next write takes their place: a note, not
// a problem. A header counting what the file lacks loses puzzles: a problem.
TEST(Check, WhatAnUnfinishedWriteLeavesIsANoteNotAProblem) {
    File two;
    two.puzzles = {Puzzle("One"), Puzzle("Two")};
    const FileImage counted = two.Image();
    File three = two;
    three.puzzles.push_back(Puzzle("Three"));
    FileImage recordOnly = three.Image();  // the third record written, the header not
    std::copy(counted.bytes.begin(), counted.bytes.begin() + game::kRecordLength, recordOnly.bytes.begin());
    FileImage cut = recordOnly;
    cut.length = 3 * game::kRecordLength + 100;
    cut.bytes.resize(static_cast<std::size_t>(cut.length));
    FileImage twoAndCut = recordOnly;
    twoAndCut.bytes.insert(twoAndCut.bytes.end(), recordOnly.bytes.begin() + game::kRecordLength,
                           recordOnly.bytes.begin() + 2 * game::kRecordLength);
    twoAndCut.length += game::kRecordLength + 7;
    const std::string note = " past the 3 records the header counts, as a write that did not finish leaves them: "
                             "every counted puzzle is whole, and the next puzzle saved or added takes their place";
    const struct {
        const char* what;
        const FileImage& image;
        std::optional<std::string> tail;
    } cases[] = {
        {"all counted", counted, std::nullopt},
        {"a whole record uncounted", recordOnly, "395 bytes (1 whole record)" + note},
        {"a cut record uncounted", cut, "100 bytes" + note},
        {"two records and a cut one", twoAndCut, "797 bytes (2 whole records)" + note},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CheckProblems(c.image), std::vector<std::string>{});
        EXPECT_EQ(UncountedTail(c.image), c.tail);
        EXPECT_EQ(MissingRecords(c.image), std::nullopt);
    }
    // The header counts a record the file does not hold whole: a puzzle is lost.
    FileImage lost = three.Image();
    lost.length -= 1;
    lost.bytes.resize(static_cast<std::size_t>(lost.length));
    EXPECT_EQ(UncountedTail(lost), std::nullopt);
    EXPECT_NE(MissingRecords(lost), std::nullopt);
    EXPECT_FALSE(CheckProblems(lost).empty());
}

TEST(Check, RecordsPastTheEndAreNamedOnceNotOneByOne) {
    File f;
    f.puzzles = {Puzzle("One")};
    FileImage image = f.Image();
    game::Record header = game::NewHeader();
    game::SetInt(header, game::kRecordCountField, 1000);
    std::copy(header.begin(), header.end(), image.bytes.begin());
    image.length -= 5;  // the one puzzle is cut short too: its last bytes read as zero
    image.bytes.resize(static_cast<std::size_t>(image.length));
    EXPECT_EQ(CheckProblems(image),
              (std::vector<std::string>{
                  "the header counts 1000 records (395000 bytes) but the file holds 785 bytes: the last puzzles are cut short",
                  "puzzle 1 title: 2 characters the game cannot show (the first, code 0, at column 29)",
              }));
}

TEST(Check, AHeaderThatIsNoneStopsTheCheck) {
    File f;
    game::SetText(f.header, game::kSignature, "QUILL-RIDDLX");
    EXPECT_EQ(CheckProblems(f.Image()), std::vector<std::string>{"no QUILL-RIDDLE signature: not a puzzle file"});
    File g;
    FileImage image = g.Image();
    game::SetInt(g.header, game::kRecordCountField, 0);
    image.bytes.assign(g.header.begin(), g.header.end());
    EXPECT_EQ(CheckProblems(image), std::vector<std::string>{"record count 0: it must count at least the header"});
    EXPECT_EQ(CheckProblems(FileImage{}), std::vector<std::string>{"empty: no puzzle-file header"});
}

}  // namespace
