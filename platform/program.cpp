#include "platform/program.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>

#include "platform/command_line.h"
#include "platform/headless_host.h"
#include "platform/kept_files.h"
#include "platform/play_dir.h"
#include "platform/printer.h"
#include "platform/shell_quote.h"
#ifdef __EMSCRIPTEN__
#include "platform/web_host.h"
#else
#include "platform/terminal_host.h"
#endif

namespace platform {
namespace {

// A write that meets a closed pipe or the file-size limit (`ulimit -f`) fails
// with EPIPE or EFBIG and is reported like any failed write ("Disk Full" for a
// SAVE), instead of ending the program with the terminal raw. Child processes
// (the print command) start with the default actions again.
constexpr int kWriteFailureSignals[] = {SIGPIPE, SIGXFSZ};

struct Options {
    std::optional<std::string> headless, dump, tones, record, puzzle;
    std::optional<PrinterDestination> printer;
    bool mono = false, playDir = false, printerWait = false;
    ProgramArgs args;
    // Where the game keeps the puzzle in progress; the viewer keeps nothing.
    std::string keepDirectory;
};

// Which programs take an option.
enum class Need { All, Columns, StarterFiles, RecordsKeys, ChecksPuzzle, Title };

bool Offered(Need need, const ProgramInfo& info) {
    switch (need) {
        case Need::All: return true;
        case Need::Columns: return info.takesColumns;
        case Need::StarterFiles: return !info.starterFiles.empty();
        case Need::RecordsKeys: return info.recordsKeys;
        case Need::ChecksPuzzle: return info.checkPuzzle != nullptr;
        case Need::Title: return info.opensOnTitle;
    }
    return false;
}

struct ProgramOption {
    OptionSpec spec;
    Need need;
    void (*take)(Options& o, const std::string& value);  // throws UsageError for a bad value
};

// The value of an option that names a file: an empty one names none.
std::string FileName(std::string_view option, const std::string& value) {
    if (value.empty()) throw UsageError{"option " + ShellQuoted("--" + std::string(option)) + " needs a file name, not ''"};
    return value;
}

// Every option of the programs that run on a host, in the order the help lists them.
constexpr ProgramOption kProgramOptions[] = {
#ifndef __EMSCRIPTEN__
    // A web page is its programs' only host and has no printer of its own: these
    // are left out of its download.
    {{"headless", 0, "SCRIPT", "run without a terminal, keys from SCRIPT ('-' for standard input)"}, Need::All,
     [](Options& o, const std::string& v) { o.headless = FileName("headless", v); }},
    {{"dump", 0, "FILE", "headless: write screen dumps to FILE (default standard output)"}, Need::All,
     [](Options& o, const std::string& v) { o.dump = FileName("dump", v); }},
    {{"tones", 0, "FILE", "headless: log every tone to FILE"}, Need::All,
     [](Options& o, const std::string& v) { o.tones = FileName("tones", v); }},
    {{"printer", 0, "DEST",
      "where printouts go: a FILE to append each printout to, or '|COMMAND ARGS' to give each "
      "printout to COMMAND on its standard input (its words split as a shell splits them, quotes "
      "kept, nothing expanded, no shell run); default '|lp'"},
     Need::All,
     [](Options& o, const std::string& v) {
         try {
             o.printer = ParsePrinterDestination(v);
         } catch (const std::invalid_argument& e) {
             throw UsageError{e.what()};
         }
     }},
    {{"printer-wait", 0, "", "at the end, wait for print commands still running (else they are left to finish on their own)"},
     Need::All, [](Options& o, const std::string&) { o.printerWait = true; }},
#endif
    {{"mono", 0, "", "draw as a monochrome display"}, Need::All, [](Options& o, const std::string&) { o.mono = true; }},
    {{"record", 0, "FILE", "append every key you play to FILE, as a demo script"}, Need::RecordsKeys,
     [](Options& o, const std::string& v) { o.record = FileName("record", v); }},
    {{"puzzle", 0, "LINK",
      "start in solve mode on the puzzle a shared link holds (the whole link, or the code after #puzzle=)"},
     Need::ChecksPuzzle, [](Options& o, const std::string& v) { o.puzzle = v; }},
    {{"no-title", 0, "", "start in compose mode, without the title screen and its animation"}, Need::Title,
     [](Options& o, const std::string&) { o.args.noTitle = true; }},
    {{"columns", 0, "40|80",
      "choose the 40- or 80-column layout, whatever the terminal's width (without it the layout "
      "follows the terminal)"},
     Need::Columns,
     [](Options& o, const std::string& v) {
         if (v != "40" && v != "80") throw UsageError{"--columns takes 40 or 80, not " + ShellQuoted(v)};
         o.args.columns = v == "40" ? 40 : 80;
     }},
    {{"play-dir", 0, "",
      "start in your play directory (named below), made on first run with a copy of the starter puzzles"},
     Need::StarterFiles, [](Options& o, const std::string&) { o.playDir = true; }},
    {kHelpOption, Need::All, nullptr},
    {kVersionOption, Need::All, nullptr},
};

std::vector<const ProgramOption*> OptionsOf(const ProgramInfo& info) {
    std::vector<const ProgramOption*> options;
    for (const ProgramOption& o : kProgramOptions)
        if (Offered(o.need, info)) options.push_back(&o);
    return options;
}

std::vector<OptionSpec> Specs(const std::vector<const ProgramOption*>& options) {
    std::vector<OptionSpec> specs;
    specs.reserve(options.size());
    for (const ProgramOption* o : options) specs.push_back(o->spec);
    return specs;
}

[[maybe_unused]] std::string Usage(const ProgramInfo& info) {
    std::string text = UsageText(info.name, info.operands, info.summary, Specs(OptionsOf(info)));
    if (!info.starterFiles.empty()) {
        const std::string dir = PlayDirectory();
        text += "\nPlay directory: " + (dir.empty() ? std::string("none, since HOME is not set") : dir) + "\nStarter puzzles:";
        for (std::string_view name : info.starterFiles) text += " " + std::string(name);
        text += "\nA puzzle file that the current directory does not hold is looked for in the\n"
                "play directory, which asking for a starter file makes.\n";
    }
    return text;
}

// The options of the command line taken into `o`. Throws UsageError.
void Parse(const CommandLine& line, const ProgramInfo& info, Options& o) {
    const auto options = OptionsOf(info);
    for (const GivenOption& given : line.options)
        for (const ProgramOption* p : options)
            if (p->spec.name == given.name && p->take) p->take(o, given.value);
    o.args.operands = line.operands;
    if (o.printer && o.headless && o.printer->file.empty())
        throw UsageError{"a headless run prints into a file: --printer FILE"};
    CheckOperands(line, info.operands);
#ifndef __EMSCRIPTEN__
    // A destination that can never take a printout is a mistake on the command
    // line, told now rather than at the first printout.
    if (o.printer) {
        if (std::string problem = PrinterDestinationProblem(*o.printer); !problem.empty()) throw UsageError{problem};
    }
#endif
    // A link that holds no puzzle is told before the screen is taken.
    if (o.puzzle) {
        if (std::string problem = info.checkPuzzle(*o.puzzle); !problem.empty())
            throw UsageError{"--puzzle: " + problem};
        o.args.puzzle = *o.puzzle;
    }
}

#ifndef __EMSCRIPTEN__
std::string ReadScript(const std::string& path) {
    std::FILE* in = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
    if (!in) throw FatalError{"cannot read " + ShellQuoted(path) + ": " + std::strerror(errno)};
    std::string text;
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) text.append(chunk, n);
    if (in != stdin) std::fclose(in);
    return text;
}

void WriteOutput(const std::optional<std::string>& path, const std::string& text, bool toStdout) {
    if (path) {
        std::FILE* out = std::fopen(path->c_str(), "wb");
        if (!out) throw FatalError{"cannot write " + ShellQuoted(*path) + ": " + std::strerror(errno)};
        const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
        const int err = errno;
        if (std::fclose(out) != 0 || !written)
            throw FatalError{"cannot write " + ShellQuoted(*path) + ": " + std::strerror(written ? errno : err)};
    } else if (toStdout) {
        // Dumps lost to a full disk or a closed descriptor fail the run.
        errno = 0;
        const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
        if (std::fflush(stdout) != 0 || !written || std::ferror(stdout))
            throw FatalError{std::string("cannot write to standard output") + (errno ? ": " : "") +
                             (errno ? std::strerror(errno) : "")};
    }
}
#endif

// The files a headless run writes at its end, tried before it starts: a name
// that cannot be written is told at once, as a recording's is.
std::string OutputProblem(const std::optional<std::string>& path) {
    if (!path) return {};
    // O_NONBLOCK: a FIFO without a reader fails at once instead of waiting for one.
    const int fd = ::open(path->c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return "cannot write " + ShellQuoted(*path) + ": " + (errno == ENXIO ? "nobody reads it" : std::strerror(errno));
    ::close(fd);
    return {};
}

// Paths on the command line name files where the command was typed, also once
// the program has moved into the play directory.
void KeepPathsWhereTyped(Options& o) {
    const std::string here = std::filesystem::current_path().string();
    auto anchor = [&](std::string& path) {
        if (!path.empty() && path.front() != '/' && path != "-") path = here + "/" + path;
    };
    for (auto* path : {&o.headless, &o.dump, &o.tones})
        if (*path) anchor(**path);
    if (!o.printer) return;
    if (!o.printer->file.empty()) anchor(o.printer->file);
    // A command named with a "/" is a path too; a bare name is looked up on PATH.
    else if (o.printer->command.front().find('/') != std::string::npos) anchor(o.printer->command.front());
}

void MoveToPlayDirectory(const ProgramInfo& info, Options& o) {
    if (std::string problem = PlayDirectoryProblem(); !problem.empty()) throw FatalError{problem};
    KeepPathsWhereTyped(o);
    std::string notice;
    if (std::string error = EnterPlayDirectory(PlayDirectory(), info.starterFiles, notice); !error.empty())
        throw FatalError{error};
    // Said before the terminal is taken, so it stands on the screen the game gives back.
    if (!notice.empty()) WriteStandardError(std::string(info.name) + ": " + notice + "\n");
}

#ifndef __EMSCRIPTEN__
// The printouts that never printed, one line each on standard error, and the
// status they make: the rule every host keeps.
int TellNeverPrinted(const PrintoutLedger& ledger, std::string_view name, int status) {
    for (const std::string& line : ledger.neverPrinted) WriteStandardError(std::string(name) + ": " + line + "\n");
    return StatusAfterPrintouts(ledger, status);
}

// A run without a terminal, keys from a script (tests, --headless).
int RunHeadless(const Options& o, const ProgramInfo& info,
                const std::function<int(Host&, const ProgramArgs&)>& body) {
    HeadlessOptions ho;
    ho.monochrome = o.mono;
    ho.keepDirectory = o.keepDirectory;
    if (o.args.columns) ho.nativeColumns = o.args.columns;
    HeadlessHost host(ReadScript(*o.headless), ho);
    host.starterFiles = info.starterFiles;
    int status = 0;
    try {
        status = body(host, o.args);
    } catch (const ScriptEnded&) {
        status = 0;
    }
    host.Dump();
    WriteOutput(o.dump, host.Dumps(), true);
    // A screen that did not meet the script's expect lines fails the run, each said.
    for (const std::string& failure : host.ExpectFailures()) WriteStandardError(std::string(info.name) + ": " + failure + "\n");
    if (!host.ExpectFailures().empty() && status == 0) status = 1;
    WriteOutput(o.tones, host.Tones(), false);
    // A script that ran out at "Check Printer" stopped the run there: it gave nothing up.
    PrintoutLedger& ledger = host.Printouts();
    if (o.printer) {
        std::string why;
        if (AppendToPrintFile(o.printer->file, host.Printed(), why) != 0)
            ledger.neverPrinted.push_back(
                (host.PrintJobs() == 1 ? std::string("the printout")
                                       : "the " + std::to_string(host.PrintJobs()) + " printouts") +
                " of this run never printed: " + why);
    }
    return TellNeverPrinted(ledger, info.name, status);
}
#endif

// What became of the printouts that the screen could not tell: the troubles met,
// and print commands still running, waited for when asked (the terminal is
// ours again, so Ctrl+C ends the wait). A printout lost after the program went
// on makes the run a failure.
[[maybe_unused]] int TellPrinterEnd(Printer& printer, bool wait, std::string_view name, int status) {
    const std::string program(name);
    if (wait && !printer.running.empty())
        WriteStandardError(program + ": waiting for " + std::to_string(printer.running.size()) +
                           " print command(s) to finish\n");
    for (const std::string& line : PrinterFinish(printer, wait)) {
        std::string told = program;
        told += ": ";
        told += line;
        told += '\n';
        WriteStandardError(told);
    }
    return StatusAfterPrintouts(printer.ledger, status);
}

int RunBody(Options& o, const ProgramInfo& info, const std::function<int(Host&, const ProgramArgs&)>& body) {
    try {
#ifdef __EMSCRIPTEN__
        // A page has no user whose file mask it could take; its runtime's own
        // default masks every permission away.
        ::umask(022);
#endif
        if (info.keepsProgress) o.keepDirectory = KeptDirectory();
        if (o.playDir) MoveToPlayDirectory(info, o);
#ifdef __EMSCRIPTEN__
        // The page's own switch says monochrome, while the program runs too.
        WebOptions wo;
        if (o.args.columns) wo.nativeColumns = o.args.columns;
        wo.keepDirectory = o.keepDirectory;
        return body(*MakeWebHost(wo), o.args);
#else
        if (o.headless) return RunHeadless(o, info, body);
        TerminalOptions to;
        to.forceMonochrome = o.mono;
        to.programName = info.name;
        to.keepDirectory = o.keepDirectory;
        if (o.printer) to.printer->dest = *o.printer;
        int status = 0;
        {
            auto host = MakeTerminalHost(to);
            host->starterFiles = info.starterFiles;
            status = body(*host, o.args);
        }  // the terminal is given back here, before anything is told
        return TellPrinterEnd(*to.printer, o.printerWait, info.name, status);
#endif
    } catch (const FatalError& e) {
        WriteStandardError(std::string(info.name) + ": " + e.message + "\n");
        return 1;
    } catch (const std::invalid_argument& e) {
        WriteStandardError(std::string(info.name) + ": " + e.what() + "\n");
        return 2;
    } catch (const std::exception& e) {
        WriteStandardError(std::string(info.name) + ": " + e.what() + "\n");
        return 1;
    }
}

}  // namespace

int RunProgram(int argc, char** argv, const ProgramInfo& info,
               const std::function<int(Host&, const ProgramArgs&)>& body) {
    Options o;
    try {
        const CommandLine line = ParseCommandLine(argc, argv, Specs(OptionsOf(info)));
#ifndef __EMSCRIPTEN__
        // A web page starts its programs with arguments of its own: no help or
        // version to answer, and their texts stay out of its download.
        if (auto answered = AnswerHelpOrVersion(line, info.name, info.version, [&] { return Usage(info); }))
            return *answered;
#endif
        Parse(line, info, o);
    } catch (const UsageError& e) {
        return TellUsageError(info.name, e.problem);
    }
    for (int sig : kWriteFailureSignals) ::signal(sig, SIG_IGN);
    // Files that cannot be written are told before anything else happens, before
    // the terminal is taken: a failure (status 1), as a file of any program is.
    const auto cannot = [&](const std::string& problem) {
        WriteStandardError(std::string(info.name) + ": " + problem + "\n");
        return kStatusFailure;
    };
    if (o.record) {
        o.args.record = std::make_shared<KeyRecord>();
        if (std::string error = OpenKeyRecord(*o.record, *o.args.record); !error.empty()) return cannot(error);
    }
    if (o.headless) {
        for (const auto* path : {&o.dump, &o.tones})
            if (std::string error = OutputProblem(*path); !error.empty()) return cannot(error);
    }
    const int status = RunBody(o, info, body);
    if (o.args.record && o.args.record->error) {
        WriteStandardError(std::string(info.name) + ": " + KeyRecordFailure(*o.args.record) + "\n");
        return status ? status : 1;
    }
    return status;
}

void EndBySignal(int sig, SignalReach reach) {
    std::fflush(stdout);
    std::fflush(stderr);
#ifdef __EMSCRIPTEN__
    (void)reach;
    std::exit(128 + sig);
#else
    ::signal(sig, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    // The terminal sends its interrupt to the whole foreground group, the shell
    // running a script included; only then does the script stop as well.
    if (reach == SignalReach::ForegroundGroup && ::isatty(STDIN_FILENO) &&
        ::tcgetpgrp(STDIN_FILENO) == ::getpgrp())
        ::kill(0, sig);
    ::raise(sig);
    std::_Exit(128 + sig);
#endif
}

}  // namespace platform
