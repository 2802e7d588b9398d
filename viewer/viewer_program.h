// The viewer from start to end over a host: what `pagelamp` runs.
#pragma once
#include <string>

#include "platform/host.h"
#include "platform/program.h"

namespace viewer {

// What RunViewer returns when the break key (Ctrl+C) ended it: `pagelamp` then
// ends by SIGINT once the terminal is given back.
inline constexpr int kBreakStatus = 130;

// Runs the viewer. What is to be told on standard error once the screen has been
// given back (the missing-contents message, after the file looked for) is
// appended to `message`.
int RunViewer(platform::Host& host, const platform::ProgramArgs& args, std::string& message);

}  // namespace viewer
