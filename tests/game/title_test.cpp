// The title screen: its logo, credits and sample as data, the picture it ends on,
// the key it takes, its pace on the virtual clock, and its return after a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <utility>

#include "files_fixture.h"
#include "game/title/logo.h"
#include "game/title/title.h"
#include "game/title_layout.h"
#include "game_harness.h"
#include "platform/key_names.h"
#include "platform/licence.h"
#include "tests/platform/forwarding_host.h"

namespace {

using gametest::Text;

struct EditionTitle {
    const char* name;
    const game::TitleLayout& title;
    int width;
    std::size_t revealed;      // cells in the RevealList
    std::size_t sampleLength;
    const char* plainMessage;  // what the sample says
};

const EditionTitle kEditions[] = {
    {"80 columns", game::kTitle80, 80, 92, 50, "A QUILL WRITES EACH LETTER AS ANOTHER ONE TO SOLVE"},
    {"40 columns", game::kTitle40, 40, 70, 25, "QUICK WITS SOLVE A RIDDLE"},
};

const EditionTitle& ThisEdition() { return kEditions[gametest::W() == 80 ? 0 : 1]; }

constexpr int kLogoTop = 4;

// The RevealList names every visible logo cell once, and only those.
TEST(TitleData, RevealListNamesEachVisibleLogoCellOnce) {
    for (const auto& e : kEditions) {
        const auto lines = game::LogoLines(e.title);
        const auto reveal = game::RevealList(e.title);
        std::set<std::pair<int, int>> visible, listed;
        for (int r = 1; r <= game::kLogoRows; ++r) {
            const std::string& line = lines[static_cast<std::size_t>(r - 1)];
            ASSERT_EQ(static_cast<int>(line.size()), e.title.logoWidth) << e.name << " row " << r;
            for (int c = 1; c <= e.title.logoWidth; ++c)
                if (line[static_cast<std::size_t>(c - 1)] != ' ') visible.insert({r, c});
        }
        for (const auto& cell : reveal) {
            EXPECT_TRUE(visible.count({cell.row, cell.column})) << e.name << ": blank cell listed " << cell.row << ","
                                                                << cell.column;
            EXPECT_TRUE(listed.insert({cell.row, cell.column}).second)
                << e.name << ": listed twice " << cell.row << "," << cell.column;
        }
        EXPECT_EQ(listed, visible) << e.name;
        EXPECT_EQ(reveal.size(), e.revealed) << e.name;
        // The logo stays inside the screen: columns 16-65 or 2-39.
        EXPECT_LE(e.title.logoColumn - 1 + e.title.logoWidth, e.width - (e.width == 80 ? 15 : 1)) << e.name;
    }
}

TEST(TitleData, CreditsFitTheirRows) {
    for (const auto& e : kEditions) {
        ASSERT_GE(e.title.credits.size(), 3u) << e.name;
        for (const auto& line : e.title.credits) {
            EXPECT_FALSE(line.text.empty()) << e.name;
            EXPECT_LE(line.column - 1 + static_cast<int>(line.text.size()), e.width) << e.name << ": " << line.text;
            EXPECT_GT(line.row, kLogoTop + game::kLogoRows - 1) << e.name << ": over the logo";
            EXPECT_LT(line.row, e.title.sampleRow - 1) << e.name << ": over the sample";
        }
        // The notice, after the two credit lines and over one row or two, is the
        // copyright that --version states, in the same words.
        std::string notice;
        for (std::size_t i = 2; i < e.title.credits.size(); ++i)
            notice += (notice.empty() ? "" : " ") + std::string(e.title.credits[i].text);
        const std::string_view licence = platform::kLicence;
        EXPECT_EQ(notice, licence.substr(0, licence.find(". "))) << e.name;
    }
}

// Eighteen pairs of one substitution whose cipher letters cover the sample, and
// the sample deciphered by them says the message.
TEST(TitleData, SamplePairsSolveTheSample) {
    for (const auto& e : kEditions) {
        const auto& t = e.title;
        ASSERT_EQ(t.sampleCryptogram.size(), e.sampleLength) << e.name;
        ASSERT_EQ(t.samplePlain.size(), 18u) << e.name;
        ASSERT_EQ(t.sampleCipher.size(), 18u) << e.name;
        EXPECT_EQ(std::set<char>(t.sampleCipher.begin(), t.sampleCipher.end()).size(), 18u) << e.name;
        EXPECT_EQ(std::set<char>(t.samplePlain.begin(), t.samplePlain.end()).size(), 18u) << e.name;
        std::string solved;
        for (char c : t.sampleCryptogram) {
            ASSERT_TRUE(c == ' ' || (c >= 'A' && c <= 'Z')) << e.name;
            const auto i = t.sampleCipher.find(c);
            if (c == ' ') solved += ' ';
            else if (i == std::string_view::npos) ADD_FAILURE() << e.name << ": no pair for " << c;
            else solved += t.samplePlain[i];
        }
        EXPECT_EQ(solved, e.plainMessage) << e.name;
        int absent = 0;
        for (std::size_t i = 0; i < 18; ++i) {
            EXPECT_NE(t.samplePlain[i], t.sampleCipher[i]) << e.name << ": a letter stands for itself";
            absent += t.sampleCryptogram.find(t.sampleCipher[i]) == std::string_view::npos;
        }
        EXPECT_GE(absent, 1) << e.name << ": every pause should not print";
    }
}

// The logo takes about 3 s and the sample about 5 s, on the virtual clock.
TEST(TitleScreen, AnimationTakesAboutEightSeconds) {
    gametest::Bench b("key Enter\n");
    const auto start = b.host.NowMs();
    EXPECT_EQ(game::RunStep(b.g, game::Next::Title), game::Next::Resume);
    const auto took = b.host.NowMs() - start;
    EXPECT_GE(took, 7500);
    EXPECT_LE(took, 8500);
}

// The first key typed is the one taken, whenever it came; F1 alone starts the demo.
TEST(TitleScreen, TakesTheFirstKeyAndOnlyF1StartsTheDemo) {
    filestest::TempDir dir;
    const std::string scriptBytes = std::string("\0\x3c", 2) + "HI";
    std::ofstream(std::string(gametest::Ed().frame.demoScriptName), std::ios::binary) << scriptBytes;
    struct Case {
        const char* keys;
        bool demo;
    };
    const Case cases[] = {
        {"key F1 F2", true},  {"key F2 F1", false},       {"key F10", false}, {"key Alt+F3", false},
        {"scan:84", false},   {"key Enter Enter", false}, {"type x", false},  {"key Esc", false},
    };
    for (const auto& c : cases) {
        const std::string keys = c.keys;
        gametest::Bench b(keys.starts_with("scan") ? "key " + keys + "\n" : keys + "\n");
        // The demo plays its own puzzle; any other key goes on to a kept puzzle, if any.
        EXPECT_EQ(game::RunStep(b.g, game::Next::Title), c.demo ? game::Next::Compose : game::Next::Resume) << c.keys;
        EXPECT_EQ(b.host.KeysRead(), 1) << c.keys;
        EXPECT_EQ(gametest::DemoPlaying(b.g), c.demo) << c.keys;
        // The demo script is open and unread, or not open at all.
        EXPECT_EQ(std::string(console::ScriptKeys(b.g.con).begin(), console::ScriptKeys(b.g.con).end()), c.demo ? scriptBytes : "")
            << c.keys;
        EXPECT_EQ(console::ScriptOffset(b.g.con), 0u) << c.keys;
    }
}

// Keys typed before the prompt reach compose mode in order, after the one the title took.
TEST(TitleScreen, KeysAfterTheFirstGoOnToComposeMode) {
    auto h = gametest::PlayFromTitle("type QZAP\n");
    EXPECT_EQ(Text(*h, 6, 1, 4), "ZAP ");
}

// A host that restarts the game the first time compose mode asks for a key, as a
// real key during the demo does.
class RestartOnceHost final : public platformtest::ForwardingHost {
public:
    using ForwardingHost::ForwardingHost;
    platform::KeyText PollKey() override {
        if (inner.KeysRead() == 1 && !restarted_) {
            restarted_ = true;
            throw console::Restart{};
        }
        return ForwardingHost::PollKey();
    }
    int NativeColumns() const override { return gametest::W(); }

private:
    bool restarted_ = false;
};

TEST(TitleScreen, ShownAgainInFullAfterARestart) {
    RestartOnceHost host("key Enter\ndump\nkey Enter\n");
    EXPECT_THROW(game::RunGame(host, gametest::Ed()), platform::ScriptEnded);
    // The dump was taken at the second title's prompt, after a second animation.
    const std::string& dump = host.inner.Dumps();
    EXPECT_NE(dump.find(std::string(game::kTitlePrompt)), std::string::npos) << dump;
    EXPECT_NE(dump.find(ThisEdition().plainMessage), std::string::npos) << dump;
    EXPECT_GE(host.inner.NowMs(), 2 * 7500);
}

// --no-title: the first key is compose mode's, no time passes on a title, and F1
// there starts no demo (compose mode ignores it); a restart keeps the choice.
TEST(TitleScreen, NoTitleOpensInComposeModeAtOnce) {
    platform::HeadlessHost host("key F1\ntype hi\ndump\n");
    EXPECT_THROW(game::RunGame(host, gametest::Ed(), nullptr, nullptr, game::Opening::Compose), platform::ScriptEnded);
    const std::string& dump = host.Dumps();
    EXPECT_EQ(dump.find(std::string(game::kTitlePrompt)), std::string::npos) << dump;
    EXPECT_NE(dump.find("CRYPTOGRAM"), std::string::npos) << dump;
    EXPECT_EQ(Text(host, 6, 1, 2), "HI");
    EXPECT_LT(host.NowMs() - 12 * 3600 * 1000, 1000);
}

TEST(TitleScreen, NoTitleHoldsAfterARestart) {
    RestartOnceHost host("type a\ntype b\ndump\n");
    EXPECT_THROW(game::RunGame(host, gametest::Ed(), nullptr, nullptr, game::Opening::Compose), platform::ScriptEnded);
    const std::string& dump = host.inner.Dumps();
    EXPECT_EQ(dump.find(std::string(game::kTitlePrompt)), std::string::npos) << dump;
    // The restart dropped the first game and its "A"; the second took "B".
    EXPECT_EQ(Text(host.inner, 6, 1, 2), "B ");
}

}  // namespace
