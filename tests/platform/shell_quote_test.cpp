// Names as messages quote them: read back by a shell as the same bytes, and never
// a control character written raw.
#include "platform/shell_quote.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char* why;
    std::string in;
    std::string out;
};

TEST(ShellQuoted, QuotesAndEscapesAsAShellReadsItBack) {
    const Case cases[] = {
        {"empty", "", "''"},
        {"plain", "QUOTES", "'QUOTES'"},
        {"blanks and shell words", "my file;$HOME*", "'my file;$HOME*'"},
        {"a quote", "it's", "'it'\\''s'"},
        {"only a quote", "'", "\\'"},
        {"newline inside", "a\nb", "'a'$'\\n''b'"},
        {"escape sequence first", "\x1b[2Jx", "$'\\033''[2Jx'"},
        {"controls in a row", "\t\r", "$'\\t\\r'"},
        {"DEL", "a\x7f", "'a'$'\\177'"},
        {"UTF-8 stays", "caf\xc3\xa9 \xe2\x80\x94", "'caf\xc3\xa9 \xe2\x80\x94'"},
        {"a C1 control in UTF-8", "a\xc2\x9b" "b", "'a'$'\\302\\233''b'"},
        {"not UTF-8", "\xff" "x", "$'\\377''x'"},
        {"a cut sequence", "x\xe2\x80", "'x'$'\\342\\200'"},
        {"an overlong form", "\xc0\xaf", "$'\\300\\257'"},
        {"a surrogate", "\xed\xa0\x80", "$'\\355\\240\\200'"},
        {"NUL", std::string("a\0b", 3), "'a'$'\\000''b'"},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::ShellQuoted(c.in), c.out) << c.why;
}

// A name leading a message is quoted only when a shell would need it.
TEST(ShellQuotedAsNeeded, LeavesPlainNamesBare) {
    const Case cases[] = {
        {"plain", "QUOTES.DAT", "QUOTES.DAT"},
        {"a path", "dir/sub-1/x_y.txt", "dir/sub-1/x_y.txt"},
        {"UTF-8 letters", "caf\xc3\xa9", "caf\xc3\xa9"},
        {"empty", "", "''"},
        {"a blank", "my file", "'my file'"},
        {"a glob", "*.txt", "'*.txt'"},
        {"a control", "a\nb", "'a'$'\\n''b'"},
        {"a C1 control", "\xc2\x9b", "$'\\302\\233'"},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::ShellQuotedAsNeeded(c.in), c.out) << c.why;
}

// Every byte value once, none of them in a valid UTF-8 sequence: all that comes out
// is printable ASCII.
TEST(ShellQuoted, NeverPassesAControlByte) {
    std::string every;
    for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
    for (const char ch : platform::ShellQuoted(every)) {
        const auto b = static_cast<unsigned char>(ch);
        EXPECT_TRUE(b >= 0x20 && b < 0x7f) << "byte " << int(b);
    }
}

}  // namespace
