// The printer: its destination from the command line, jobs appended to a file
// whole or not at all, and commands that run on their own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "platform/dos_file.h"
#include "platform/printer.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

struct TempDir {
    fs::path path;
    TempDir() {
        char name[] = "/tmp/qr-printer-XXXXXX";
        if (!::mkdtemp(name)) throw std::runtime_error("mkdtemp");
        path = name;
    }
    ~TempDir() { fs::remove_all(path); }
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

Printer PrintingTo(std::vector<std::string> words) {
    Printer p;
    p.dest.command = std::move(words);
    return p;
}

Printer PrintingInto(const fs::path& file) {
    Printer p;
    p.dest.file = file.string();
    return p;
}

// A command that appends its standard input to `out` and one line per run to `runs`.
std::vector<std::string> Recorder(const TempDir& dir) {
    return {"sh", "-c", "cat >> \"$0\" && echo run >> \"$1\"", (dir.path / "out").string(),
            (dir.path / "runs").string()};
}

// Waits for the command to end without collecting it, then asks its verdict.
std::optional<int> VerdictAfterEnd(Printer& p, pid_t pid) {
    siginfo_t info{};
    ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
    return PrinterVerdict(p, pid);
}

// Hands the job over to a command and waits for its verdict.
int HandOverAndWait(Printer& p) {
    pid_t pid = -1;
    if (int e = PrinterHandOver(p, pid); e != 0 || pid < 0) return e;
    return VerdictAfterEnd(p, pid).value_or(-1);
}

TEST(PrinterDestination, CommandWordsAreSplitAsAShellSplitsThemWithNothingExpanded) {
    struct Case {
        const char* value;
        std::vector<std::string> command;
    };
    const Case cases[] = {
        {"|lp", {"lp"}},
        {"|lp -d  paper\t-o raw ", {"lp", "-d", "paper", "-o", "raw"}},
        {"|lp -t \"Weekly puzzles\"", {"lp", "-t", "Weekly puzzles"}},
        {"|lp -t 'Weekly  puzzles' x\\ y", {"lp", "-t", "Weekly  puzzles", "x y"}},
        {"|a b\"c d\"e'f g'", {"a", "bc def g"}},
        // Inside double quotes a backslash escapes only $ ` " and itself.
        {"|a \"x\\\"y\" \"x\\y\" \"\\$x\" \"\\\\\" 'x\\y'", {"a", "x\"y", "x\\y", "$x", "\\", "x\\y"}},
        {"|a '' \"\"", {"a", "", ""}},
        // Never a shell line, never expanded.
        {"|lp;rm x", {"lp;rm", "x"}},
        {"|echo $HOME ~ * `id` $(id)", {"echo", "$HOME", "~", "*", "`id`", "$(id)"}},
    };
    for (const auto& c : cases) {
        const auto d = ParsePrinterDestination(c.value);
        EXPECT_EQ(d.file, "") << c.value;
        EXPECT_EQ(d.command, c.command) << c.value;
    }
    EXPECT_EQ(ParsePrinterDestination("out 'x'.prn").file, "out 'x'.prn") << "a file name is taken as it stands";
    struct Bad {
        const char* value;
        const char* says;
    };
    const Bad bad[] = {{"", "needs"},
                       {"|", "needs a command"},
                       {"|  ", "needs a command"},
                       {"|lp -t \"Weekly puzzles", "double quote is never closed"},
                       {"|lp -t 'Weekly", "single quote is never closed"},
                       {"|lp \"it's\" 'say \"x\"' \"", "double quote is never closed"},
                       {"|lp x\\", "backslash ends"}};
    for (const auto& b : bad) {
        try {
            ParsePrinterDestination(b.value);
            ADD_FAILURE() << b.value << " was taken";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(b.says), std::string::npos) << b.value << ": " << e.what();
            EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos) << "one line";
        }
    }
}

