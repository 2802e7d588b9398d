/*
 * Turns argv into a CommandLine by feeding getopt_long arrays built from the program's option
 * table, and builds the help text from the same table. A program parses first, then lets
 * AnswerHelpOrVersion end the run early if it returns a status, and checks its operands by name.
 * Bad usage leaves the parser and the operand check as a thrown UsageError, whose text
 * TellUsageError can print. The scan works through getopt's globals (optind, optopt, optarg,
 * opterr), so two parses must not overlap.
 */
#include "platform/command_line.h"

#include <getopt.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/licence.h"
#include "platform/shell_quote.h"

namespace platform {
namespace {

// getopt_long's value for the long form of table entry i; short forms return their letter.
constexpr int kLongBase = 0x100;

constexpr std::size_t kHelpWidth = 79;
constexpr std::size_t kWidestLabel = 24;  // a longer label puts its help on the next line



// What getopt_long refused, in one line. `c` is its answer ('?' or ':'), `typed` the
// word it was reading.
std::string Problem(int c, std::string_view typed, std::span<const OptionSpec> table) {
    // Values from kLongBase up are table positions: 0x102 gives the name of table[2]. Smaller ones
    // are the option letter itself.
    auto named = [&](int val) {
        return val >= kLongBase ? "--" + std::string(table[std::size_t(val - kLongBase)].name)
                                : "-" + std::string(1, char(val));
    };
    // A missing value must be tested first, because optopt can hold a long option's value here
    // too.
    if (c == ':') return "option " + ShellQuoted(named(optopt)) + " needs a value";
    if (optopt >= kLongBase) return "option " + ShellQuoted(named(optopt)) + " takes no value";
    // getopt_long leaves optopt 0 for a long name it cannot settle, so the search below handles
    // just those.
    if (optopt != 0) return "unknown option " + ShellQuoted(named(optopt));
    // A long option that no name, or more than one, begins with.
    const std::string_view asked = typed.substr(0, typed.find('='));
    std::string candidates;
    int count = 0;
    for (const OptionSpec& o : table) {
        if (("--" + std::string(o.name)).starts_with(asked)) {
            candidates += (count++ ? ", --" : "--") + std::string(o.name);
        }
    }
    // A word such as "--=x" is cut to "--", which begins each name in the table; the size test has
    // it reported as unknown, not ambiguous.
    if (count > 1 && asked.size() > 2) return "option " + ShellQuoted(asked) + " is ambiguous: " + candidates;
    return "unknown option " + ShellQuoted(asked);
}

std::string Label(const OptionSpec& o) {
    // The four blanks are as wide as "-h, ", so long names line up whether or not there is a
    // letter.
    std::string label = o.letter ? std::string("-") + o.letter + ", --" : "    --";
    label += o.name;
    if (!o.value.empty()) label += " " + std::string(o.value);
    return label;
}

// `text` wrapped at blanks into lines of at most kHelpWidth, the first starting at
// column `at` of a line already begun, every other indented to `indent`.
std::string Wrapped(std::string_view text, std::size_t at, std::size_t indent) {
    std::string out;
    std::size_t column = at;
    bool lineEmpty = true;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find(' '), text.size());
        const std::string_view word = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (word.empty()) continue;
        // The 1 is the blank before the word: from column 70 a word of 8 still fits (79), one of 9
        // moves down. A word that opens a line is never moved, so one wider than the line
        // overflows instead of leaving blank lines.
        if (!lineEmpty && column + 1 + word.size() > kHelpWidth) {
            out += "\n" + std::string(indent, ' ');
            column = indent;
            lineEmpty = true;
        }
        if (!lineEmpty) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        lineEmpty = false;
    }
    return out + "\n";
}

}  // namespace

bool CommandLine::Has(std::string_view name) const {
    return std::any_of(options.begin(), options.end(), [&](const GivenOption& o) { return o.name == name; });
}

