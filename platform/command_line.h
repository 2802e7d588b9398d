// One command-line parser for every program (getopt_long), the help made from the
// same table of options, and the Unix habits around them: a usage error is one
// line and a pointer to --help with status 2, output that cannot be written is
// status 1.
#pragma once
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr int kStatusUsage = 2;    // a command line the program does not take
inline constexpr int kStatusFailure = 1;  // what was asked could not be done

struct OptionSpec {
    std::string_view name;   // the long name, without "--"
    char letter = 0;         // the short name, or 0 for none
    std::string_view value;  // what the help calls its value ("FILE"); empty: it takes none
    std::string_view help;   // one paragraph, wrapped by the help
};

inline constexpr OptionSpec kHelpOption{"help", 'h', "", "show this help and exit"};
inline constexpr OptionSpec kVersionOption{"version", 'V', "", "show the version and licence and exit"};

struct GivenOption {
    std::string_view name;  // the table's name, however it was typed
    std::string value;
};

struct CommandLine {
    std::vector<GivenOption> options;  // in the order given
    std::vector<std::string> operands;
    bool Has(std::string_view name) const;
};

// A command line the program does not take: one line naming the problem.
struct UsageError {
    std::string problem;
};

enum class Operands {
    Anywhere,  // options may follow operands (GNU style)
    End,       // the first operand ends the options: a command and its own options
};

// Parses argv[1] to argv[argc - 1] against `table`. Long options take their value as
// "--name=value" or "--name value" and may be shortened to any unique prefix; short
// ones as "-xVALUE" or "-x VALUE"; "--" ends the options. Throws UsageError.
CommandLine ParseCommandLine(int argc, char** argv, std::span<const OptionSpec> table,
                             Operands operands = Operands::Anywhere);

// Checks the count of operands against their names as the usage line gives them,
// optional ones in brackets ("FILE [TEXT-FILE]"). Throws UsageError.
void CheckOperands(const CommandLine& line, std::string_view names);

// "Options:" and every option of `table` with its help, wrapped to 79 columns.
std::string OptionsHelp(std::span<const OptionSpec> table);

// "Usage: PROGRAM [OPTIONS] OPERANDS", the summary, and the options.
std::string UsageText(std::string_view program, std::string_view operands, std::string_view summary,
                      std::span<const OptionSpec> table);

// "PROGRAM VERSION" and the licence.
std::string VersionText(std::string_view program, std::string_view version);

// When `line` asks for --help or --version: writes the help (made by `help` only
// then) or the version text, and returns the status; otherwise nothing.
std::optional<int> AnswerHelpOrVersion(const CommandLine& line, std::string_view program,
                                       std::string_view version, const std::function<std::string()>& help);

// `text` on standard error as it is. The programs write through stdio, not
// iostreams, which would weigh 40 KB more in a web page's download.
void WriteStandardError(std::string_view text);

// "PROGRAM: PROBLEM" and "Try 'PROGRAM --help'." on standard error; returns kStatusUsage.
int TellUsageError(std::string_view program, std::string_view problem);

// Flushes standard output. When it could not all be written (a full disk, /dev/full),
// says so on standard error (once a run) and returns false.
bool FlushStandardOutput(std::string_view program);

// Writes `text` (a help or a version) to standard output: 0, or kStatusFailure with a
// message on standard error when it cannot be written.
int WriteStandardOutput(std::string_view program, std::string_view text);

}  // namespace platform
