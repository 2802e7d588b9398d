#include "platform/program.h"

#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "platform/headless_host.h"
#include "platform/play_dir.h"
#include "platform/printer.h"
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
    bool mono = false, help = false, version = false, playDir = false, printerWait = false;
    ProgramArgs args;
};

void Usage(std::ostream& out, const ProgramInfo& info) {
    out << "Usage: " << info.name << " [OPTIONS]" << (info.operands.empty() ? "" : " ")
        << info.operands << "\n"
        << info.summary << "\n\n"
        << "Options:\n"
        << "  --headless SCRIPT  run without a terminal, keys from SCRIPT ('-' for standard input)\n"
        << "  --dump FILE        headless: write screen dumps to FILE (default standard output)\n"
        << "  --tones FILE       headless: log every tone to FILE\n"
        << "  --printer FILE     append each printout to FILE\n"
        << "  --printer '|COMMAND ARGS'\n"
        << "                     give each printout to COMMAND on its standard input\n"
        << "                     (its words split as a shell splits them, quotes kept,\n"
        << "                     nothing expanded, no shell run; default: '|lp')\n"
        << "  --printer-wait     at the end, wait for print commands still running\n"
        << "                     (else they are left to finish on their own)\n"
        << "  --mono             draw as a monochrome display\n";
    if (info.recordsKeys)
        out << "  --record FILE      append every key you play to FILE, as a demo script\n";
    if (info.checkPuzzle)
        out << "  --puzzle LINK      start in solve mode on the puzzle a shared link holds\n"
            << "                     (the whole link, or the code after #puzzle=)\n";
    if (info.takesColumns) out << "  --columns 40|80    choose the 40- or 80-column layout\n";
    if (!info.starterFiles.empty()) {
        out << "  --play-dir         start in your play directory, " << PlayDirectory()
            << ",\n                     made on first run with a copy of";
        for (std::string_view name : info.starterFiles) out << " " << name;
        out << "\n";
    }
    out << "  --help             show this help and exit\n"
        << "  --version          show the version and exit\n";
}

// Returns an error message, or nothing when the command line is good.
std::optional<std::string> Parse(int argc, char** argv, const ProgramInfo& info, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::optional<std::string>& slot) -> bool {
            if (i + 1 >= argc) return false;
            slot = argv[++i];
            return true;
        };
        if (a == "--help") o.help = true;
        else if (a == "--version") o.version = true;
        else if (a == "--mono") o.mono = true;
        else if (a == "--play-dir" && !info.starterFiles.empty()) o.playDir = true;
        else if (a == "--headless") { if (!value(o.headless)) return a + " needs a value"; }
        else if (a == "--dump") { if (!value(o.dump)) return a + " needs a value"; }
        else if (a == "--tones") { if (!value(o.tones)) return a + " needs a value"; }
        else if (a == "--printer-wait") o.printerWait = true;
        else if (a == "--printer") {
            std::optional<std::string> v;
            if (!value(v)) return a + " needs a value";
            try {
                o.printer = ParsePrinterDestination(*v);
            } catch (const std::invalid_argument& e) {
                return e.what();
            }
        }
        else if (a == "--record" && info.recordsKeys) { if (!value(o.record)) return a + " needs a value"; }
        else if (a == "--puzzle" && info.checkPuzzle) { if (!value(o.puzzle)) return a + " needs a value"; }
        else if (a == "--columns" && info.takesColumns) {
            std::optional<std::string> v;
            if (!value(v) || (*v != "40" && *v != "80")) return "--columns takes 40 or 80";
            o.args.columns = std::stoi(*v);
        } else if (a.size() > 1 && a[0] == '-' && a != "-") return "unknown option " + a;
        else o.args.operands.push_back(a);
    }
    if (o.printer && o.headless && o.printer->file.empty())
        return "a headless run prints into a file: --printer FILE";
    if (info.operands.empty() && !o.args.operands.empty())
        return "unexpected argument " + o.args.operands.front();
    return std::nullopt;
}

