// Capabilities expanded as the terminal's own library expands them, padding left
// out, and CSI sequences in their shortest form.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <set>
#include <string>

#include "platform/terminal_strings.h"
#include "platform/terminfo_expand.h"

// Last: the terminfo headers define a great many short macro names.
#include <curses.h>
#include <term.h>

namespace platform {
namespace {

// Every entry the machine's terminfo database holds.
std::set<std::string> DatabaseEntries() {
    std::set<std::string> names;
    for (const char* root : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
        DIR* top = ::opendir(root);
        if (top == nullptr) continue;
        while (const dirent* letter = ::readdir(top)) {
            if (letter->d_name[0] == '.') continue;
            const std::string dir = std::string(root) + "/" + letter->d_name;
            DIR* sub = ::opendir(dir.c_str());
            if (sub == nullptr) continue;
            while (const dirent* e = ::readdir(sub))
                if (e->d_name[0] != '.') names.insert(e->d_name);
            ::closedir(sub);
        }
        ::closedir(top);
    }
    return names;
}

// Every capability the programs use, in every entry, with parameters at the
// picture's corners and beyond: the same bytes as tiparm gives, padding left out.
TEST(TerminfoExpand, AsTheTerminfoLibraryForEveryEntry) {
    const std::set<std::string> entries = DatabaseEntries();
    ASSERT_FALSE(entries.empty()) << "no terminfo database";
    const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(quiet, 0);
    int compared = 0;
    for (const std::string& name : entries) {
        int error = 0;
        if (setupterm(name.c_str(), quiet, &error) != OK) continue;
        for (const CapRow& row : kCapTable) {
            const char* cap = tigetstr(row.name);
            if (cap == nullptr || reinterpret_cast<std::intptr_t>(cap) == -1) continue;
            for (const auto& [a, b] : {std::pair{0, 0}, {4, 9}, {23, 79}, {99, 7}, {7, 255}}) {
                // %c of 0 would end tiparm's string early; no place of ours is sent so.
                const char* theirs = tiparm(cap, a + 1, b + 1);
                ASSERT_NE(theirs, nullptr) << name << " " << row.name;
                const CapBytes ours = ExpandCapability(StripPadding(cap), a + 1, b + 1);
                EXPECT_TRUE(ours.ok) << name << " " << row.name;
                EXPECT_EQ(std::string(ours.View()), StripPadding(theirs))
                    << name << " " << row.name << "(" << a + 1 << "," << b + 1 << ") from " << cap;
                // The common shapes filled in directly give the same.
                const CapBytes compiled = ExpandCompiled(CompileCapability(StripPadding(cap)), a + 1, b + 1);
                EXPECT_EQ(compiled.View(), ours.View()) << name << " " << row.name << " compiled";
                ++compared;
            }
        }
        del_curterm(cur_term);
    }
    ::close(quiet);
    EXPECT_GT(compared, 0);
}

TEST(TerminfoExpand, ConditionsArithmeticAndFormats) {
    struct Case {
        const char* cap;
        int p1, p2;
        const char* want;
    };
    const Case cases[] = {
        {"\033[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m", 3, 0, "\033[33m"},
        {"\033[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m", 12, 0, "\033[94m"},
        {"\033[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m", 200, 0, "\033[38;5;200m"},
        {"\033=%p1%' '%+%c%p2%' '%+%c", 2, 5, "\033=\"%"},       // characters, not digits
        {"\033[%i%p2%03d;%p1%02dH", 4, 9, "\033[010;05H"},      // printf widths; row and column swapped
        {"%p1%Pa%ga%ga%*%d", 7, 0, "49"},                        // variables
        {"%?%p1%p2%=%tsame%eother%;", 3, 3, "same"},
        {"%?%p1%{1}%>%p2%{1}%>%A%tboth%;", 2, 2, "both"},
        {"%p1%x %p1%X %p1%o %%", 255, 0, "ff FF 377 %"},
    };
    for (const Case& c : cases) {
        const CapBytes b = ExpandCapability(c.cap, c.p1, c.p2);
        EXPECT_TRUE(b.ok) << c.cap;
        EXPECT_EQ(std::string(b.View()), c.want) << c.cap;
    }
    // A string parameter or a sequence longer than any escape sequence is refused.
    EXPECT_FALSE(ExpandCapability("%p1%s").ok);
    EXPECT_FALSE(ExpandCapability("%p1%l%d").ok);
    EXPECT_FALSE(ExpandCapability(std::string(200, 'x')).ok);
}

TEST(TerminfoExpand, PaddingIsLeftOut) {
    EXPECT_EQ(StripPadding("\033[K$<3>"), "\033[K");
    EXPECT_EQ(StripPadding("\033[H\033[J$<50>"), "\033[H\033[J");
    EXPECT_EQ(StripPadding("$<2*/>\033M"), "\033M");
    EXPECT_EQ(StripPadding("$<1.5>x"), "x");
    EXPECT_EQ(StripPadding("a$b$<x>"), "a$b$<x>");  // no delay: text that stays
}

TEST(TerminfoExpand, CsiInItsShortestForm) {
    const std::pair<const char*, const char*> cases[] = {
        {"\033[1;1H", "\033[H"},   {"\033[5;1H", "\033[5H"}, {"\033[1;5H", "\033[1;5H"},
        {"\033[1B", "\033[B"},     {"\033[11C", "\033[11C"}, {"\033[1;24r", "\033[1;24r"},  // no default of 1
        {"\033[1m", "\033[1m"},    {"\033=%%", "\033=%%"},   {"\033[?1;1H", "\033[?1;1H"},
    };
    for (const auto& [in, want] : cases) {
        CapBytes b;
        for (const char* c = in; *c != '\0'; ++c) b.Add(*c);
        CompactCsi(b);
        EXPECT_EQ(std::string(b.View()), want) << in;
    }
}

}  // namespace
}  // namespace platform