TEST(PrinterDestination, OneThatCanNeverWorkIsNamedAtTheStart) {
    TempDir dir;
    fs::create_directory(dir.path / "sub");
    std::ofstream(dir.path / "old.prn") << "x";
    ASSERT_EQ(::mkfifo((dir.path / "fifo").c_str(), 0600), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string sockPath = (dir.path / "sock").string();
    std::strncpy(addr.sun_path, sockPath.c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

    auto file = [](const fs::path& p) {
        PrinterDestination d;
        d.file = p.string();
        return d;
    };
    auto command = [](std::vector<std::string> words) {
        PrinterDestination d;
        d.command = std::move(words);
        return d;
    };
    struct Case {
        PrinterDestination dest;
        std::string says;  // empty: it may work
    };
    const Case cases[] = {
        {file(dir.path / "new.prn"), ""},
        {file(dir.path / "old.prn"), ""},
        {file("/dev/null"), ""},
        {file(dir.path / "missing" / "out.prn"), "no directory " + (dir.path / "missing").string()},
        {file(dir.path / "sub"), "it is a directory"},
        {file(dir.path / "fifo"), "not a regular file"},
        {file(dir.path / "sock"), "not a regular file"},
        {command({"sh"}), ""},
        {command({"/bin/sh", "-c", "true"}), ""},
        {command({"qr-no-such-printer-command"}), "cannot print through 'qr-no-such-printer-command': command not found"},
        {command({(dir.path / "old.prn").string()}), "command not found"},  // not executable
        {command({"/nonexistent/lp"}), "command not found"},
    };
    for (const auto& c : cases) {
        const std::string what = c.dest.file.empty() ? c.dest.command.front() : c.dest.file;
        const std::string problem = PrinterDestinationProblem(c.dest);
        if (c.says.empty()) {
            EXPECT_EQ(problem, "") << what;
        } else {
            EXPECT_NE(problem.find(c.says), std::string::npos) << what << ": " << problem;
            EXPECT_NE(problem.find(what), std::string::npos) << "names it: " << problem;
        }
    }
    ::close(sock);
    EXPECT_FALSE(fs::exists(dir.path / "new.prn")) << "nothing is made by the check";
}

TEST(PrintJob, AFileGetsEachJobWholeWhenItIsHandedOver) {
    TempDir dir;
    Printer p = PrintingInto(dir.path / "out.prn");
    std::ofstream(p.dest.file) << "before\r\n";
    pid_t pid = 0;
    EXPECT_EQ(PrinterReady(p), 0);
    EXPECT_EQ(PrinterWrite(p, "LINE 1\r\n"), 0);
    EXPECT_EQ(PrinterWrite(p, std::string("\0\xFF\f", 3)), 0);
    EXPECT_EQ(ReadFile(p.dest.file), "before\r\n") << "nothing before the hand-over";
    EXPECT_EQ(PrinterHandOver(p, pid), 0);
    EXPECT_EQ(pid, -1) << "a file is written at once";
    EXPECT_EQ(p.job.fd, -1);
    EXPECT_EQ(PrinterWrite(p, "LINE 2\r\n"), 0);
    EXPECT_EQ(PrinterHandOver(p, pid), 0);
    EXPECT_EQ(ReadFile(p.dest.file), std::string("before\r\nLINE 1\r\n\0\xFF\fLINE 2\r\n", 27))
        << "appended, never replaced";
    EXPECT_EQ(PrinterHandOver(p, pid), 0) << "no job: nothing to do";
    EXPECT_TRUE(p.troubles.empty());

    // A file that cannot be written refuses; the job waits whole for a second try,
    // and the reason is kept for the end.
    p.dest.file = (dir.path / "later" / "out.prn").string();
    EXPECT_EQ(PrinterReady(p), DosErrorFromErrno(ENOENT));
    EXPECT_EQ(PrinterWrite(p, "kept\r\n"), DosErrorFromErrno(ENOENT));
    fs::create_directory(dir.path / "later");
    EXPECT_EQ(PrinterWrite(p, "kept\r\n"), 0);
    fs::remove(dir.path / "later");
    EXPECT_EQ(PrinterHandOver(p, pid), DosErrorFromErrno(ENOENT));
    fs::create_directory(dir.path / "later");
    EXPECT_EQ(PrinterHandOver(p, pid), 0);
    EXPECT_EQ(ReadFile(p.dest.file), "kept\r\n");
    const std::string where = "cannot print into '" + p.dest.file + "': ";
    const std::vector<std::string> told = {where + "no directory " + (dir.path / "later").string(),
                                           where + "No such file or directory"};
    EXPECT_EQ(p.troubles, told) << "each reason told once, in order";
}

// A FIFO or socket put where the print file was to be made: refused at once,
// reader or none, and never opened in a way that waits.
TEST(PrintJob, APrintFileThatIsNoFileIsRefusedWithoutWaiting) {
    TempDir dir;
    Printer p = PrintingInto(dir.path / "out.prn");
    ASSERT_EQ(::mkfifo(p.dest.file.c_str(), 0600), 0);
    ASSERT_EQ(PrintJobAppend(p.job, "page\r\n"), 0);
    pid_t pid = 0;
    EXPECT_EQ(PrinterReady(p), kDosDeviceUnavailable) << "no reader";
    EXPECT_EQ(PrinterHandOver(p, pid), kDosDeviceUnavailable);
    const int reader = ::open(p.dest.file.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(PrinterReady(p), kDosDeviceUnavailable) << "a reader";
    EXPECT_EQ(PrinterHandOver(p, pid), kDosDeviceUnavailable);
    char buf[16];
    EXPECT_LE(::read(reader, buf, sizeof buf), 0) << "nothing was written into it";
    ::close(reader);
    EXPECT_EQ(p.troubles.back(), "cannot print into '" + p.dest.file + "': not a regular file");
    EXPECT_GE(p.job.fd, 0) << "the job is kept for another try";
}

// The file-size limit stops the write part-way: the file goes back to what it
// was, and the retry, under a larger limit, prints the job once.
TEST(PrintJob, AFileWriteThatFailsPartWayLeavesTheFileAsItWas) {
    TempDir dir;
    Printer p = PrintingInto(dir.path / "out.prn");
    std::ofstream(p.dest.file) << "earlier job\r\n";
    const std::string page(3000, 'x');
    ASSERT_EQ(PrinterWrite(p, page), 0);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    auto* oldAction = ::signal(SIGXFSZ, SIG_IGN);  // as the programs do: the write fails with EFBIG
    rlimit small = old;
    small.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    pid_t pid = 0;
    const int refused = PrinterHandOver(p, pid);
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldAction);
    EXPECT_EQ(refused, kDosDiskFull);
    EXPECT_EQ(ReadFile(p.dest.file), "earlier job\r\n") << "the part written was taken back";
    EXPECT_EQ(PrinterHandOver(p, pid), 0);
    EXPECT_EQ(ReadFile(p.dest.file), "earlier job\r\n" + page) << "the retry printed the job once";
}

TEST(PrintJob, ACommandRunsOncePerJobWithTheWholeJobOnItsInput) {
    TempDir dir;
    Printer p = PrintingTo(Recorder(dir));
    EXPECT_EQ(PrinterReady(p), 0);
    const std::string big(4 << 20, 'x');  // more than any pipe holds
    for (int line = 0; line < 3; ++line) EXPECT_EQ(PrinterWrite(p, "line\r\n"), 0);
    EXPECT_EQ(PrinterWrite(p, big), 0);
    EXPECT_EQ(PrinterWrite(p, "\f"), 0);
    EXPECT_EQ(HandOverAndWait(p), 0);
    EXPECT_EQ(p.job.fd, -1);
    EXPECT_EQ(ReadFile(dir.path / "out"), "line\r\nline\r\nline\r\n" + big + "\f");
    EXPECT_EQ(ReadFile(dir.path / "runs"), "run\n");
}

TEST(PrintJob, ACommandThatFailsOrIsMissingRefusesAndTheJobStaysWhole) {
    TempDir dir;
    Printer p;
    ASSERT_EQ(PrintJobAppend(p.job, "page 1\r\n\f"), 0);
    struct Case {
        std::vector<std::string> command;
        int ready, handOver;
        const char* trouble;
    };
    const Case cases[] = {
        {{"false"}, 0, kPrinterRefused, "the print command 'false' exited with status 1"},
        {{"sh", "-c", "kill -9 $$"}, 0, kPrinterRefused, "ended by signal Killed"},
        {{"sh", "-c", "exit 127"}, 0, kDosDeviceUnavailable, "exited with status 127"},
        {{"qr-no-such-printer-command"}, kDosDeviceUnavailable, kDosDeviceUnavailable, "could not be started"},
        // One program name, never a shell line.
        {{"true; echo hacked"}, kDosDeviceUnavailable, kDosDeviceUnavailable, "could not be started"},
        {{"/nonexistent/lp"}, kDosDeviceUnavailable, kDosDeviceUnavailable, "could not be started"},
        // Exit status 0 took the job, even from a command that read none of it.
        {{"true"}, 0, 0, nullptr},
    };
    for (const auto& c : cases) {
        p.dest.command = c.command;
        EXPECT_EQ(PrinterReady(p), c.ready) << c.command.front();
        EXPECT_EQ(HandOverAndWait(p), c.handOver) << c.command.front();
        if (c.trouble) {
            EXPECT_NE(p.troubles.back().find(c.trouble), std::string::npos) << p.troubles.back();
        } else {
            EXPECT_EQ(p.job.fd, -1);
            ASSERT_EQ(PrintJobAppend(p.job, "page 1\r\n\f"), 0);
        }
    }
    p.dest.command = Recorder(dir);
    EXPECT_EQ(HandOverAndWait(p), 0);
    EXPECT_EQ(ReadFile(dir.path / "out"), "page 1\r\n\f") << "the refused job was kept whole";
    EXPECT_EQ(p.ledger.neverPrinted, std::vector<std::string>{}) << "every refusal was told when it happened";
}

// A command still running when the program goes on has taken the job: it runs
// in a group of its own, is collected later without waiting, and a failure then
// is a lost job, told at the end, as is a command still running then.
TEST(PrintJob, ACommandLeftRunningIsCollectedLaterWithoutWaiting) {
    TempDir dir;
    const std::string gate = (dir.path / "gate").string();
    ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
    const int gateFd = ::open(gate.c_str(), O_RDWR);  // holds the FIFO open: nothing waits on it
    ASSERT_GE(gateFd, 0);
    for (const int exitStatus : {0, 3}) {
        Printer p = PrintingTo({"sh", "-c", "read line < \"$0\"; exit $1", gate, std::to_string(exitStatus)});
        ASSERT_EQ(PrinterWrite(p, "page\r\n"), 0);
        pid_t pid = -1;
        ASSERT_EQ(PrinterHandOver(p, pid), 0);
        ASSERT_GT(pid, 0);
        EXPECT_EQ(::getpgid(pid), pid) << "a process group of its own";
        EXPECT_EQ(PrinterVerdict(p, pid), std::nullopt) << "still running";
        PrinterLetRun(p, pid);
        EXPECT_EQ(p.job.fd, -1) << "the job counts as handed over";
        PrinterCollect(p);
        ASSERT_EQ(p.running.size(), 1U);
        const auto lines = PrinterFinish(p, false);
        ASSERT_EQ(lines.size(), 1U);
        EXPECT_NE(lines[0].find("(process " + std::to_string(pid) + ") is still running; it is left to finish"),
                  std::string::npos)
            << lines[0];

        ASSERT_EQ(::write(gateFd, "go\n", 3), 3);
        siginfo_t info{};
        ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
        PrinterCollect(p);
        EXPECT_TRUE(p.running.empty());
        EXPECT_EQ(p.ledger.neverPrinted.size(), exitStatus != 0 ? 1U : 0U);
        const auto after = PrinterFinish(p, false);
        if (exitStatus == 0) {
            EXPECT_TRUE(after.empty());
        } else {
            ASSERT_EQ(after.size(), 2U);
            EXPECT_NE(after[0].find("exited with status 3 after the program went on; that printout is lost"),
                      std::string::npos)
                << after[0];
            EXPECT_EQ(after[1], "printout 1 never printed: the print command exited with status 3 after the "
                                "program went on");
        }
    }

    // Asked to wait at the end, the program waits for the command's end.
    Printer p = PrintingTo({"sh", "-c", "read line < \"$0\"; exit 4", gate});
    ASSERT_EQ(PrinterWrite(p, "page\r\n"), 0);
    pid_t pid = -1;
    ASSERT_EQ(PrinterHandOver(p, pid), 0);
    PrinterLetRun(p, pid);
    ASSERT_EQ(::write(gateFd, "go\n", 3), 3);
    const auto lines = PrinterFinish(p, true);
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_NE(lines[0].find("exited with status 4"), std::string::npos) << lines[0];
    EXPECT_EQ(StatusAfterPrintouts(p.ledger, 0), 1);
    ::close(gateFd);
}

// Two programs printing into one file take turns, a job each: while one takes a
// failed job back (cut short by its file-size limit), the other's jobs, appended
// before or after, all stay. The other program waits for a turn held too long
// (a printing program stopped) only so long, then refuses its job, whole.
TEST(PrintFile, TwoProgramsTakeTurnsSoATakenBackJobCutsOffNothingElse) {
    TempDir dir;
    const std::string path = (dir.path / "out.prn").string();
    constexpr int kSmallJobs = 400, kFailedJobs = 60;
    const pid_t small = ::fork();
    ASSERT_GE(small, 0);
    if (small == 0) {
        std::string why;
        for (int i = 0; i < kSmallJobs; ++i)
            if (AppendToPrintFile(path, "small job " + std::to_string(i) + "\r\n", why) != 0) std::_Exit(1);
        std::_Exit(0);
    }
    const pid_t big = ::fork();
    ASSERT_GE(big, 0);
    if (big == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{256 * 1024, 256 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const std::string job(1024 * 1024, 'B');
        std::string why;
        for (int i = 0; i < kFailedJobs; ++i)
            if (AppendToPrintFile(path, job, why) == 0) std::_Exit(1);
        std::_Exit(0);
    }
    for (const pid_t pid : {small, big}) {
        int status = -1;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << (pid == small ? "small jobs" : "big jobs");
    }
    std::string want;
    for (int i = 0; i < kSmallJobs; ++i) want += "small job " + std::to_string(i) + "\r\n";
    EXPECT_EQ(ReadFile(path), want) << "every small job whole and in order, nothing of the big ones";

    // A turn held by another program: the job waits, then is refused and the file left alone.
    const int holder = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    std::string why;
    EXPECT_EQ(AppendToPrintFile(path, "late\r\n", why), kDosDeviceUnavailable);
    EXPECT_EQ(why, "cannot print into " + path + ": another program is printing into it");
    EXPECT_EQ(ReadFile(path), want);
    ::close(holder);
    EXPECT_EQ(AppendToPrintFile(path, "late\r\n", why), 0);
    EXPECT_EQ(ReadFile(path), want + "late\r\n");
}

// A printout that never printed makes the status 1 and is named; given up before
// any refusal (Esc while printing) or printed after a refusal and a retry, none is.
TEST(PrintoutLedger, APrintoutGivenUpAfterARefusalNeverPrinted) {
    enum Step { Write, WriteRefused, End, EndRefused, Cancel };
    const struct {
        const char* what;
        std::vector<Step> steps;
        std::vector<std::string> neverPrinted;
    } cases[] = {
        {"printed", {Write, End}, {}},
        {"refused, tried again, printed", {Write, EndRefused, End}, {}},
        {"given up before any refusal", {Write, Cancel}, {}},
        {"refused at the hand-over, given up",
         {Write, EndRefused, Cancel},
         {"printout 1 never printed: it was given up after the printer refused it"}},
        {"the first write refused, given up",
         {WriteRefused, Cancel},
         {"printout 1 never printed: it was given up after the printer refused it"}},
        {"the second of three given up",
         {Write, End, Write, WriteRefused, Cancel, Write, End},
         {"printout 2 never printed: it was given up after the printer refused it"}},
    };
    for (const auto& c : cases) {
        PrintoutLedger l;
        for (const Step s : c.steps) {
            switch (s) {
                case Write: LedgerWrite(l, 0); break;
                case WriteRefused: LedgerWrite(l, kPrinterRefused); break;
                case End: LedgerEnd(l, 0); break;
                case EndRefused: LedgerEnd(l, kPrinterRefused); break;
                case Cancel: LedgerCancel(l); break;
            }
        }
        EXPECT_EQ(l.neverPrinted, c.neverPrinted) << c.what;
        EXPECT_EQ(StatusAfterPrintouts(l, 0), c.neverPrinted.empty() ? 0 : 1) << c.what;
        EXPECT_EQ(StatusAfterPrintouts(l, 2), 2) << c.what << ": a failure of its own keeps its status";
    }
}

}  // namespace
}  // namespace platform
