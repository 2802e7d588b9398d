// Where printed bytes go on Linux: one printout is one job, gathered while the
// program prints, then appended to a file or handed to a command that runs on
// its own. Nothing here ever waits on the command or on a file that may block.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct PrinterDestination {
    std::string file;                           // when set, jobs are appended here
    std::vector<std::string> command = {"lp"};  // otherwise this program reads each job
};

// The value of --printer: "|COMMAND ARGS" is a command, anything else names a
// file. The command's words are split as a POSIX shell splits them: blanks part
// words, single quotes keep everything, double quotes keep everything but a
// backslash before $ ` " or \, and a backslash elsewhere keeps the next
// character. Nothing is expanded ($, `, globs and ~ stay as typed) and no shell
// ever sees the words. Throws std::invalid_argument, one line naming the
// problem: an empty value, a "|" with no command, an unbalanced quote.
PrinterDestination ParsePrinterDestination(std::string_view value);

// Why the destination can never take a job, asked when the program starts: a
// file in a missing directory, a directory, a FIFO, a socket or a block device, a
// file that cannot be written, a command not found. Empty when it may work.
std::string PrinterDestinationProblem(const PrinterDestination& dest);

// A job being gathered. Its bytes wait in an anonymous memory file, so that a
// refused job can be handed over again whole, however long it is.
struct PrintJob {
    int fd = -1;  // -1: no job open
    std::int64_t size = 0;
};

// Adds bytes to the job, opening it first if none is open. 0, or a DOS error
// code (nothing of `bytes` is then in the job).
int PrintJobAppend(PrintJob& job, std::string_view bytes);
// Closes the job; nothing more of it is printed.
void PrintJobDrop(PrintJob& job);

// Appends `bytes` to the print file at `path`, opened without blocking. Only a
// regular file or a character device (/dev/null, a printer's device) is taken;
// a write to a device that would block fails. A write that fails part-way (disk
// full, the file-size limit) leaves a regular file as long as it was, so that a
// retry prints the job once. 0, or a DOS error code with the reason in `why`.
int AppendToPrintFile(const std::string& path, std::string_view bytes, std::string& why);

// Which printouts never printed, kept alike by every host. A printout begins with
// its first write and is printed when it is handed over; one the printer refused
// (a write or the hand-over) and that was then given up never printed. So is one
// a print command failed after the program had gone on. Any of them makes the
// run's status 1; a printout given up before any refusal (Esc) was the user's wish.
struct PrintoutLedger {
    int begun = 0;          // printouts begun; the one under way is number `begun`
    bool underWay = false;
    bool refused = false;   // the one under way was refused at least once
    std::vector<std::string> neverPrinted;  // one line each, naming the printout
};
// After a write to the job (0 or the refusal's code) and after a hand-over.
void LedgerWrite(PrintoutLedger& l, int result);
void LedgerEnd(PrintoutLedger& l, int result);
// The job under way is dropped.
void LedgerCancel(PrintoutLedger& l);
// A printout the program had gone on from turned out lost: `number` as begun.
void LedgerLost(PrintoutLedger& l, int number, const std::string& why);
// The run's status once its printouts are counted: 1 for a run that would end
// with 0 while a printout never printed.
int StatusAfterPrintouts(const PrintoutLedger& l, int status);

// A command started with a job that has not been seen to end.
struct RunningPrint {
    pid_t pid = -1;
    std::string command;  // its words, for messages
    bool letRun = false;  // the program went on: it has taken the job
    int printout = 0;     // its number in the ledger
};

// The printer of a program on a real machine: where jobs go, the job being
// gathered, the commands still running, and what went wrong, kept to be told
// on standard error when the program ends (the screen is the program's meanwhile).
struct Printer {
    PrinterDestination dest;
    PrintJob job;
    bool refused = false;  // the last write was refused: ask again before the next
    std::vector<RunningPrint> running;
    std::vector<std::string> troubles;  // one line each, oldest first, no repeats in a row
    PrintoutLedger ledger;
};

// 0 when a job could be handed over now, else a DOS error code: the file cannot
// be opened or is no file to print into (68), the command is not found (68).
int PrinterReady(Printer& p);
// Adds bytes to the open job, asking whether the printer is there when a job
// opens and after a refusal. 0, or a DOS error code: the bytes are not in the job.
int PrinterWrite(Printer& p, std::string_view bytes);
// Drops the open job.
void PrinterCancel(Printer& p);

// Hands the open job over. A file takes it now: 0, or a DOS error code and the
// job stays whole. A command is started with the job on its standard input, in
// a process group of its own and its output thrown away; `started` is its pid
// and 0 is returned, or 68 when it cannot be started. With no job open: 0.
int PrinterHandOver(Printer& p, pid_t& started);
// The verdict of a command started by PrinterHandOver, asked without waiting:
// none while it runs; then 0 (it exited with status 0, whether or not it read
// the job: the job is closed), or 25 for a failure status or a signal, 68 for a
// command that could not be run (the job stays whole for another try).
std::optional<int> PrinterVerdict(Printer& p, pid_t pid);
// The command is still running after the program's grace: it counts as having
// taken the job, which is closed here (the command reads its own copy).
void PrinterLetRun(Printer& p, pid_t pid);
// Collects, without waiting, the commands let run that have ended since; a
// failure among them is a trouble and a lost job.
void PrinterCollect(Printer& p);
// The program ends: collects what has ended (with `wait`, waits for every
// command still running first), and returns the lines for standard error: the
// troubles, each printout that never printed, then each command left running to
// finish on its own.
std::vector<std::string> PrinterFinish(Printer& p, bool wait);

// Error code for a printer command that ran and refused the job.
inline constexpr int kPrinterRefused = 25;

}  // namespace platform
