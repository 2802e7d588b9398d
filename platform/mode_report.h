// Asking a terminal whether it has synchronized update (private mode 2026) and
// finding its answer among the input bytes, without ever waiting for it.
#pragma once
#include <string>
#include <string_view>

namespace platform {

// DECRQM for private mode 2026. A terminal that knows the question answers
// `CSI ? 2026 ; N $ y`; one that does not stays silent.
inline constexpr std::string_view kSyncQuery = "\033[?2026$p";

// Watches input bytes for the answer; the key decoder drops the same bytes whole.
struct ModeReportScanner {
    std::string tail;       // the start of an answer cut off by the end of a read
    bool answered = false;  // an answer was seen
    bool supported = false; // it said the mode can be set (N = 1 or 2)
};

// Looks through one read of input bytes, in the order they arrived.
void ModeReportScan(ModeReportScanner& s, std::string_view bytes);

}  // namespace platform
