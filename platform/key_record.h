// The keys a player types, appended to a file as a demo script (--record).
#pragma once
#include <string>

#include "platform/host.h"

namespace platform {

struct KeyRecord {
    KeyRecord() = default;
    KeyRecord(const KeyRecord&) = delete;
    KeyRecord& operator=(const KeyRecord&) = delete;
    ~KeyRecord();

    int fd = -1;
    std::string path;
    int error = 0;  // errno of the first write that failed; recording stops there
};

// Opens `path` for appending, creating it when missing, without waiting: a
// regular file, or a FIFO or character device that someone reads as the keys
// come (a FIFO with no reader is refused). A directory, a socket or a block
// device is refused. An empty text, or what went wrong, naming the file.
std::string OpenKeyRecord(const std::string& path, KeyRecord& r);

// The key's script bytes (0 + scan code for an extended key, its one byte
// otherwise), written at once so that a game killed later keeps them. A Ctrl+Z
// is left out: where a key begins it ends a script. A write never waits: a
// reader that stopped reading ends the recording, as any failed write does.
void AppendKey(KeyRecord& r, const KeyText& key);

// Why the recording stopped, naming the file; empty while it goes on.
std::string KeyRecordFailure(const KeyRecord& r);

}  // namespace platform
