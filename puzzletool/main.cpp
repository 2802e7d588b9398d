// quillriddle-puzzles: lists, adds to, exports, imports and checks puzzle files,
// with the game's own record code and under the game's own lock.
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "game/cipher_key.h"
#include "platform/command_line.h"
#include "platform/shell_quote.h"
#include "puzzletool/checking.h"
#include "puzzletool/difficulty.h"
#include "puzzletool/export_text.h"
#include "puzzletool/listing.h"
#include "puzzletool/player_place.h"
#include "puzzletool/puzzle_link.h"
#include "puzzletool/puzzle_store.h"
#include "puzzletool/text_puzzles.h"
#include "puzzletool/tool_error.h"

namespace puzzles {
namespace {

// Text files read whole; far more than any collection needs.
constexpr std::streamsize kMaxTextBytes = 64 << 20;

using platform::CommandLine;
using platform::OptionSpec;
using platform::ShellQuoted;
using platform::ShellQuotedAsNeeded;
using platform::UsageError;

// One row of the command table. Parsing, help and dispatch all draw on it, so a new command needs
// a function and a row in kCommands, with no change to Run.
struct Command {
    std::string_view name;
    std::string_view operands;  // as the usage line names them
    std::string_view help;
    std::span<const OptionSpec> options;
    // Returns the exit status. Failures are thrown instead: a UsageError ends in RunCommand, a
    // ToolError in main.
    int (*run)(const CommandLine& line);
};

// Takes the whole text into memory as raw bytes: the file is opened in binary mode, and the stream
// iterators skip no blanks.
std::string ReadText(const std::string& path) {
    std::string text;
    if (path == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), {});
    } else {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw ToolError{kStatusProblem, ShellQuotedAsNeeded(path) + ": cannot open it for reading"};
        // One byte over the limit is asked for, so that a file of exactly 64 MiB passes and a
        // longer one is noticed without being read to its end.
        text.resize(static_cast<std::size_t>(kMaxTextBytes) + 1);
        in.read(text.data(), kMaxTextBytes + 1);
        // Reaching the end early sets eofbit and failbit, which is the usual case here, so only
        // badbit counts as a read error.
        if (in.bad()) throw ToolError{kStatusProblem, ShellQuotedAsNeeded(path) + ": cannot read it"};
        text.resize(static_cast<std::size_t>(in.gcount()));
    }
    if (text.size() > static_cast<std::size_t>(kMaxTextBytes))
        throw ToolError{kStatusProblem, ShellQuotedAsNeeded(path) + ": longer than any puzzle text (64 MiB)"};
    return text;
}

int RunList(const CommandLine& line) {
    const std::string& file = line.operands[0];
    const FileImage image = ReadPuzzleFile(file);
    std::cout << ListText(image, ShellQuotedAsNeeded(file));
    // Thrown after the listing has gone to std::cout, so the whole puzzles are still shown; main
    // flushes them before it prints this message.
    if (const auto missing = MissingRecords(image)) throw ToolError{kStatusProblem, ShellQuotedAsNeeded(file) + ": " + *missing};
    return 0;
}

// The findings go to standard output, being the result asked for. Problems set the status to
// kStatusProblem; a tail past the counted records is only noted.
int RunCheck(const CommandLine& line) {
    const std::string& file = line.operands[0];
    const FileImage image = ReadPuzzleFile(file);
    const auto problems = CheckProblems(image);
    for (const std::string& p : problems) std::cout << ShellQuotedAsNeeded(file) << ": " << p << "\n";
    if (const auto tail = UncountedTail(image)) std::cout << ShellQuotedAsNeeded(file) << ": note: " << *tail << "\n";
    return problems.empty() ? 0 : kStatusProblem;
}

int RunExport(const CommandLine& line) {
    const std::string& file = line.operands[0];
    std::cout << ExportText(ReadPuzzleFile(file), ShellQuotedAsNeeded(file));
    return 0;
}

// The text is read and parsed in full before CreatePuzzleFile is called, so a text that is refused
// leaves no new file behind.
int RunImport(const CommandLine& line) {
    const std::vector<std::string>& args = line.operands;
    const std::string source = args.size() == 2 ? args[1] : "-";
    const auto bytes = ImportText(ReadText(source), source == "-" ? "standard input" : ShellQuotedAsNeeded(source));
    CreatePuzzleFile(args[0], bytes);
    return 0;
}

// The puzzle number operand; a text that is none is refused like a number outside the file.
int NumberOperand(const std::string& text) {
    // PuzzleNumber gives 0 for "abc", "12x", "-3" and a number over kMaxRecordCount as well as for
    // "0", so one test covers them.
    const int n = PuzzleNumber(text);
    if (n == 0) throw ToolError{kStatusRefused, "'" + text + "' is not a puzzle number (1, 2, ...)"};
    return n;
}

