// The bytes of the puzzle file: reals, integers, the new header, the player table.
#include <cmath>
#include <limits>

#include "console/console.h"
#include "files_fixture.h"

using namespace filestest;

namespace {

using Four = std::array<std::uint8_t, 4>;

TEST(PuzzleFormat, RealsInMicrosoftBinaryFormat) {
    const struct {
        double value;
        Four bytes;
    } cases[] = {
        {0, {0x00, 0x00, 0x00, 0x00}},    {1, {0x00, 0x00, 0x00, 0x81}},   {3, {0x00, 0x00, 0x40, 0x82}},
        {75, {0x00, 0x00, 0x16, 0x87}},   {600, {0x00, 0x00, 0x16, 0x8A}}, {3599, {0x00, 0xF0, 0x60, 0x8C}},
        {-2, {0x00, 0x00, 0x80, 0x82}},   {155, {0x00, 0x00, 0x1B, 0x88}}, {16777216, {0x00, 0x00, 0x00, 0x99}},
    };
    for (const auto& c : cases) {
        // Exact comparison works both ways because these values fit the 24-bit fraction without
        // rounding.
        EXPECT_EQ(game::EncodeReal(c.value), c.bytes) << c.value;
        EXPECT_EQ(game::DecodeReal(c.bytes), c.value) << c.value;
    }
}

TEST(PuzzleFormat, ExponentZeroReadsAsZeroWhateverTheRest) {
    for (Four b : {Four{0, 0, 0x80, 0}, Four{0xFF, 0xFF, 0xFF, 0}, Four{0x12, 0x34, 0x56, 0}})
        EXPECT_EQ(game::DecodeReal(b), 0.0);
    game::Record r{};
    // The cleared value has the sign bit set but exponent zero: it reads as 0 yet differs in its
    // bytes from an encoded 0, so the raw bytes are compared too.
    game::SetRealBytes(r, game::kSolveCountField, game::kClearedReal);
    EXPECT_EQ(game::GetReal(r, game::kSolveCountField), 0.0);
    EXPECT_EQ((Four{r[346], r[347], r[348], r[349]}), (Four{0x00, 0x00, 0x80, 0x00}));
}

TEST(PuzzleFormat, Int16IsLittleEndianTwosComplement) {
    using Two = std::array<std::uint8_t, 2>;
    EXPECT_EQ(game::EncodeInt16(1), (Two{0x01, 0x00}));
    EXPECT_EQ(game::EncodeInt16(-1), (Two{0xFF, 0xFF}));
    EXPECT_EQ(game::EncodeInt16(32767), (Two{0xFF, 0x7F}));
    // The lowest value has only the top bit of the high byte set, which must count as the sign.
    EXPECT_EQ(game::DecodeInt16(Two{0x00, 0x80}), -32768);
    EXPECT_EQ(game::DecodeInt16(Two{0x2C, 0x01}), 300);
}

TEST(PuzzleFormat, NewHeaderIsExactly395Bytes) {
    const game::Record h = game::NewHeader();
    // The marker byte, then a record count of 1, since the header counts itself.
    Bytes expected{0x1A, 0x01, 0x00};
    // 50 player entries of 5 bytes, which puts the signature at offsets 253 to 264.
    expected.resize(3 + 250, 0);
    for (char c : std::string("QUILL-RIDDLE")) expected.push_back(static_cast<std::uint8_t>(c));
    expected.resize(395, 0);
    EXPECT_EQ(Bytes(h.begin(), h.end()), expected);
    EXPECT_TRUE(game::IsPuzzleHeader(h));
}

// The offsets are plain numbers rather than the field constants, so a field moved for reading and
// writing alike still fails here.
TEST(PuzzleFormat, PuzzleFieldsStandAtTheirOffsets) {
    Puzzle p{{"LINE ONE", "TWO", "", "FOUR"}, "MY TITLE", true};
    p.solveCount = 1;
    p.totalTime = 75;
    p.bestInitials = "ABC";
    const game::Record r = PuzzleRecord(p);
    const std::string all(r.begin(), r.end());
    std::string lineOne = "LINE ONE";
    lineOne.resize(80, ' ');
    EXPECT_EQ(all.substr(0, 80), lineOne);
    EXPECT_EQ(all.substr(240, 4), "FOUR");
    EXPECT_EQ(all.substr(320, 26), "BCDEFGHIJKLMNOPQRSTUVWXYZA");
    // The length is given because the first zero byte would otherwise end the literal.
    EXPECT_EQ(all.substr(346, 4), std::string("\x00\x00\x00\x81", 4));
    EXPECT_EQ(all.substr(350, 4), std::string("\x00\x00\x16\x87", 4));
    EXPECT_EQ(all.substr(358, 2), "\xFF\xFF");
    EXPECT_EQ(all.substr(362, 30), "MY TITLE                      ");
    EXPECT_EQ(all.substr(392, 3), "ABC");
}

TEST(PuzzleFormat, HeaderWithoutSignatureOrWithCountBelowOneIsRefused) {
    game::Record h = game::NewHeader();
    for (int count : {0, -1, -32768}) {
        game::SetInt(h, game::kRecordCountField, count);
        EXPECT_FALSE(game::IsPuzzleHeader(h)) << count;
    }
    game::SetInt(h, game::kRecordCountField, 5);
    EXPECT_TRUE(game::IsPuzzleHeader(h));
    // Only the last letter differs, so the comparison has to reach the signature's end.
    game::SetText(h, game::kSignature, "QUILL-RIDDLF");
    EXPECT_FALSE(game::IsPuzzleHeader(h));
}

TEST(PuzzleFormat, StoredSecondsBecomeSafeWholeNumbers) {
    // Halves go up: 2.5 gives 3, where rounding to even would give 2. Negative values and NaN
    // become 0; values too large, infinity included, stop at kMaxSeconds.
    const struct {
        double stored;
        long long seconds;
    } cases[] = {{0, 0},
                 {77.5, 78},
                 {2.5, 3},
                 {1.49, 1},
                 {-2, 0},
                 {-1e30, 0},
                 {1.7e38, game::kMaxSeconds},
                 {std::numeric_limits<double>::quiet_NaN(), 0},
                 {std::numeric_limits<double>::infinity(), game::kMaxSeconds}};
    for (const auto& c : cases) EXPECT_EQ(game::WholeSeconds(c.stored), c.seconds) << c.stored;
    // The largest real the format holds decodes finite and clamps.
    EXPECT_EQ(game::WholeSeconds(game::DecodeReal(Four{0xFF, 0xFF, 0x7F, 0xFF})), game::kMaxSeconds);
}

// Entry k gets the initials P(10+k) and last record k + 2, so TableOf(3) holds P10, P11 and P12
// with 2, 3 and 4.
game::Record TableOf(int taken) {
    game::Record h = game::NewHeader();
    for (int k = 0; k < taken; ++k) {
        game::SetText(h, game::PlayerInitialsField(k), "P" + std::to_string(10 + k).substr(0, 2));
        game::SetInt(h, game::PlayerLastRecord(k), k + 2);
    }
    return h;
}

TEST(PlayerTable, FindsOwnEntryOrFirstFreeOne) {
    game::Record h = TableOf(3);
    EXPECT_EQ(game::FindPlayerEntry(h, "P11"), 1);
    EXPECT_EQ(game::FindPlayerEntry(h, "XYZ"), 3);
    // Free by its initials alone; the search stops there, before a later own entry.
    game::SetInt(h, game::PlayerLastRecord(1), 9);
    game::SetText(h, game::PlayerInitialsField(1), std::string(3, '\0'));
    EXPECT_EQ(game::FindPlayerEntry(h, "P12"), 1);
    // The lookup changed nothing: even the 9 left in the freed entry is still there.
    EXPECT_EQ(Bytes(h.begin(), h.end()), [] {
        game::Record e = TableOf(3);
        game::SetText(e, game::PlayerInitialsField(1), std::string(3, '\0'));
        game::SetInt(e, game::PlayerLastRecord(1), 9);
        return Bytes(e.begin(), e.end());
    }());
}

TEST(PlayerTable, FiftyFirstPlayerDropsEntryZero) {
    game::Record h = TableOf(50);
    EXPECT_EQ(game::FindPlayerEntry(h, "P59"), 49);  // an own entry is found, nothing dropped
    // With no entry free, the 49 after the first move down by one, record numbers included, and
    // the newcomer gets index 49.
    EXPECT_EQ(game::FindPlayerEntry(h, "NEW"), 49);
    EXPECT_EQ(game::GetText(h, game::PlayerInitialsField(0)), "P11");
    EXPECT_EQ(game::GetInt(h, game::PlayerLastRecord(0)), 3);
    EXPECT_EQ(game::GetText(h, game::PlayerInitialsField(48)), "P59");
    EXPECT_EQ(game::GetText(h, game::PlayerEntry(49)), std::string(5, '\0'));
    // The signature follows the table directly, so moving one entry too many would damage it.
    EXPECT_EQ(game::GetText(h, game::kSignature), "QUILL-RIDDLE");
}

// A full table has no entry for a newcomer to take without dropping another:
// PlayerEntryIndex says so, and changes nothing.
TEST(PlayerTable, FullTableHasNoEntryForANewcomer) {
    const game::Record h = TableOf(50);
    EXPECT_EQ(game::PlayerEntryIndex(h, "NEW"), -1);
    EXPECT_EQ(game::PlayerEntryIndex(h, "P35"), 25);
    EXPECT_EQ(game::PlayerEntryIndex(TableOf(49), "NEW"), 49);
}

// Initials as the prompt takes them, and as the table holds them.
TEST(PlayerTable, InitialsAsTheTableHoldsThem) {
    // Short input is padded with blanks to three, and empty input is accepted as three blanks.
    // Four characters, control characters, a zero byte and bytes beyond ASCII are refused.
    const struct {
        std::string typed, held;  // held empty: refused
    } cases[] = {
        {"abc", "ABC"}, {"a", "A  "},   {"", "   "},   {" ~1", " ~1"}, {"Zq", "ZQ "},
        {"abcd", ""},   {"a\tb", ""}, {"\xc3\xa9", ""}, {std::string("a\0", 2), ""}, {"\x7f", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(game::TableInitials(c.typed), c.held) << c.typed;
}

}  // namespace
