#include "platform/printer.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>

#include "platform/dos_file.h"
#include "platform/shell_quote.h"

extern char** environ;

namespace platform {
namespace {

// Writes everything; returns 0 or errno.
int WriteFully(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) return errno;
        if (w == 0) return EIO;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return 0;
}

// ---- The words of a command, as a POSIX shell splits them, without expansions ----

constexpr std::string_view kBlanks = " \t\n";

struct WordSplit {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;  // a word has begun, even an empty one ('')
};

// Inside double quotes a backslash escapes only these; before anything else it stays.
bool EscapableInDoubleQuotes(char c) { return c == '$' || c == '`' || c == '"' || c == '\\' || c == '\n'; }

// Takes a quoted stretch starting just after its opening quote; returns the
// position after the closing quote.
std::size_t TakeQuoted(std::string_view s, std::size_t i, char quote, WordSplit& w) {
    while (i < s.size() && s[i] != quote) {
        if (quote == '"' && s[i] == '\\' && i + 1 < s.size() && EscapableInDoubleQuotes(s[i + 1])) ++i;
        w.word += s[i++];
    }
    if (i >= s.size())
        throw std::invalid_argument(std::string("--printer: the ") + (quote == '"' ? "double" : "single") +
                                    " quote is never closed in " + ShellQuoted("|" + std::string(s)));
    return i + 1;
}

std::vector<std::string> SplitWords(std::string_view s) {
    WordSplit w;
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        if (kBlanks.find(c) != std::string_view::npos) {
            if (w.inWord) w.words.push_back(std::exchange(w.word, {}));
            w.inWord = false;
            ++i;
            continue;
        }
        w.inWord = true;
        if (c == '\'' || c == '"') {
            i = TakeQuoted(s, i + 1, c, w);
        } else if (c == '\\') {
            if (i + 1 >= s.size()) throw std::invalid_argument("--printer: a backslash ends " + ShellQuoted("|" + std::string(s)));
            w.word += s[i + 1];
            i += 2;
        } else {
            w.word += c;
            ++i;
        }
    }
    if (w.inWord) w.words.push_back(std::move(w.word));
    return w.words;
}

// ---- Whether a destination can work ----

bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The lookup posix_spawnp makes, done beforehand so that a missing printer
// command is noticed at the first line rather than at the end of the printout.
bool CommandExists(const std::string& name) {
    if (name.empty()) return false;
    if (name.find('/') != std::string::npos) return IsExecutableFile(name);
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/bin:/usr/bin";
    while (true) {
        auto colon = dirs.find(':');
        std::string dir(dirs.substr(0, colon));
        if (IsExecutableFile((dir.empty() ? "." : dir) + "/" + name)) return true;
        if (colon == std::string_view::npos) return false;
        dirs.remove_prefix(colon + 1);
    }
}

// A print file is a regular file or a character device (/dev/null, a printer's
// device); a FIFO or a socket would wait for a reader, a directory is no file.
bool PrintableKind(mode_t mode) { return S_ISREG(mode) || S_ISCHR(mode); }

// Whether a job could be appended to the file now, asked without opening it
// (opening could make it, or wait on a FIFO): 0, or a DOS error code and `why`.
int FileCheck(const std::string& path, std::string& why) {
    const std::string where = "cannot print into " + ShellQuoted(path) + ": ";
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            why = where + "it is a directory";
            return kDosPathAccess;
        }
        if (!PrintableKind(st.st_mode)) {
            why = where + "not a regular file";
            return kDosDeviceUnavailable;
        }
        if (::access(path.c_str(), W_OK) == 0) return kDosOk;
    } else if (errno == ENOENT) {
        // A missing file is made at the first printout, in a directory that must be there.
        const auto slash = path.rfind('/');
        const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
        if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            why = where + "no directory " + dir;
            return DosErrorFromErrno(ENOENT);
        }
        if (::access(dir.c_str(), W_OK | X_OK) == 0) return kDosOk;
    }
    why = where + std::strerror(errno);
    return DosErrorFromErrno(errno);
}