CommandLine ParseCommandLine(int argc, char** argv, std::span<const OptionSpec> table, Operands operands) {
    // getopt_long wants NUL-terminated names.
    std::vector<std::string> names;
    // `longs` keeps c_str() pointers into these strings. Growing the vector would move them and
    // leave the pointers dangling, so the room is taken beforehand.
    names.reserve(table.size());
    std::vector<option> longs;
    longs.reserve(table.size() + 1);
    // '+': stop at the first operand; ':': tell a missing value apart from an unknown option.
    std::string shorts = operands == Operands::End ? "+:" : ":";
    for (std::size_t i = 0; i < table.size(); ++i) {
        const OptionSpec& o = table[i];
        names.emplace_back(o.name);
        const int has = o.value.empty() ? no_argument : required_argument;
        longs.push_back({names.back().c_str(), has, nullptr, kLongBase + int(i)});
        if (o.letter) shorts += std::string(1, o.letter) + (o.value.empty() ? "" : ":");
    }
    // getopt_long finds the end of the array by this all-zero entry.
    longs.push_back({nullptr, 0, nullptr, 0});

    CommandLine line;
    opterr = 0;  // the problems are told in our words
    optind = 0;  // a fresh scan, whatever an earlier one left
    for (;;) {
        const int c = ::getopt_long(argc, argv, shorts.c_str(), longs.data(), nullptr);
        if (c == -1) break;
        if (c == '?' || c == ':') {
            const std::string_view typed = optind > 0 && optind <= argc ? argv[optind - 1] : "";
            throw UsageError{Problem(c, typed, table)};
        }
        // The letter search ends on a match, since `shorts` holds only letters from the table. The
        // stored name is a view of the table's text, which must outlive the result; the value is
        // copied.
        std::size_t index = 0;
        if (c >= kLongBase) {
            index = std::size_t(c - kLongBase);
        } else {
            while (index < table.size() && table[index].letter != c) ++index;
        }
        line.options.push_back({table[index].name, optarg ? optarg : ""});
    }
    // By now optind is the first operand: getopt_long has either moved the operands behind the
    // options or, with '+', stopped at the first one.
    for (int i = optind; i < argc; ++i) line.operands.emplace_back(argv[i]);
    return line;
}

// For "FILE [TEXT-FILE]" `most` is 2 and `required` holds FILE: three operands report the third,
// none reports "missing FILE". Operands are matched from the left, so optional names must come
// last.
void CheckOperands(const CommandLine& line, std::string_view names) {
    std::vector<std::string_view> required;
    std::size_t most = 0;
    while (!names.empty()) {
        const std::size_t end = std::min(names.find(' '), names.size());
        const std::string_view word = names.substr(0, end);
        names.remove_prefix(std::min(end + 1, names.size()));
        if (word.empty()) continue;
        ++most;
        if (!word.starts_with('[')) required.push_back(word);
    }
    const std::size_t given = line.operands.size();
    if (given > most) throw UsageError{"unexpected argument " + ShellQuoted(line.operands[most])};
    if (given >= required.size()) return;
    std::string missing = "missing ";
    for (std::size_t i = given; i < required.size(); ++i)
        missing += std::string(i > given ? " and " : "") + std::string(required[i]);
    throw UsageError{missing};
}

std::string OptionsHelp(std::span<const OptionSpec> table) {
    std::size_t widest = 0;
    for (const OptionSpec& o : table) {
        const std::size_t w = Label(o).size();
        if (w <= kWidestLabel) widest = std::max(widest, w);
    }
    // Two blanks stand on either side of the widest label that counts: "-V, --version" has 13
    // characters, so the help starts at column 17.
    const std::size_t column = 2 + widest + 2;
    std::string out = "Options:\n";
    for (const OptionSpec& o : table) {
        std::string label = "  " + Label(o);
        if (label.size() + 2 > column) {
            out += label + "\n" + std::string(column, ' ');
        } else {
            label.resize(column, ' ');
            out += label;
        }
        out += Wrapped(o.help, column, column);
    }
    return out;
}

std::string UsageText(std::string_view program, std::string_view operands, std::string_view summary,
                      std::span<const OptionSpec> table) {
    std::string out = "Usage: " + std::string(program) + " [OPTIONS]";
    if (!operands.empty()) out += " " + std::string(operands);
    return out + "\n" + Wrapped(summary, 0, 0) + "\n" + OptionsHelp(table);
}

std::string VersionText(std::string_view program, std::string_view version) {
    return std::string(program) + " " + std::string(version) + "\n" + std::string(kLicence) + "\n";
}

std::optional<int> AnswerHelpOrVersion(const CommandLine& line, std::string_view program,
                                       std::string_view version, const std::function<std::string()>& help) {
    // Help wins when both are asked for.
    if (line.Has(kHelpOption.name)) return WriteStandardOutput(program, help());
    if (line.Has(kVersionOption.name)) return WriteStandardOutput(program, VersionText(program, version));
    return std::nullopt;
}

void WriteStandardError(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }

int TellUsageError(std::string_view program, std::string_view problem) {
    const std::string name(program);
    WriteStandardError(name + ": " + std::string(problem) + "\nTry '" + name + " --help'.\n");
    return kStatusUsage;
}

bool FlushStandardOutput(std::string_view program) {
    static bool told = false;  // standard output stays failed: told once
    // The stream may have failed in an earlier write while this flush succeeds; errno then stays 0
    // and no stale reason is printed.
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    if (told) return false;
    told = true;
    // Saved before building and writing the message, which may change errno.
    const int err = errno;
    WriteStandardError(std::string(program) + ": cannot write to standard output" + (err ? ": " : "") +
                       (err ? std::strerror(err) : "") + "\n");
    return false;
}

int WriteStandardOutput(std::string_view program, std::string_view text) {
    // A short write needs no check here, as the stream's error flag keeps it for the flush.
    std::fwrite(text.data(), 1, text.size(), stdout);
    return FlushStandardOutput(program) ? 0 : kStatusFailure;
}

}  // namespace platform
