// The facts as the web page reads them, and a board cell asked for by name.
#include <gtest/gtest.h>

#include "platform/facts_json.h"
#include "platform/key_names.h"

namespace {

// The object is compared as one string, so the order of the fields, the absence of blanks between
// them and the escapes all count; a change to any of these in FactsJson has to be made here too.
// hiddenLetters is left unset and must still appear, as false.
TEST(FactsJson, GlyphsEscapesAndEveryField) {
    pc::HostFacts f;
    f.mode = pc::FactsMode::Prompt;
    f.promptLabel = "Title?";
    f.promptText = "A \"B\" \\C";
    // Board text holds PC character codes, not UTF-8: byte 0xB3 must come out as the bar U+2502,
    // while the X and the underscore beside it pass unchanged.
    f.board = {"\xB3X_", "", "", ""};
    f.solution = {" Q", "", "", ""};
    f.keyKnown = true;
    f.key = "BCDEFGHIJKLMNOPQRSTUVWXYZA";
    f.hintsLeft = 2;
    f.commands = {{"F2", "QUIT"}, {"F9", "PRINT"}};
    f.lineRows = {{{5, 7}, {8, 10}, {11, 13}, {14, 16}}};
    f.cursorLine = 3;
    f.cursorColumn = 40;
    f.puzzleNumber = 4;
    f.puzzleCount = 9;
    f.puzzleTitle = "\x01";  // a control code as the PC shows it
    f.link = "abc-_";
    f.linkHasKey = true;
    EXPECT_EQ(platform::FactsJson(f),
              "{\"mode\":\"prompt\",\"promptLabel\":\"Title?\",\"promptText\":\"A \\\"B\\\" \\\\C\","
              "\"board\":[\"\u2502X_\",\"\",\"\",\"\"],\"solution\":[\" Q\",\"\",\"\",\"\"],"
              "\"keyKnown\":true,\"key\":\"BCDEFGHIJKLMNOPQRSTUVWXYZA\",\"hiddenLetters\":false,\"hintsLeft\":2,"
              "\"commands\":[{\"key\":\"F2\",\"label\":\"QUIT\"},{\"key\":\"F9\",\"label\":\"PRINT\"}],"
              "\"lineRows\":[[5,7],[8,10],[11,13],[14,16]],"
              "\"cursor\":{\"line\":3,\"column\":40},\"puzzleNumber\":4,\"puzzleCount\":9,"
              "\"puzzleTitle\":\"\u263A\",\"link\":\"abc-_\",\"linkHasKey\":true}");
}

TEST(FactsJson, NoCommandsIsAnEmptyList) {
    const std::string json = platform::FactsJson(pc::HostFacts{});
    EXPECT_NE(json.find("\"mode\":\"title\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"commands\":[]"), std::string::npos) << json;
}

TEST(CellRequestName, ABoardPlaceOrNothing) {
    struct Case {
        const char* name;
        bool taken;
        int line, column;
    };
    // Lines run from 0 to 3 and columns from 1 to 80: 4,1 and 1,0 and 1,81 each miss by one. The
    // last three names lack a part or carry a trailing letter.
    const Case cases[] = {
        {"cell:0,1", true, 0, 1}, {"cell:3,80", true, 3, 80}, {"cell:2,15", true, 2, 15},
        {"cell:4,1", false, 0, 0}, {"cell:1,0", false, 0, 0}, {"cell:1,81", false, 0, 0},
        {"cell:1", false, 0, 0},   {"cell:,3", false, 0, 0},  {"cell:1,2x", false, 0, 0},
    };
    for (const auto& c : cases) {
        const auto key = platform::KeyFromName(c.name);
        ASSERT_EQ(key.has_value(), c.taken) << c.name;
        // A refused name gives an empty optional, which the checks below must not dereference.
        if (!c.taken) continue;
        ASSERT_TRUE(pc::IsCellRequest(*key)) << c.name;
        EXPECT_FALSE(pc::IsExtended(*key)) << c.name;
        EXPECT_EQ(pc::RequestedCell(*key).line, c.line) << c.name;
        EXPECT_EQ(pc::RequestedCell(*key).column, c.column) << c.name;
    }
    // The other way round: F1 is a known name, but its key is no cell request.
    EXPECT_FALSE(pc::IsCellRequest(*platform::KeyFromName("F1")));
}

}  // namespace
