// The synchronized-update answer: found however the reads split it, and never
// delivered as keys.
#include <gtest/gtest.h>

#include <string>

#include "platform/key_decoder.h"
#include "platform/mode_report.h"

namespace platform {
namespace {

struct AnswerCase {
    std::string bytes;
    bool answered, supported;
};

TEST(ModeReport, AnswersFoundAtEverySplitAndNeverKeys) {
    const AnswerCase cases[] = {
        {"\033[?2026;2$y", true, true},   // known, reset
        {"\033[?2026;1$y", true, true},   // known, set
        {"\033[?2026;0$y", true, false},  // not recognized
        {"\033[?2026;4$y", true, false},  // permanently reset
        {"\033[?1049;1$y", false, false}, // another mode's answer
        {"\033[?2026;2$", false, false},  // not finished
    };
    for (const auto& c : cases) {
        const std::string typed = "a" + c.bytes + "\033[Bz";  // keys around it
        for (std::size_t split = 0; split <= typed.size(); ++split) {
            ModeReportScanner s;
            KeyQueue q;
            for (std::string_view part : {std::string_view(typed).substr(0, split),
                                          std::string_view(typed).substr(split)}) {
                ModeReportScan(s, part);
                KeyQueueFeed(q, part);
            }
            EXPECT_EQ(s.answered, c.answered) << c.bytes.substr(1) << " split " << split;
            EXPECT_EQ(s.supported, c.supported) << c.bytes.substr(1) << " split " << split;
            if (c.answered) {
                const std::deque<KeyText> keys = {"a", std::string("\0P", 2), "z"};
                EXPECT_EQ(q.keys, keys) << c.bytes.substr(1) << " split " << split;
            }
        }
    }
}

TEST(ModeReport, FirstAnswerHoldsAndLooseBytesDoNotCount) {
    ModeReportScanner s;
    ModeReportScan(s, "\033[?2026");  // a start that never finishes
    ModeReportScan(s, "x\033[?2026;2$y");
    EXPECT_TRUE(s.supported);
    ModeReportScan(s, "\033[?2026;0$y");
    EXPECT_TRUE(s.supported);
    ModeReportScanner t;
    ModeReportScan(t, "?2026;2$y");  // without its ESC [
    EXPECT_FALSE(t.answered);
}

}  // namespace
}  // namespace platform
