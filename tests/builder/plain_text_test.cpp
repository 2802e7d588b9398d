// The manual as plain text: headings underlined, paragraphs filled to the width,
// kept lines kept, marks gone, glyphs back in UTF-8.
#include "builder/plain_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "builder/source.h"

namespace {

std::string Text(const std::string& source, int width) { return builder::PlainText(builder::ParseSource(source), width); }

TEST(PlainText, LaysOutHeadingsParagraphsAndKeptLines) {
    // Two blank lines in a row must come out as one, the indented line and the one ending in a
    // tilde must not be joined to their neighbours, and the dashes must become a blank line.
    const std::string source =
        "# Garden Notes\n"
        "## Spring\n"
        "### Sowing\n"
        "Sow the beans when the soil is warm,\n"
        "a hand apart.\n"
        "\n"
        "\n"
        "  - broad beans in March\n"
        "Keep the bed watered~\n"
        "---\n"
        "Caf\xc3\xa9 \xe2\x94\x80 done.\n";
    // At width 24 the first filled line stops at 22 characters, since adding "soil" would make 27.
    // The kept bean line is exactly 24.
    EXPECT_EQ(Text(source, 24),
              "Garden Notes\n"
              "============\n"
              "\n"
              "Spring\n"
              "======\n"
              "\n"
              "Sowing\n"
              "------\n"
              "\n"
              "Sow the beans when the\n"
              "soil is warm, a hand\n"
              "apart.\n"
              "\n"
              "  - broad beans in March\n"
              "Keep the bed watered\n"
              "\n"
              "Caf\xc3\xa9 \xe2\x94\x80 done.\n");
}

// The shipped manual: every line within the width, every topic there.
TEST(PlainText, TheManualFitsItsWidth) {
    // QR_SOURCE_DIR has to be a string literal, as it is joined to the path at compile time.
    std::ifstream in(QR_SOURCE_DIR "/data/quill-manual.txt", std::ios::binary);
    std::stringstream source;
    source << in.rdbuf();
    const builder::Source parsed = builder::ParseSource(source.str());
    const std::string text = builder::PlainText(parsed, 72);
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        std::size_t characters = 0;
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so a
        // three-byte box glyph counts as one column, not three.
        for (const char ch : line) characters += (static_cast<unsigned char>(ch) & 0xc0) != 0x80;
        EXPECT_LE(characters, 72u) << "line " << number << ": " << line;
        EXPECT_EQ(line.find('~'), std::string::npos) << "line " << number << ": " << line;
    }
    for (const builder::SourceItem& item : parsed.items) {
        if (!item.group) {
            // The newlines on both sides make the heading match a whole line, so a mention inside
            // a paragraph does not count, nor would a heading broken over two lines.
            EXPECT_NE(text.find("\n" + item.heading + "\n"), std::string::npos) << item.heading;
        }
    }
}

}  // namespace
