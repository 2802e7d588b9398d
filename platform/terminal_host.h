// The host that runs in a real terminal: raw keys, diff-rendered screen, bell, printer.
#pragma once
#include <memory>
#include <string>

#include "platform/host.h"

namespace platform {

struct TerminalOptions {
    bool forceMonochrome = false;   // --mono
    // Where printed bytes go: appended to this file, or, when empty, piped to `lp`.
    std::string printerFile;
    // Double-width rows for a 40-column picture where the terminal draws them.
    bool allowDoubleWidth = true;
};

// Takes over the terminal (raw mode, alternate screen); the host's destructor,
// and every signal that ends the process, give it back as it was.
std::unique_ptr<Host> MakeTerminalHost(const TerminalOptions& options);

}  // namespace platform
