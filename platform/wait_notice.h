// A command-line program waiting for another program's lock: once the wait has
// lasted long enough to be noticed, it says so on standard error, once.
#pragma once
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

// Lives for the length of a blocking wait (flock, fcntl): a timer thread writes
// `text` (a whole line) after kLockQuietMs unless the wait has ended. The wait
// itself blocks in the kernel: nothing polls.
class WaitNotice {
public:
    explicit WaitNotice(std::string text);
    ~WaitNotice();
    WaitNotice(const WaitNotice&) = delete;
    WaitNotice& operator=(const WaitNotice&) = delete;

private:
    void Run();
    const std::string text_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread timer_;  // last: it starts once the rest is made
};

}  // namespace platform