std::string CommandText(const std::vector<std::string>& words) {
    std::string text;
    for (const auto& w : words) text += (text.empty() ? "" : " ") + w;
    return text;
}

void NoteTrouble(Printer& p, std::string line) {
    if (p.troubles.empty() || p.troubles.back() != line) p.troubles.push_back(std::move(line));
}

// ---- Handing a job over ----

// Opens the print file for appending without ever waiting (a FIFO made since
// the start would wait for a reader), and refuses what is no file to print into.
int OpenPrintFile(const std::string& path, int& fd, std::string& why) {
    fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = "cannot print into " + ShellQuoted(path) + ": " + std::strerror(errno);
        return DosErrorFromErrno(errno);
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && PrintableKind(st.st_mode)) return kDosOk;
    ::close(fd);
    fd = -1;
    why = "cannot print into " + ShellQuoted(path) + ": not a regular file";
    return kDosDeviceUnavailable;
}

// Programs printing into one file take turns, one job each: a job taken back after
// a failed write is cut off at the length the file had when its turn began, which
// no other job can have passed. A turn lasts one append; a holder that keeps it
// longer (stopped, or on a hung disk) is waited for this long, then the job is
// refused, whole, to be tried again.
constexpr int kPrintTurnWaitMs = 1000, kPrintTurnNapMs = 10;

// 0 with the lock taken, or with none to take (a file system without flock); else
// EWOULDBLOCK when another program kept it all the wait.
int TakePrintTurn(int fd) {
    for (int waited = 0;; waited += kPrintTurnNapMs) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
        if (errno != EWOULDBLOCK && errno != EINTR) return 0;
        if (waited >= kPrintTurnWaitMs) return EWOULDBLOCK;
        const timespec nap{0, kPrintTurnNapMs * 1000000L};
        ::nanosleep(&nap, nullptr);
    }
}

int AppendJobToFile(const std::string& path, const PrintJob& job, std::string& why) {
    if (job.size == 0) return AppendToPrintFile(path, {}, why);
    void* bytes = ::mmap(nullptr, static_cast<std::size_t>(job.size), PROT_READ, MAP_PRIVATE, job.fd, 0);
    if (bytes == MAP_FAILED) {
        why = std::string("cannot read the printout: ") + std::strerror(errno);
        return DosErrorFromErrno(errno);
    }
    const int e = AppendToPrintFile(path, {static_cast<const char*>(bytes), static_cast<std::size_t>(job.size)}, why);
    ::munmap(bytes, static_cast<std::size_t>(job.size));
    return e;
}

// Starts the command with the job as its standard input. The job is a file, not
// a pipe, so a command that reads only part of it cannot stall or kill us.
int StartCommand(const std::vector<std::string>& command, const PrintJob& job, pid_t& pid) {
    if (command.empty() || ::lseek(job.fd, 0, SEEK_SET) != 0) return kDosDeviceUnavailable;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, job.fd, STDIN_FILENO);
    // The screen belongs to the program: what the command says is thrown away.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The child starts with default signal actions and nothing blocked, in a
    // process group of its own: a hangup of the program's terminal, or a signal
    // to the program's group, leaves a job that was handed over to finish.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
    std::vector<char*> argv;
    argv.reserve(command.size() + 1);
    for (const auto& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    const int spawnErr = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    return spawnErr == 0 ? kDosOk : kDosDeviceUnavailable;
}

// What an ended command's status says of its job: 0 took it; 127 (the shell's
// and posix_spawnp's "could not run") is no printer; anything else refused it.
int VerdictOfStatus(int status, std::string& why) {
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return kDosOk;
    if (WIFEXITED(status)) {
        why = "exited with status " + std::to_string(WEXITSTATUS(status));
        return WEXITSTATUS(status) == 127 ? int(kDosDeviceUnavailable) : kPrinterRefused;
    }
    why = std::string("ended by signal ") + (WIFSIGNALED(status) ? ::strsignal(WTERMSIG(status)) : "?");
    return kPrinterRefused;
}