int RunPlace(const CommandLine& line) {
    const std::vector<std::string>& args = line.operands;
    // Checked before PlacePlayer, which locks and writes the file. Whether the file has that
    // puzzle is settled there, under the lock.
    const int n = NumberOperand(args[2]);
    const std::string initials = PlacePlayer(args[0], args[1], n);
    // Comes after the place is set, so a refused request leaves the kept puzzle alone. It needs
    // the initials as the table holds them, not as typed.
    ForgetKeptRead(args[0], initials);
    // Trailing blanks are cut for the message: "AB " has its last other character at index 1, so
    // two are kept. Blanks alone give npos, and npos + 1 is 0, an empty string.
    std::cout << args[0] << ": the next READ of " << initials.substr(0, initials.find_last_not_of(' ') + 1)
              << " gives puzzle " << n << "\n";
    return 0;
}

int RunLink(const CommandLine& line) {
    const std::string& file = line.operands[0];
    const int n = NumberOperand(line.operands[1]);
    std::cout << LinkText(ReadPuzzleFile(file), file, n);
    return 0;
}

// Goes from options to text to keys to file: wrong options are told before any input is read, and
// every paragraph is laid out and encoded before AppendPuzzles opens the file, so a fault in the
// text leaves the file untouched.
int RunAdd(const CommandLine& line) {
    LayoutOptions layout;
    bool hidden = false, sort = false, seeded = false;
    unsigned long seed = 0;
    for (const platform::GivenOption& o : line.options) {
        const std::string& v = o.value;
        if (o.name == "title") layout.title = v;
        else if (o.name == "titled") layout.titled = true;
        else if (o.name == "hidden-key") hidden = true;
        else if (o.name == "wide") layout.width = kWideWidth;
        else if (o.name == "sort") sort = true;
        else if (o.name == "seed") {
            char* end = nullptr;
            seed = std::strtoul(v.c_str(), &end, 10);
            // strtoul alone is too lenient. An empty value gives 0 with end at the terminator and
            // would pass as seed 0; a minus sign is accepted and the value negated as unsigned, so
            // with a 64-bit long -18446744073709551615 would come out as 1.
            if (v.empty() || *end != '\0' || v[0] == '-' || seed > 0xFFFFFFFFul)
                throw UsageError{"--seed takes a whole number from 0 to 4294967295, not '" + v + "'"};
            seeded = true;
        }
    }
    if (line.Has("title") && layout.titled) throw UsageError{"--title and --titled exclude each other"};
    const std::vector<std::string>& files = line.operands;
    const std::string source = files[1] == "-" ? "standard input" : ShellQuotedAsNeeded(files[1]);
    std::vector<TextPuzzle> texts = PuzzlesFromText(ReadText(files[1]), layout, source);
    if (texts.empty()) throw ToolError{kStatusProblem, source + ": no paragraph to make a puzzle of"};
    // Sorting precedes the key loop, so keys are drawn in the final order, and with --seed a
    // puzzle that moves can get another key. The stable sort keeps paragraphs of equal difficulty
    // in text order.
    if (sort)
        std::stable_sort(texts.begin(), texts.end(), [](const TextPuzzle& a, const TextPuzzle& b) {
            return Difficulty(JoinedMessage(a.lines)) < Difficulty(JoinedMessage(b.lines));
        });
    // One generator serves the whole run, each key going on where the one before stopped. With the
    // same seed, a paragraph put in at the top can therefore change the keys of those after it.
    std::mt19937 random(seeded ? static_cast<std::mt19937::result_type>(seed) : std::random_device{}());
    std::vector<game::Record> records;
    for (const TextPuzzle& t : texts) {
        // The generator is captured by reference; a fresh copy for each puzzle would repeat the
        // same key. A key that is one cycle through the alphabet has no letter standing for
        // itself.
        const std::string key = game::SingleCycleKey([&] { return game::UnitRandom(static_cast<std::uint32_t>(random())); });
        records.push_back(game::NewPuzzleRecord(t.lines, key, true, hidden, t.title));
    }
    // The result is the record count before the add, which is also the first new puzzle's number:
    // 5 records are a header and 4 puzzles, so the next is 5. Three added then read "added puzzles
    // 5 to 7".
    const int first = AppendPuzzles(files[0], records);
    std::cout << ShellQuotedAsNeeded(files[0]) << ": added puzzle" << (records.size() == 1 ? " " : "s ") << first;
    if (records.size() > 1) std::cout << " to " << first + static_cast<int>(records.size()) - 1;
    std::cout << "\n";
    return 0;
}

