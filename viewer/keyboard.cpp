#include "viewer/keyboard.h"

#include <array>
#include <utility>

#include "platform/key_names.h"
#include "viewer/screen_services.h"

namespace viewer {
namespace {

constexpr std::array<std::pair<std::uint8_t, char>, 8> kKeypad = {{
    {platform::kScanUp, '8'},
    {platform::kScanDown, '2'},
    {platform::kScanPgUp, '9'},
    {platform::kScanPgDn, '3'},
    {platform::kScanLeft, '4'},
    {platform::kScanRight, '6'},
    {platform::kScanHome, '7'},
    {platform::kScanEnd, '1'},
}};

constexpr int kCtrlC = 3, kEsc = 27;

}  // namespace

platform::KeyText KeypadDigit(const platform::KeyText& key) {
    if (!platform::IsExtended(key)) return key;
    for (auto [scan, digit] : kKeypad)
        if (platform::KeyCode(key) == scan) return platform::KeyText(1, digit);
    return key;
}

platform::KeyText ReadKey(Viewer& v, BreakCheck check) {
    for (;;) {
        // Waiting first: one look at the terminal per key rather than a poll and then a wait.
        if (!v.host->WaitInput(-1)) {
            if (FollowDisplay(v)) return kNewLayout;
            continue;
        }
        platform::KeyText key = v.host->PollKey();
        // A request for a board cell is the game's: the viewer has no board.
        if (key.empty() || platform::IsCellRequest(key)) continue;
        if (check == BreakCheck::On && key.size() == 1 && platform::KeyCode(key) == kCtrlC) throw BreakKey{};
        return KeypadDigit(key);
    }
}

void DiscardTypeAhead(Viewer& v) { v.host->DiscardTypeAhead(); }

bool EscPressed(Viewer& v, BreakCheck check) {
    for (;;) {
        const platform::KeyText key = v.host->PollKey();
        if (key.size() != 1) {
            if (key.empty()) return false;
            continue;
        }
        if (check == BreakCheck::On && platform::KeyCode(key) == kCtrlC) throw BreakKey{};
        if (platform::KeyCode(key) == kEsc) return true;
    }
}

}  // namespace viewer
