// pagelamp: shows a document's topic list and text.
#include <iostream>
#include <string>

#include "platform/program.h"
#include "viewer/viewer_program.h"

int main(int argc, char** argv) {
    std::string consoleOut;
    const platform::ProgramInfo info{"pagelamp", QR_VERSION,
                                     "Shows a document (NAME.CON, NAME.LUT, NAME.DCA, ...): its topics and text.",
                                     "NAME", true};
    int status = platform::RunProgram(argc, argv, info, [&](platform::Host& host, const platform::ProgramArgs& args) {
        return viewer::RunViewer(host, args, consoleOut);
    });
    // Written once the terminal is given back, so that it stays visible.
    std::cout << consoleOut << std::flush;
    return status;
}
