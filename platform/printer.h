// Where printed bytes go on Linux: appended to a file, or piped to a command.
#pragma once
#include <string>
#include <string_view>

namespace platform {

struct PrinterDestination {
    std::string file;            // when set, bytes are appended here
    std::string command = "lp";  // otherwise this program (found on PATH) reads them
};

// Returns 0, or a DOS error code: the file's failure as mapped from errno;
// 68 (device unavailable) when the command cannot be started; 25 when it refuses.
// A command refuses by exiting with a failure status or by a signal; one that
// exits 0 has accepted the job whether or not it read all of it.
int PrintTo(const PrinterDestination& dest, std::string_view bytes);

// Error code for a printer command that ran and refused the job.
inline constexpr int kPrinterRefused = 25;

}  // namespace platform