// Waits for the command's end (or only asks, without `block`): its status, or
// none while it runs. A pid that cannot be waited for counts as ended badly.
std::optional<int> Reap(pid_t pid, bool block) {
    int status = 0;
    for (;;) {
        const pid_t r = ::waitpid(pid, &status, block ? 0 : WNOHANG);
        if (r == pid) return status;
        if (r == 0) return std::nullopt;
        // Exit status 127 as a wait status; W_EXITCODE is missing from some C libraries (the web build's).
        if (errno != EINTR) return 127 << 8;
    }
}

std::string CommandTrouble(const std::string& command, const std::string& why) {
    return "the print command " + ShellQuoted(command) + " " + why;
}

}  // namespace

PrinterDestination ParsePrinterDestination(std::string_view value) {
    if (value.empty()) throw std::invalid_argument("--printer needs a file or |COMMAND");
    PrinterDestination d;
    if (value.front() != '|') {
        d.file = std::string(value);
        return d;
    }
    d.command = SplitWords(value.substr(1));
    if (d.command.empty()) throw std::invalid_argument("--printer '|' needs a command");
    return d;
}

std::string PrinterDestinationProblem(const PrinterDestination& dest) {
    std::string why;
    if (!dest.file.empty()) return FileCheck(dest.file, why) == kDosOk ? std::string() : why;
    if (dest.command.empty() || !CommandExists(dest.command.front()))
        return "cannot print through " + ShellQuoted(dest.command.empty() ? std::string() : dest.command.front()) +
               ": command not found";
    return {};
}

int PrintJobAppend(PrintJob& job, std::string_view bytes) {
    if (job.fd < 0) {
        job.fd = ::memfd_create("printout", MFD_CLOEXEC);
        if (job.fd < 0) return DosErrorFromErrno(errno);
        job.size = 0;
    }
    for (std::size_t done = 0; done < bytes.size();) {
        ssize_t n = ::pwrite(job.fd, bytes.data() + done, bytes.size() - done,
                             job.size + static_cast<std::int64_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return DosErrorFromErrno(n < 0 ? errno : EIO);  // the job keeps its old size
        done += static_cast<std::size_t>(n);
    }
    job.size += static_cast<std::int64_t>(bytes.size());
    return kDosOk;
}

void PrintJobDrop(PrintJob& job) {
    if (job.fd >= 0) ::close(job.fd);
    job = PrintJob{};
}

int AppendToPrintFile(const std::string& path, std::string_view bytes, std::string& why) {
    int fd = -1;
    if (int e = OpenPrintFile(path, fd, why)) return e;
    struct stat st {};
    bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (regular && TakePrintTurn(fd) != 0) {
        ::close(fd);
        why = "cannot print into " + path + ": another program is printing into it";
        return kDosDeviceUnavailable;
    }
    // The length to take a failed job back to, as it is now that the turn is ours.
    regular = regular && ::fstat(fd, &st) == 0;
    int err = WriteFully(fd, bytes.data(), bytes.size());
    // A job is on paper whole or not at all: a part-written one is taken back.
    if (err != 0 && regular) [[maybe_unused]] int ignored = ::ftruncate(fd, st.st_size);
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0) return kDosOk;
    why = "cannot print into " + ShellQuoted(path) + ": " + std::strerror(err);
    return DosErrorFromErrno(err);
}

void LedgerWrite(PrintoutLedger& l, int result) {
    if (!l.underWay) {
        ++l.begun;
        l.underWay = true;
        l.refused = false;
    }
    l.refused = l.refused || result != 0;
}

void LedgerEnd(PrintoutLedger& l, int result) {
    if (!l.underWay) return;
    if (result != 0) l.refused = true;
    else l.underWay = false;
}

void LedgerCancel(PrintoutLedger& l) {
    if (l.underWay && l.refused)
        l.neverPrinted.push_back("printout " + std::to_string(l.begun) +
                                 " never printed: it was given up after the printer refused it");
    l.underWay = false;
}

void LedgerLost(PrintoutLedger& l, int number, const std::string& why) {
    l.neverPrinted.push_back("printout " + std::to_string(number) + " never printed: " + why);
}

int StatusAfterPrintouts(const PrintoutLedger& l, int status) {
    return status == 0 && !l.neverPrinted.empty() ? 1 : status;
}

