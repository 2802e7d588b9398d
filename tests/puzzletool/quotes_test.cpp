// The starter collection as built: enough puzzles, each one the game shows whole
// in both Editions, sound keys, titles that give no word away, and difficulty
// that rises from the first puzzle on.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <set>

#include "game/cipher_key.h"
#include "puzzletool/checking.h"
#include "puzzletool/difficulty.h"
#include "puzzletool/file_image.h"
#include "puzzletool/text_puzzles.h"

namespace {

using namespace puzzles;

FileImage Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    FileImage image;
    image.bytes.assign(std::istreambuf_iterator<char>(in), {});
    image.length = static_cast<std::int64_t>(image.bytes.size());
    return image;
}

// The words of a text: its runs of letters, in capitals. Digits and marks only
// separate words, so "HALLEY'S" is HALLEY and S.
std::set<std::string> Words(const std::string& text) {
    std::set<std::string> words;
    std::string word;
    for (char c : text + ' ') {
        if (std::isalpha(static_cast<unsigned char>(c)) != 0) {
            word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        } else if (!word.empty()) {
            words.insert(word);
            word.clear();
        }
    }
    return words;
}

int CycleLength(const std::string& key) {
    int steps = 0;
    char letter = 'A';
    do {
        letter = key[static_cast<std::size_t>(letter - 'A')];
        ++steps;
    } while (letter != 'A' && steps <= 26);
    return steps;
}

TEST(Quotes, EveryPuzzleFitsBothEditionsAndDifficultyRises) {
    const FileImage quotes = Load(QR_BINARY_DIR "/data/QUOTES");
    const int count = CountedRecords(quotes);
    ASSERT_GE(count - 1, 150);
    EXPECT_EQ(quotes.length, std::int64_t{count} * game::kRecordLength);
    EXPECT_TRUE(CheckProblems(quotes).empty());

    std::set<std::string> texts;
    double previous = 0;
    for (int n = 2; n <= count; ++n) {
        SCOPED_TRACE("puzzle " + std::to_string(n - 1));
        const game::Record r = RecordOf(quotes, n);
        std::array<std::string, kMessageLines> lines;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            lines[i] = game::GetText(r, game::kPuzzleLines[i]);
            // The 40-column Edition reads the first 40 characters of a line.
            EXPECT_EQ(lines[i].find_first_not_of(' ', kNarrowWidth), std::string::npos) << lines[i];
        }
        const std::string text = JoinedMessage(lines);
        EXPECT_GE(text.size(), 40u) << text;
        EXPECT_LE(text.size(), 160u) << text;
        EXPECT_TRUE(texts.insert(text).second) << "twice: " << text;

        std::string title = game::GetText(r, game::kTitleField);
        title.erase(title.find_last_not_of(' ') + 1);
        EXPECT_FALSE(title.empty());
        // The title is on row 1 while the player solves: a word of it found in the
        // text would be a free (and usually the rarest) word. Every word counts,
        // THE and A as much as any other.
        const std::set<std::string> textWords = Words(text);
        for (const std::string& word : Words(title))
            EXPECT_EQ(textWords.count(word), 0u) << "the title '" << title << "' gives away " << word;

        EXPECT_EQ(game::GetInt(r, game::kKeyKnownField), -1);
        EXPECT_EQ(game::GetInt(r, game::kHiddenLettersField), 0);
        EXPECT_EQ(CycleLength(game::GetText(r, game::kKeyField)), 26);

        const double d = Difficulty(text);
        EXPECT_GE(d, previous) << text;
        previous = d;
    }
}

// The source stays plain ASCII: the tool would quietly turn a typographic quote
// or dash into its ASCII form, so the text built would differ from the one written.
TEST(Quotes, SourceIsPlainAscii) {
    std::ifstream in(QR_SOURCE_DIR "/data/quotes.txt", std::ios::binary);
    ASSERT_TRUE(in);
    int line = 1;
    for (char c; in.get(c);) {
        EXPECT_LT(static_cast<unsigned char>(c), 128) << "line " << line;
        if (c == '\n') ++line;
    }
}

}  // namespace
