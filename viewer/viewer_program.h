// The viewer from start to end over a host: what `pagelamp` runs.
#pragma once
#include <string>

#include "platform/host.h"
#include "platform/program.h"

namespace viewer {

// Exit status for the break key.
inline constexpr int kBreakStatus = 130;

// Runs the viewer. Text meant for standard output once the screen has been given
// back (the missing-contents message) is appended to `consoleOut`.
int RunViewer(platform::Host& host, const platform::ProgramArgs& args, std::string& consoleOut);

}  // namespace viewer
