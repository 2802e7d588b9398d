#include "platform/mode_report.h"

#include <algorithm>

namespace platform {
namespace {

constexpr std::string_view kAnswerLead = "\033[?2026;";

// Parses an answer at the front of `s`: its length when complete, 0 when `s` is
// only its start so far, -1 when it is no answer.
int ParseAnswer(std::string_view s, ModeReportScanner& out) {
    const std::size_t lead = std::min(s.size(), kAnswerLead.size());
    if (s.substr(0, lead) != kAnswerLead.substr(0, lead)) return -1;
    if (s.size() <= kAnswerLead.size()) return 0;
    std::size_t i = kAnswerLead.size();
    int value = 0;
    const std::size_t digits = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - digits < 3) value = value * 10 + (s[i++] - '0');
    if (i == digits) return -1;
    if (i == s.size()) return 0;
    if (s[i] != '$') return -1;
    if (++i == s.size()) return 0;
    if (s[i] != 'y') return -1;
    out.answered = true;
    out.supported = value == 1 || value == 2;  // set or reset; 0 unknown, 3/4 permanent
    return static_cast<int>(i + 1);
}

}  // namespace

void ModeReportScan(ModeReportScanner& s, std::string_view bytes) {
    if (s.answered || bytes.empty()) return;
    std::string joined = s.tail;
    joined.append(bytes);
    s.tail.clear();
    for (std::size_t at = joined.find('\033'); at != std::string::npos; at = joined.find('\033', at + 1)) {
        const int n = ParseAnswer(std::string_view(joined).substr(at), s);
        if (n > 0) return;
        if (n == 0) {  // the rest may come with the next read
            s.tail = joined.substr(at);
            return;
        }
    }
}

}  // namespace platform
