// The title screen: the logo lit stroke by stroke, the credits, the sample
// cryptogram solved letter by letter, then the prompt.
#include <cmath>
#include <cstddef>

#include "game/frame.h"
#include "game/title/logo.h"
#include "game/title/title.h"
#include "game/title/title_layout.h"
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
        MoveCursor(g.con, 3 + i, kTitle.logoColumn);
        const std::string& line = lines[static_cast<std::size_t>(i - 1)];
        if (W == 80) {
            PutText(g.con, line);
            PutText(g.con, "    ");
        } else {
            PutTextLine(g.con, line);
        }
    }
}

// Each cell is written again with what it already holds, now in yellow.
void LightLogo(Game& g) {
    SetColors(g.con, kLitColor);
    for (const LogoCell& cell : RevealList()) {
        WaitCounts(g, kEdition.titleDelay, kLogoCountMicros);
        const int row = 3 + cell.row, column = kTitle.logoColumn - 1 + cell.column;
        MoveCursor(g.con, row, column);
        PutText(g.con, std::string(1, static_cast<char>(ReadCellChar(g.con, row, column))));
    }
}

void DrawCredits(Game& g) {
    SetColors(g.con, kCreditColor);
    for (const TextAt& line : kTitle.credits) {
        MoveCursor(g.con, line.row, line.column);
        if (W == 80) PutTextLine(g.con, line.text);
        else PutText(g.con, line.text);
    }
}

// Each pair's plain letter goes over every cell of its cipher letter at once, after a
// pause three quarters as long as the one before.
void SolveSample(Game& g) {
    SetColors(g.con, kCryptogramColor);
    MoveCursor(g.con, kTitle.sampleRow, kTitle.sampleColumn);
    PutText(g.con, kTitle.sampleCryptogram);
    SetColors(g.con, kSolutionColor);
    double letterDelay = kFirstLetterDelay;
    for (std::size_t i = 0; i < kTitle.sampleCipher.size(); ++i) {
        WaitCounts(g, static_cast<long>(std::floor(letterDelay)) + 1, kLetterPassMicros);
        letterDelay *= kLetterDelayFactor;
        for (std::size_t k = 0; k < kTitle.sampleCryptogram.size(); ++k) {
            if (kTitle.sampleCryptogram[k] != kTitle.sampleCipher[i]) continue;
            MoveCursor(g.con, kTitle.sampleRow - 1, kTitle.sampleColumn + static_cast<int>(k));
            PutText(g.con, kTitle.samplePlain.substr(i, 1));
        }
    }
}

}  // namespace

Next ShowTitle(Game& g) {
    DrawHiddenLogo(g, LogoLines());
    LightLogo(g);
    DrawCredits(g);
    SolveSample(g);
    MoveCursor(g.con, kTitle.promptRow, kTitle.promptColumn);
    SetColors(g.con, kPromptColor);
    PutTextLine(g.con, kTitlePrompt);
    // Read here, never from a demo: the first key typed since the title began.
    const console::KeyText key = ReadRealKey(g.con);
    if (key == console::ExtendedKey(console::kScanF1)) {
        g.s.DemoMode = true;
        // A script that cannot be opened is found out by the first demo key.
        OpenScriptFile(g.con, kEdition.demoScriptName);
    }
    return Next::Compose;
}

}  // namespace game
