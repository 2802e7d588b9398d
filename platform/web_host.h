// The host that runs in a web browser page (built with Emscripten): the cell
// grid drawn by the page, keys from its keyboard events, Web Audio tones, the
// browser's print dialog, files kept in the browser's storage.
#pragma once
#include <memory>

#include "platform/host.h"

namespace platform {

struct WebOptions {
    int nativeColumns = 80;   // the width the page offers before the program picks one
    // Where the puzzle in progress is kept in the page's file system, whose files
    // below the state directory the page keeps in the browser's storage; empty:
    // nothing is kept.
    std::string keepDirectory;
};

std::unique_ptr<Host> MakeWebHost(const WebOptions& options);

// Makes the files written so far survive a reload (the browser's fsync).
void WebPersistFiles();

}  // namespace platform