std::string ReadScript(const std::string& path) {
    if (path == "-") return {std::istreambuf_iterator<char>(std::cin), {}};
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FatalError{"cannot read script " + path + ": " + std::strerror(errno)};
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteOutput(const std::optional<std::string>& path, const std::string& text, bool toStdout) {
    if (path) {
        std::ofstream out(*path, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) throw FatalError{"cannot write " + *path};
    } else if (toStdout) {
        std::cout << text << std::flush;
    }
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
    KeepPathsWhereTyped(o);
    if (std::string error = EnterPlayDirectory(PlayDirectory(), info.starterFiles); !error.empty())
        throw FatalError{error};
}

int RunHeadless(const Options& o, const std::function<int(Host&, const ProgramArgs&)>& body) {
    HeadlessOptions ho;
    ho.monochrome = o.mono;
    if (o.args.columns) ho.nativeColumns = o.args.columns;
    HeadlessHost host(ReadScript(*o.headless), ho);
    int status = 0;
    try {
        status = body(host, o.args);
    } catch (const ScriptEnded&) {
        status = 0;
    }
    host.Dump();
    WriteOutput(o.dump, host.Dumps(), true);
    WriteOutput(o.tones, host.Tones(), false);
    if (o.printer) {
        std::string why;
        if (AppendToPrintFile(o.printer->file, host.Printed(), why) != 0) throw FatalError{why};
    }
    return status;
}

// What became of the printouts that the screen could not tell: the troubles met,
// and print commands still running, waited for when asked (the terminal is
// ours again, so Ctrl+C ends the wait). A printout lost after the program went
// on makes the run a failure.
[[maybe_unused]] int TellPrinterEnd(Printer& printer, bool wait, std::string_view name, int status) {
    if (wait && !printer.running.empty())
        std::cerr << name << ": waiting for " << printer.running.size() << " print command(s) to finish\n";
    for (const std::string& line : PrinterFinish(printer, wait)) std::cerr << name << ": " << line << "\n";
    return printer.lostJob && status == 0 ? 1 : status;
}

int RunBody(Options& o, const ProgramInfo& info, const std::function<int(Host&, const ProgramArgs&)>& body) {
    try {
#ifdef __EMSCRIPTEN__
        // A page has no user whose file mask it could take; its runtime's own
        // default masks every permission away.
        ::umask(022);
#endif
        if (o.playDir) MoveToPlayDirectory(info, o);
        if (o.headless) return RunHeadless(o, body);
#ifdef __EMSCRIPTEN__
        // The page's own switch says monochrome, while the program runs too.
        WebOptions wo;
        if (o.args.columns) wo.nativeColumns = o.args.columns;
        return body(*MakeWebHost(wo), o.args);
#else
        TerminalOptions to;
        to.forceMonochrome = o.mono;
        to.programName = info.name;
        if (o.printer) to.printer->dest = *o.printer;
        int status = 0;
        {
            auto host = MakeTerminalHost(to);
            status = body(*host, o.args);
        }  // the terminal is given back here, before anything is told
        return TellPrinterEnd(*to.printer, o.printerWait, info.name, status);
#endif
    } catch (const FatalError& e) {
        std::cerr << info.name << ": " << e.message << "\n";
        return 1;
    } catch (const std::invalid_argument& e) {
        std::cerr << info.name << ": " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << info.name << ": " << e.what() << "\n";
        return 1;
    }
}

}  // namespace

int RunProgram(int argc, char** argv, const ProgramInfo& info,
               const std::function<int(Host&, const ProgramArgs&)>& body) {
    Options o;
    if (auto err = Parse(argc, argv, info, o)) {
        std::cerr << info.name << ": " << *err << "\n";
        Usage(std::cerr, info);
        return 2;
    }
    if (o.help) {
        Usage(std::cout, info);
        return 0;
    }
    if (o.version) {
        std::cout << info.name << " " << info.version << "\n";
        return 0;
    }
    // A destination that can never take a printout is a mistake on the command
    // line, told now rather than at the first printout.
    if (o.printer) {
        if (std::string problem = PrinterDestinationProblem(*o.printer); !problem.empty()) {
            std::cerr << info.name << ": " << problem << "\n";
            return 2;
        }
    }
    // A link that holds no puzzle is told before the screen is taken.
    if (o.puzzle) {
        if (std::string problem = info.checkPuzzle(*o.puzzle); !problem.empty()) {
            std::cerr << info.name << ": --puzzle: " << problem << "\n";
            return 2;
        }
        o.args.puzzle = *o.puzzle;
    }
    for (int sig : kWriteFailureSignals) ::signal(sig, SIG_IGN);
    if (o.record) {
        // Opened before anything else happens, so that a file that cannot be
        // written is told at once, before the terminal is taken.
        o.args.record = std::make_shared<KeyRecord>();
        if (std::string error = OpenKeyRecord(*o.record, *o.args.record); !error.empty()) {
            std::cerr << info.name << ": " << error << "\n";
            return 2;
        }
    }
    const int status = RunBody(o, info, body);
    if (o.args.record && o.args.record->error) {
        std::cerr << info.name << ": " << KeyRecordFailure(*o.args.record) << "\n";
        return status ? status : 1;
    }
    return status;
}

}  // namespace platform
