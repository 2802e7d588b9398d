// Where printed bytes go on Linux: one printout is one job, gathered while the
// program prints and then appended to a file or piped to a command.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct PrinterDestination {
    std::string file;                           // when set, jobs are appended here
    std::vector<std::string> command = {"lp"};  // otherwise this program reads each job
};

// The value of --printer: "|COMMAND ARGS" is a command, its words split on blanks
// (no shell ever sees them); anything else names a file. Throws
// std::invalid_argument for an empty value or a "|" with no command.
PrinterDestination ParsePrinterDestination(std::string_view value);

// A job being gathered. Its bytes wait in an anonymous memory file, so that a
// refused job can be handed over again whole, however long it is.
struct PrintJob {
    int fd = -1;  // -1: no job open
    std::int64_t size = 0;
};

// 0 when the destination could take a job now: the file can be opened for
// appending, or the command is an executable file (found on PATH unless the
// name holds a "/"). Otherwise a DOS error code: the file's failure as mapped
// from errno, or 68 (device unavailable) for a command that cannot be started.
int PrinterReady(const PrinterDestination& dest);

// Adds bytes to the job, opening it first if none is open. 0, or a DOS error
// code (nothing of `bytes` is then in the job).
int PrintJobAppend(PrintJob& job, std::string_view bytes);

// Hands the job over: appends it to the file, or runs the command with the job
// on its standard input and its output thrown away. The command's exit status
// is its verdict: 0 took the job (whether or not it read all of it); a failure
// status or a signal refuses it (25), and one that cannot be started gives 68.
// On success the job is closed; on failure it stays open and whole, to be handed
// over again or dropped. With no job open, returns 0 and does nothing.
int PrintJobHandOver(const PrinterDestination& dest, PrintJob& job);

// Closes the job; nothing more of it is printed.
void PrintJobDrop(PrintJob& job);

// Error code for a printer command that ran and refused the job.
inline constexpr int kPrinterRefused = 25;

}  // namespace platform
