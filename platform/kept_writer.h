// Writes the kept puzzle off the program's own thread: a key never waits on the
// disk, and what the player did is on disk, synced, within a second.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace platform {

// At most one write this often, whatever the rate of changes: a fast typist
// costs a couple of writes a second, and the last change waits no longer.
inline constexpr std::chrono::milliseconds kKeptWriteInterval{500};

class KeptWriter {
public:
    // Writes into `dir` (see StoreKeptFile), `durable` each time.
    KeptWriter(std::string dir, bool durable, std::chrono::milliseconds interval = kKeptWriteInterval);
    // Writes what is still waiting, then stops the thread.
    ~KeptWriter();
    KeptWriter(const KeptWriter&) = delete;
    KeptWriter& operator=(const KeptWriter&) = delete;

    // The newest bytes of `name` (empty: remove it), written soon by the thread.
    void Keep(std::string_view name, std::string_view bytes);
    // Writes everything waiting now, on the calling thread: before the program
    // ends (a signal, the end of the run).
    void Flush();
    const std::string& Directory() const { return dir_; }
    // Files written or removed so far, and the first failure met (empty: none).
    std::uint64_t Writes() const;
    std::string Failure() const;

private:
    void Run();
    void WriteWaiting();  // with writing_ held

    const std::string dir_;
    const bool durable_;
    const std::chrono::milliseconds interval_;
    mutable std::mutex mutex_;  // guards waiting_, stop_, writes_, failure_
    std::condition_variable changed_;
    std::map<std::string, std::string, std::less<>> waiting_;
    bool stop_ = false;
    std::uint64_t writes_ = 0;
    std::string failure_;
    std::mutex writing_;  // one writer at a time: the thread, or Flush
    std::thread thread_;
};

}  // namespace platform
