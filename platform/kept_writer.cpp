/*
 * Collects the newest bytes of each name in a map, which one thread stores at most once per
 * interval. Keep only fills the map and wakes the thread; Flush stores on the caller's thread.
 * Where both locks are needed, writing_ is taken before mutex_, and mutex_ is not held during disk
 * work.
 */
#include "platform/kept_writer.h"

#include <pthread.h>

#include <csignal>
#include <utility>

#include "platform/kept_files.h"

namespace platform {

KeptWriter::KeptWriter(std::string dir, bool durable, std::chrono::milliseconds interval)
    : dir_(std::move(dir)), durable_(durable), interval_(interval) {
    // Signals are for the program's own thread, which acts on them at its waits.
    sigset_t all, old;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &old);
    thread_ = std::thread([this] { Run(); });
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

KeptWriter::~KeptWriter() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_one();
    thread_.join();
    // Run returns on stop_ without writing, so what still waits is stored here, after the join.
    Flush();
}

void KeptWriter::Keep(std::string_view name, std::string_view bytes) {
    {
        std::lock_guard lock(mutex_);
        waiting_.insert_or_assign(std::string(name), std::string(bytes));
    }
    changed_.notify_one();
}

void KeptWriter::Flush() {
    std::lock_guard writing(writing_);
    WriteWaiting();
}

std::uint64_t KeptWriter::Writes() const {
    std::lock_guard lock(mutex_);
    return writes_;
}

std::string KeptWriter::Failure() const {
    std::lock_guard lock(mutex_);
    return failure_;
}

void KeptWriter::WriteWaiting() {
    std::map<std::string, std::string, std::less<>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(waiting_);
    }
    for (const auto& [name, bytes] : batch) {
        std::string why;
        const bool stored = StoreKeptFile(dir_, name, bytes, durable_, why);
        std::lock_guard lock(mutex_);
        if (stored) ++writes_;
        else if (failure_.empty()) failure_ = why;
    }
}

void KeptWriter::Run() {
    // One interval back, so that the first change is stored at once. With 500 ms, a store begun at
    // 1000 holds a Keep at 1100 until 1500, and a Keep of that name at 1300 replaces its bytes.
    auto last = std::chrono::steady_clock::now() - interval_;
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stop_ || !waiting_.empty(); });
        if (stop_) return;
        // The changes of the next moment go into the same write.
        if (changed_.wait_until(lock, last + interval_, [this] { return stop_; })) return;
        // Flush takes mutex_ while holding writing_; waiting for writing_ with mutex_ held would
        // deadlock.
        lock.unlock();
        {
            std::lock_guard writing(writing_);
            last = std::chrono::steady_clock::now();
            WriteWaiting();
        }
        lock.lock();
    }
}

}  // namespace platform