constexpr OptionSpec kHelpOnly[] = {platform::kHelpOption};

// Each name here needs its branch in RunAdd, or the option is accepted and does nothing. --help
// needs none, since RunCommand answers it first.
constexpr OptionSpec kAddOptions[] = {
    {"title", 0, "T", "every puzzle's title (at most 30 characters)"},
    {"titled", 0, "", "the first line of each paragraph is its puzzle's title"},
    {"hidden-key", 0, "", "the puzzles show their cipher letters as _ when played"},
    {"wide", 0, "",
     "lines of 80 characters, for the 80-column game only (default 40, so that both games show the whole puzzle)"},
    {"sort", 0, "", "add the puzzles from the easiest to the hardest"},
    {"seed", 0, "N", "keys from a generator seeded with N: the same text and seed always give the same file"},
    platform::kHelpOption,
};

constexpr OptionSpec kToolOptions[] = {platform::kHelpOption, platform::kVersionOption};

// The operands text must agree with what the functions index: RunPlace reads three operands,
// RunAdd and RunLink two, RunImport one or two.
constexpr Command kCommands[] = {
    {"list", "FILE",
     "Shows every puzzle of FILE: its number, title, length (characters of the\n"
     "message), how often it was solved without help, the best time with the\n"
     "initials of who set it, and the average time. Then the player table: each\n"
     "player's initials and the puzzle that READ gives them next. A file whose\n"
     "header counts puzzles past its end is damaged: those are not listed, and the\n"
     "exit status is 1.\n",
     kHelpOnly, RunList},
    {"add", "FILE TEXT-FILE",
     "Makes a puzzle of each paragraph of TEXT-FILE (\"-\" is standard input) and\n"
     "appends them to FILE as the game's SAVE does, each encoded with a fresh key\n"
     "in which no letter stands for itself. FILE is created when it is missing.\n"
     "Paragraphs are separated by blank lines; their text is put in capitals and\n"
     "wrapped at word boundaries into the four message lines. A paragraph that\n"
     "does not fit, or holds a character a puzzle cannot (letters, digits, blanks\n"
     "and ! \" # $ % & ' ( ) * + , - . / : ; < = > ? @ can), is named and nothing\n"
     "is added; so is nothing when FILE's count has no room for them all. A write\n"
     "that fails part-way (a full disk, the file-size limit) keeps the puzzles\n"
     "added before it, counted in FILE, and says how many FILE holds; a new FILE\n"
     "that never took its header is not left behind. While another program holds\n"
     "FILE's lock, add waits, and says so after half a second.\n",
     kAddOptions, RunAdd},
    {"export", "FILE",
     "Writes FILE as text to standard output: the player table, then each puzzle\n"
     "with its title, lines, key and statistics. import makes the identical file\n"
     "of the text, so collections can be kept under version control; the puzzle\n"
     "blocks of one text can be appended to another's to merge collections.\n",
     kHelpOnly, RunExport},
    {"import", "FILE [TEXT-FILE]",
     "Makes the new puzzle file FILE from a text written by export, read from\n"
     "TEXT-FILE or standard input. An existing FILE is left alone and refused.\n",
     kHelpOnly, RunImport},
    {"place", "FILE INITIALS N",
     "Sets the place of the player known by INITIALS in FILE so that their next\n"
     "READ gives puzzle N (its number in list). A player the table does not hold\n"
     "is added to it. Initials are up to three characters, as the game's prompt\n"
     "takes them (letter case does not matter). A game that has FILE open for\n"
     "that player goes on from its own place; the new one counts from the\n"
     "player's next FILE. Made under the file's lock, the header written whole.\n"
     "Initials the table cannot hold, a puzzle FILE does not have, or a full\n"
     "table: one line, nothing changed, exit status 2.\n",
     kHelpOnly, RunPlace},
    {"link", "FILE N",
     "Prints the code of a shared link to puzzle N of FILE: its text and key (a\n"
     "puzzle without a key, its cryptogram), as the web page's Share makes it;\n"
     "then the command line that starts each game on it, for each game whose\n"
     "width shows the whole puzzle (quillriddle --puzzle CODE). A link does not\n"
     "carry hidden letters. A puzzle FILE does not have: exit status 2.\n",
     kHelpOnly, RunLink},
    {"check", "FILE",
     "Checks FILE: its signature, its record count against its length, keys that\n"
     "are not permutations of A-Z, characters the game cannot show, player entries\n"
     "pointing past the puzzles. One line per problem; exit status 0 when the file\n"
     "is sound, 1 otherwise. Bytes past the counted records, as a write that did\n"
     "not finish leaves them, lose no puzzle: a note, with status 0.\n",
     kHelpOnly, RunCheck},
};

