// pagelamp: shows a document's topic list and text.
#include <csignal>
#include <string>

#include "platform/command_line.h"
#include "platform/program.h"
#include "viewer/viewer_program.h"

int main(int argc, char** argv) {
    constexpr const char* kProgram = "pagelamp";
    std::string message;
    bool interrupted = false;
    const platform::ProgramInfo info{kProgram, QR_VERSION,
                                     "Shows a document (NAME.CON, NAME.LUT, NAME.DCA, ...): its topics and text.",
                                     "NAME", true};
    const int status =
        platform::RunProgram(argc, argv, info, [&](platform::Host& host, const platform::ProgramArgs& args) {
            const int s = viewer::RunViewer(host, args, message);
            interrupted = s == viewer::kBreakStatus;
            return s;
        });
    // Told once the terminal is given back, so that it stays visible.
    if (!message.empty()) platform::WriteStandardError(std::string(kProgram) + ": " + message + "\n");
    // Ctrl+C is read as a key; it ends the viewer as the terminal's interrupt would
    // have, so that a shell loop or a script around it stops too.
    if (interrupted) platform::EndBySignal(SIGINT, platform::SignalReach::ForegroundGroup);
    return status;
}
