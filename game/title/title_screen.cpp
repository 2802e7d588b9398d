// The title screen: the logo lit stroke by stroke, the credits, the sample
// cryptogram solved letter by letter, then the prompt.
#include <cmath>
#include <cstddef>

#include "game/host_facts.h"
#include "game/title/logo.h"
#include "game/title/title.h"
#include "game/title_layout.h"
#include "console/console.h"

namespace game {
namespace {

using namespace console;

constexpr int kHiddenColor = 0, kLitColor = 14, kCreditColor = 6, kCryptogramColor = 2, kSolutionColor = 3;
constexpr int kPromptColor = 6;

// How long one count of the two waiting loops lasts. A logo character waits
// TitleDelay counts, so the logo takes about 3 s (92 x 800 or 70 x 1000 counts); the
// sample's 18 pauses add up to 12742 passes, about 5 s.
constexpr int kLogoCountMicros = 40;
constexpr int kLetterPassMicros = 392;
constexpr double kFirstLetterDelay = 3200, kLetterDelayFactor = 0.75;

// One host pause for the lot: typed keys stay queued for the prompt.
void WaitCounts(Game& g, long counts, int micros) {
    Pause(g.con, static_cast<int>(std::lround(static_cast<double>(counts) * micros / 1000.0)));
}

void DrawHiddenLogo(Game& g, const std::array<std::string, kLogoRows>& lines) {
    SetColors(g.con, kHiddenColor);
    for (int i = 1; i <= kLogoRows; ++i) {
        MoveCursor(g.con, 3 + i, g.ed.title.logoColumn);
        const std::string& line = lines[static_cast<std::size_t>(i - 1)];
        if (g.ed.title.logoLinesEnd) PutTextLine(g.con, line);
        else PutText(g.con, line);
        PutText(g.con, g.ed.title.logoTail);
    }
}

// Each cell is written again with what it already holds, now in yellow.
void LightLogo(Game& g, const std::array<std::string, kLogoRows>& lines) {
    SetColors(g.con, kLitColor);
    for (const LogoCell& cell : RevealList(g.ed.title)) {
        WaitCounts(g, g.ed.frame.titleDelay, kLogoCountMicros);
        MoveCursor(g.con, 3 + cell.row, g.ed.title.logoColumn - 1 + cell.column);
        PutText(g.con, std::string_view(lines[static_cast<std::size_t>(cell.row - 1)]).substr(static_cast<std::size_t>(cell.column - 1), 1));
    }
}

void DrawCredits(Game& g) {
    SetColors(g.con, kCreditColor);
    for (const TextAt& line : g.ed.title.credits) {
        MoveCursor(g.con, line.row, line.column);
        if (g.ed.title.creditLinesEnd) PutTextLine(g.con, line.text);
        else PutText(g.con, line.text);
    }
}

// Each pair's plain letter goes over every cell of its cipher letter at once, after a
// pause three quarters as long as the one before.
void SolveSample(Game& g) {
    const TitleLayout& title = g.ed.title;
    SetColors(g.con, kCryptogramColor);
    MoveCursor(g.con, title.sampleRow, title.sampleColumn);
    PutText(g.con, title.sampleCryptogram);
    SetColors(g.con, kSolutionColor);
    double letterDelay = kFirstLetterDelay;
    for (std::size_t i = 0; i < title.sampleCipher.size(); ++i) {
        WaitCounts(g, static_cast<long>(std::floor(letterDelay)) + 1, kLetterPassMicros);
        letterDelay *= kLetterDelayFactor;
        for (std::size_t k = 0; k < title.sampleCryptogram.size(); ++k) {
            if (title.sampleCryptogram[k] != title.sampleCipher[i]) continue;
            MoveCursor(g.con, title.sampleRow - 1, title.sampleColumn + static_cast<int>(k));
            PutText(g.con, title.samplePlain.substr(i, 1));
        }
    }
}

}  // namespace

Next ShowTitle(Game& g) {
    const auto lines = LogoLines(g.ed.title);
    DrawHiddenLogo(g, lines);
    LightLogo(g, lines);
    DrawCredits(g);
    SolveSample(g);
    MoveCursor(g.con, g.ed.title.promptRow, g.ed.title.promptColumn);
    SetColors(g.con, kPromptColor);
    PutTextLine(g.con, kTitlePrompt);
    TellHost(g);
    // Read here, never from a demo: the first key typed since the title began.
    const console::KeyText key = ReadRealKey(g.con);
    if (key == console::ExtendedKey(console::kScanF1)) {
        PlayDemo(g, g.ed.frame.demoScriptName);
        return Next::Compose;
    }
    return Next::Resume;
}

}  // namespace game