// "add [OPTIONS] FILE TEXT-FILE": a command's synopsis, [OPTIONS] when it takes more than --help.
std::string Synopsis(const Command& c) {
    return std::string(c.name) + (c.options.size() > 1 ? " [OPTIONS] " : " ") + std::string(c.operands);
}

std::string ToolHelp() {
    std::string out = "Usage: " + std::string(kProgram) + " [OPTIONS] COMMAND [OPTIONS] FILE ...\n" +
                      "Lists, fills, exports, imports and checks QUILL-RIDDLE puzzle files, sets a\n"
                      "player's place and shares a puzzle as a link. Each change is made under the\n"
                      "lock the game takes, so games may have the file open meanwhile.\n\nCommands:\n";
    for (const Command& c : kCommands) out += "  " + Synopsis(c) + "\n";
    out += "\n" + platform::OptionsHelp(kToolOptions);
    return out + "\n" + std::string(kProgram) +
           " COMMAND --help tells more. Exit status: 0 done, 1 a file\n"
           "could not be used (or check found problems), 2 a command line it does not\n"
           "take (or a place or puzzle that FILE refuses).\n";
}

// The command's own options and operands, from its name on (argv[0] is the command).
int RunCommand(const Command& c, int argc, char** argv) {
    const std::string who = std::string(kProgram) + " " + std::string(c.name);
    try {
        const CommandLine line = platform::ParseCommandLine(argc, argv, c.options);
        // Help is answered before the operands are checked, so that "add --help" works without a
        // FILE.
        if (line.Has(platform::kHelpOption.name)) {
            return platform::WriteStandardOutput(kProgram, "Usage: " + std::string(kProgram) + " " + Synopsis(c) +
                                                               "\n" + std::string(c.help) + "\n" +
                                                               platform::OptionsHelp(c.options));
        }
        // Must come before run: the functions index line.operands without testing that it is long
        // enough.
        platform::CheckOperands(line, c.operands);
        // Stays inside the try, since RunAdd throws UsageError too, for a bad --seed or for
        // --title with --titled.
        return c.run(line);
    } catch (const UsageError& e) {
        return platform::TellUsageError(who, e.problem);
    }
}

// Parses in two steps, as the options before the command and those after it belong to different
// lists. The first finds the command's row; the rest of argv then goes to RunCommand, which parses
// it with that row's options.
int Run(int argc, char** argv) {
    CommandLine line;
    const Command* command = nullptr;
    try {
        line = platform::ParseCommandLine(argc, argv, kToolOptions, platform::Operands::End);
        // Ahead of the test for a missing command, so that --help and --version need none.
        if (auto answered = platform::AnswerHelpOrVersion(line, kProgram, QR_VERSION, ToolHelp)) return *answered;
        if (line.operands.empty()) throw UsageError{"no command given"};
        for (const Command& c : kCommands)
            if (line.operands[0] == c.name) command = &c;
        if (!command) throw UsageError{"unknown command " + ShellQuoted(line.operands[0])};
    } catch (const UsageError& e) {
        return platform::TellUsageError(kProgram, e.problem);
    }
    // The command stands where the options before it end.
    const int at = argc - static_cast<int>(line.operands.size());
    // For "tool add --sort F T", argc is 5 and the operands are add, --sort, F and T, so at is 1
    // and RunCommand gets 4 arguments with add as argv[0], where a program name usually stands.
    return RunCommand(*command, argc - at, argv + at);
}

}  // namespace
}  // namespace puzzles

// Turns a ToolError or a lack of memory into one line and an exit status. UsageError is caught
// earlier, in Run and RunCommand.
int main(int argc, char** argv) {
    // A write past the file-size limit (`ulimit -f`) then fails with EFBIG and is
    // reported with what the file holds, instead of the signal ending the tool
    // without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        const int status = puzzles::Run(argc, argv);
        // Buffered output may still fail to reach a full disk, so a command counts as done only
        // when the flush succeeds.
        return platform::FlushStandardOutput(puzzles::kProgram) ? status : puzzles::kStatusProblem;
    } catch (const puzzles::ToolError& e) {
        // Puts output already produced, such as the rows of list, ahead of the message when both
        // streams go to the same place.
        std::cout.flush();
        std::cerr << puzzles::kProgram << ": " << e.message << "\n";
        return e.status;
    } catch (const std::bad_alloc&) {
        std::cerr << puzzles::kProgram << ": out of memory\n";
        return puzzles::kStatusProblem;
    }
}
