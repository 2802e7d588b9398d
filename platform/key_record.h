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

// Opens `path` for appending, creating it when missing. An empty text, or what
// went wrong, naming the file.
std::string OpenKeyRecord(const std::string& path, KeyRecord& r);

// The key's script bytes (0 + scan code for an extended key, its one byte
// otherwise), written at once so that a game killed later keeps them. A Ctrl+Z
// is left out: where a key begins it ends a script.
void AppendKey(KeyRecord& r, const KeyText& key);

}  // namespace platform
