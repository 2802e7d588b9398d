/*
 * Starts a timer thread that writes the message unless the object is destroyed first; the
 * destructor wakes the thread and joins it.
 */
#include "platform/wait_notice.h"

#include <chrono>
#include <utility>

#include "platform/dos_file.h"
#include "platform/command_line.h"

namespace platform {

WaitNotice::WaitNotice(std::string text) : text_(std::move(text)), timer_([this] { Run(); }) {}

WaitNotice::~WaitNotice() {
    {
        const std::lock_guard<std::mutex> hold(mutex_);
        done_ = true;
    }
    wake_.notify_one();
    timer_.join();
}

void WaitNotice::Run() {
    std::unique_lock<std::mutex> hold(mutex_);
    // The predicate covers spurious wake-ups and a `done_` set before the wait began.
    if (!wake_.wait_for(hold, std::chrono::milliseconds(kLockQuietMs), [this] { return done_; }))
        WriteStandardError(text_);
}

}  // namespace platform