int PrinterReady(Printer& p) {
    std::string why;
    int e = kDosOk;
    if (!p.dest.file.empty()) {
        e = FileCheck(p.dest.file, why);
    } else if (p.dest.command.empty() || !CommandExists(p.dest.command.front())) {
        why = PrinterDestinationProblem(p.dest);
        e = kDosDeviceUnavailable;
    }
    if (e) NoteTrouble(p, why);
    return e;
}

int PrinterWrite(Printer& p, std::string_view bytes) {
    if (p.job.fd < 0 || p.refused) {
        const int e = PrinterReady(p);
        p.refused = e != 0;
        if (e) {
            LedgerWrite(p.ledger, e);
            return e;
        }
    }
    const int e = PrintJobAppend(p.job, bytes);
    p.refused = e != 0;
    if (e) NoteTrouble(p, "cannot keep the printout: DOS error " + std::to_string(e));
    LedgerWrite(p.ledger, e);
    return e;
}

void PrinterCancel(Printer& p) {
    PrintJobDrop(p.job);
    LedgerCancel(p.ledger);
}

int PrinterHandOver(Printer& p, pid_t& started) {
    started = -1;
    if (p.job.fd < 0) return kDosOk;
    if (::ftruncate(p.job.fd, p.job.size) != 0) return DosErrorFromErrno(errno);  // drops a failed append's tail
    std::string why;
    if (!p.dest.file.empty()) {
        const int e = AppendJobToFile(p.dest.file, p.job, why);
        if (e) NoteTrouble(p, why);
        else PrintJobDrop(p.job);
        LedgerEnd(p.ledger, e);
        return e;
    }
    if (StartCommand(p.dest.command, p.job, started) != kDosOk) {
        NoteTrouble(p, CommandTrouble(CommandText(p.dest.command), "could not be started"));
        LedgerEnd(p.ledger, kDosDeviceUnavailable);
        return kDosDeviceUnavailable;
    }
    p.running.push_back({started, CommandText(p.dest.command), false, p.ledger.begun});
    return kDosOk;
}

std::optional<int> PrinterVerdict(Printer& p, pid_t pid) {
    const auto status = Reap(pid, false);
    if (!status) return std::nullopt;
    std::erase_if(p.running, [&](const RunningPrint& r) { return r.pid == pid; });
    std::string why;
    const int e = VerdictOfStatus(*status, why);
    if (e) NoteTrouble(p, CommandTrouble(CommandText(p.dest.command), why));
    else PrintJobDrop(p.job);
    LedgerEnd(p.ledger, e);
    return e;
}

void PrinterLetRun(Printer& p, pid_t pid) {
    for (auto& r : p.running)
        if (r.pid == pid) r.letRun = true;
    PrintJobDrop(p.job);
    LedgerEnd(p.ledger, kDosOk);
}

namespace {
// Collects the ended commands among those let run; `block` waits for each.
// One still in its grace is PrinterVerdict's to collect.
void CollectRunning(Printer& p, bool block) {
    std::erase_if(p.running, [&](const RunningPrint& r) {
        if (!r.letRun) return false;
        const auto status = Reap(r.pid, block);
        if (!status) return false;
        std::string why;
        if (VerdictOfStatus(*status, why) != kDosOk) {
            NoteTrouble(p, CommandTrouble(r.command, why) + " after the program went on; that printout is lost");
            LedgerLost(p.ledger, r.printout, "the print command " + why + " after the program went on");
        }
        return true;
    });
}
}  // namespace

void PrinterCollect(Printer& p) { CollectRunning(p, false); }

std::vector<std::string> PrinterFinish(Printer& p, bool wait) {
    PrinterCancel(p);
    CollectRunning(p, wait);
    std::vector<std::string> lines = p.troubles;
    lines.insert(lines.end(), p.ledger.neverPrinted.begin(), p.ledger.neverPrinted.end());
    for (const auto& r : p.running)
        lines.push_back("the print command " + ShellQuoted(r.command) + " (process " + std::to_string(r.pid) +
                        ") is still running; it is left to finish");
    return lines;
}

}  // namespace platform
