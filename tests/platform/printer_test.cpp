// The printer destination: jobs appended to a file or given to a command, whole.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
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

PrinterDestination Command(std::vector<std::string> words) {
    PrinterDestination d;
    d.command = std::move(words);
    return d;
}

// A command that appends its standard input to `out` and one line per run to `runs`.
PrinterDestination Recorder(const TempDir& dir) {
    return Command({"sh", "-c", "cat >> \"$0\" && echo run >> \"$1\"", (dir.path / "out").string(),
                    (dir.path / "runs").string()});
}

TEST(PrinterDestination, ParsedFromTheOption) {
    struct Case {
        const char* value;
        std::string file;
        std::vector<std::string> command;
    };
    const Case cases[] = {
        {"out.prn", "out.prn", {"lp"}},
        {"|lp", "", {"lp"}},
        {"|lp -d  paper\t-o raw ", "", {"lp", "-d", "paper", "-o", "raw"}},
        {"|lp;rm x", "", {"lp;rm", "x"}},  // words, not a shell line
    };
    for (const auto& c : cases) {
        auto d = ParsePrinterDestination(c.value);
        EXPECT_EQ(d.file, c.file) << c.value;
        if (c.file.empty()) {
            EXPECT_EQ(d.command, c.command) << c.value;
        }
    }
    for (const char* bad : {"", "|", "|  "}) EXPECT_THROW(ParsePrinterDestination(bad), std::invalid_argument) << bad;
}

TEST(PrintJob, AFileGetsEachJobWholeWhenItIsHandedOver) {
    TempDir dir;
    PrinterDestination d;
    d.file = (dir.path / "out.prn").string();
    PrintJob job;
    EXPECT_EQ(PrinterReady(d), 0);
    EXPECT_EQ(PrintJobAppend(job, "LINE 1\r\n"), 0);
    EXPECT_EQ(PrintJobAppend(job, std::string("\0\xFF\f", 3)), 0);
    EXPECT_EQ(ReadFile(d.file), "") << "nothing before the hand-over";
    EXPECT_EQ(PrintJobHandOver(d, job), 0);
    EXPECT_EQ(job.fd, -1);
    EXPECT_EQ(PrintJobAppend(job, "LINE 2\r\n"), 0);
    EXPECT_EQ(PrintJobHandOver(d, job), 0);
    EXPECT_EQ(ReadFile(d.file), std::string("LINE 1\r\n\0\xFF\fLINE 2\r\n", 19)) << "appended, never replaced";
    EXPECT_EQ(PrintJobHandOver(d, job), 0) << "no job: nothing to do";

    // A file that cannot be written refuses; the job waits whole for a second try.
    d.file = (dir.path / "later" / "out.prn").string();
    EXPECT_EQ(PrinterReady(d), DosErrorFromErrno(ENOENT));
    EXPECT_EQ(PrintJobAppend(job, "kept\r\n"), 0);
    EXPECT_EQ(PrintJobHandOver(d, job), DosErrorFromErrno(ENOENT));
    fs::create_directory(dir.path / "later");
    EXPECT_EQ(PrintJobHandOver(d, job), 0);
    EXPECT_EQ(ReadFile(d.file), "kept\r\n");
}

TEST(PrintJob, ACommandRunsOncePerJobWithTheWholeJobOnItsInput) {
    TempDir dir;
    const auto recorder = Recorder(dir);
    EXPECT_EQ(PrinterReady(recorder), 0);
    PrintJob job;
    const std::string big(4 << 20, 'x');  // more than any pipe holds
    for (int line = 0; line < 3; ++line) EXPECT_EQ(PrintJobAppend(job, "line\r\n"), 0);
    EXPECT_EQ(PrintJobAppend(job, big), 0);
    EXPECT_EQ(PrintJobAppend(job, "\f"), 0);
    EXPECT_EQ(PrintJobHandOver(recorder, job), 0);
    EXPECT_EQ(ReadFile(dir.path / "out"), "line\r\nline\r\nline\r\n" + big + "\f");
    EXPECT_EQ(ReadFile(dir.path / "runs"), "run\n");
}

TEST(PrintJob, ACommandThatFailsOrIsMissingRefusesAndTheJobStaysWhole) {
    TempDir dir;
    PrintJob job;
    ASSERT_EQ(PrintJobAppend(job, "page 1\r\n\f"), 0);
    struct Case {
        std::vector<std::string> command;
        int ready, handOver;
    };
    const Case cases[] = {
        {{"false"}, 0, kPrinterRefused},
        {{"sh", "-c", "kill -9 $$"}, 0, kPrinterRefused},
        {{"qr-no-such-printer-command"}, kDosDeviceUnavailable, kDosDeviceUnavailable},
        // One program name, never a shell line.
        {{"true; echo hacked"}, kDosDeviceUnavailable, kDosDeviceUnavailable},
        {{"/nonexistent/lp"}, kDosDeviceUnavailable, kDosDeviceUnavailable},
        // Exit status 0 took the job, even from a command that read none of it.
        {{"true"}, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PrinterReady(Command(c.command)), c.ready) << c.command.front();
        EXPECT_EQ(PrintJobHandOver(Command(c.command), job), c.handOver) << c.command.front();
        if (c.handOver == 0) {
            ASSERT_EQ(PrintJobAppend(job, "page 1\r\n\f"), 0);
        }
    }
    EXPECT_EQ(PrintJobHandOver(Recorder(dir), job), 0);
    EXPECT_EQ(ReadFile(dir.path / "out"), "page 1\r\n\f") << "the refused job was kept whole";
}

TEST(PrintJob, ADroppedJobPrintsNothing) {
    TempDir dir;
    PrintJob job;
    ASSERT_EQ(PrintJobAppend(job, "never"), 0);
    PrintJobDrop(job);
    EXPECT_EQ(PrintJobHandOver(Recorder(dir), job), 0);
    EXPECT_FALSE(fs::exists(dir.path / "runs"));
}

}  // namespace
}  // namespace platform
