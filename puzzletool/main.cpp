// quillriddle-puzzles: lists, adds to, exports, imports and checks puzzle files,
// with the game's own record code and under the game's own lock.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "game/compose/cipher_key.h"
#include "puzzletool/checking.h"
#include "puzzletool/difficulty.h"
#include "puzzletool/export_text.h"
#include "puzzletool/listing.h"
#include "puzzletool/puzzle_store.h"
#include "puzzletool/text_puzzles.h"
#include "puzzletool/tool_error.h"

namespace puzzles {
namespace {

// Text files read whole; far more than any collection needs.
constexpr std::streamsize kMaxTextBytes = 64 << 20;

using Args = std::vector<std::string>;

struct Command {
    std::string_view name;
    std::string_view usage;
    std::string_view help;
    int (*run)(const Args& args);
};

[[noreturn]] void UsageError(std::string_view command, const std::string& problem) {
    throw ToolError{kStatusUsage, std::string(kProgram) + " " + std::string(command) + ": " + problem + "\nTry '" +
                                      std::string(kProgram) + " " + std::string(command) + " --help'."};
}

std::string ReadText(const std::string& path) {
    std::string text;
    if (path == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), {});
    } else {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw ToolError{kStatusProblem, path + ": cannot open it for reading"};
        text.resize(static_cast<std::size_t>(kMaxTextBytes) + 1);
        in.read(text.data(), kMaxTextBytes + 1);
        if (in.bad()) throw ToolError{kStatusProblem, path + ": cannot read it"};
        text.resize(static_cast<std::size_t>(in.gcount()));
    }
    if (text.size() > static_cast<std::size_t>(kMaxTextBytes))
        throw ToolError{kStatusProblem, path + ": longer than any puzzle text (64 MiB)"};
    return text;
}

// FILE alone, for list, check and export.
std::string OneFile(std::string_view command, const Args& args) {
    for (const std::string& a : args)
        if (a.size() > 1 && a[0] == '-') UsageError(command, "unknown option " + a);
    if (args.size() != 1) UsageError(command, args.empty() ? "no FILE named" : "one FILE only");
    return args[0];
}

int RunList(const Args& args) {
    const std::string file = OneFile("list", args);
    const FileImage image = ReadPuzzleFile(file);
    std::cout << ListText(image, file);
    if (const auto missing = MissingRecords(image)) throw ToolError{kStatusProblem, file + ": " + *missing};
    return 0;
}

int RunCheck(const Args& args) {
    const std::string file = OneFile("check", args);
    const auto problems = CheckProblems(ReadPuzzleFile(file));
    for (const std::string& p : problems) std::cout << file << ": " << p << "\n";
    return problems.empty() ? 0 : kStatusProblem;
}

int RunExport(const Args& args) {
    const std::string file = OneFile("export", args);
    std::cout << ExportText(ReadPuzzleFile(file), file);
    return 0;
}

int RunImport(const Args& args) {
    for (const std::string& a : args)
        if (a.size() > 1 && a[0] == '-') UsageError("import", "unknown option " + a);
    if (args.empty() || args.size() > 2) UsageError("import", "it takes FILE and at most one TEXT-FILE");
    const std::string source = args.size() == 2 ? args[1] : "-";
    const auto bytes = ImportText(ReadText(source), source == "-" ? "standard input" : source);
    CreatePuzzleFile(args[0], bytes);
    return 0;
}

int RunAdd(const Args& args) {
    LayoutOptions layout;
    bool hidden = false, sort = false, seeded = false, titleGiven = false;
    unsigned long seed = 0;
    Args files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) UsageError("add", a + " needs a value");
            return args[++i];
        };
        if (a == "--title") {
            layout.title = value();
            titleGiven = true;
        } else if (a == "--titled") layout.titled = true;
        else if (a == "--hidden-key") hidden = true;
        else if (a == "--wide") layout.width = kWideWidth;
        else if (a == "--sort") sort = true;
        else if (a == "--seed") {
            const std::string& v = value();
            char* end = nullptr;
            seed = std::strtoul(v.c_str(), &end, 10);
            if (v.empty() || *end != '\0' || v[0] == '-' || seed > 0xFFFFFFFFul)
                UsageError("add", "--seed takes a whole number from 0 to 4294967295, not " + v);
            seeded = true;
        } else if (a.size() > 1 && a[0] == '-') UsageError("add", "unknown option " + a);
        else files.push_back(a);
    }
    if (files.size() != 2) UsageError("add", "it takes FILE and TEXT-FILE");
    if (titleGiven && layout.titled) UsageError("add", "--title and --titled exclude each other");
    const std::string source = files[1] == "-" ? "standard input" : files[1];
    std::vector<TextPuzzle> texts = PuzzlesFromText(ReadText(files[1]), layout, source);
    if (texts.empty()) throw ToolError{kStatusProblem, source + ": no paragraph to make a puzzle of"};
    if (sort)
        std::stable_sort(texts.begin(), texts.end(), [](const TextPuzzle& a, const TextPuzzle& b) {
            return Difficulty(JoinedMessage(a.lines)) < Difficulty(JoinedMessage(b.lines));
        });
    std::mt19937 random(seeded ? static_cast<std::mt19937::result_type>(seed) : std::random_device{}());
    std::vector<game::Record> records;
    for (const TextPuzzle& t : texts) {
        const std::string key = game::SingleCycleKey([&] { return console::UnitRandom(random); });
        records.push_back(game::NewPuzzleRecord(t.lines, key, true, hidden, t.title));
    }
    const int first = AppendPuzzles(files[0], records);
    std::cout << files[0] << ": added puzzle" << (records.size() == 1 ? " " : "s ") << first;
    if (records.size() > 1) std::cout << " to " << first + static_cast<int>(records.size()) - 1;
    std::cout << "\n";
    return 0;
}

constexpr Command kCommands[] = {
    {"list", "list FILE",
     "Shows every puzzle of FILE: its number, title, length (characters of the\n"
     "message), how often it was solved without help, the best time with the\n"
     "initials of who set it, and the average time. Then the player table: each\n"
     "player's initials and the puzzle that READ gives them next. A file whose\n"
     "header counts puzzles past its end is damaged: those are not listed, and the\n"
     "exit status is 1.\n",
     RunList},
    {"add", "add FILE [--title T | --titled] [--hidden-key] [--wide] [--sort] [--seed N] TEXT-FILE",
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
     "FILE's lock, add waits, and says so after half a second.\n"
     "  --title T     every puzzle's title (at most 30 characters)\n"
     "  --titled      the first line of each paragraph is its puzzle's title\n"
     "  --hidden-key  the puzzles show their cipher letters as _ when played\n"
     "  --wide        lines of 80 characters, for the 80-column game only\n"
     "                (default 40, so that both games show the whole puzzle)\n"
     "  --sort        add the puzzles from the easiest to the hardest\n"
     "  --seed N      keys from a generator seeded with N: the same text and\n"
     "                seed always give the same file\n",
     RunAdd},
    {"export", "export FILE",
     "Writes FILE as text to standard output: the player table, then each puzzle\n"
     "with its title, lines, key and statistics. import makes the identical file\n"
     "of the text, so collections can be kept under version control; the puzzle\n"
     "blocks of one text can be appended to another's to merge collections.\n",
     RunExport},
    {"import", "import FILE [TEXT-FILE]",
     "Makes the new puzzle file FILE from a text written by export, read from\n"
     "TEXT-FILE or standard input. An existing FILE is left alone and refused.\n",
     RunImport},
    {"check", "check FILE",
     "Checks FILE: its signature, its record count against its length, keys that\n"
     "are not permutations of A-Z, characters the game cannot show, player entries\n"
     "pointing past the puzzles. One line per problem; exit status 0 when the file\n"
     "is sound, 1 otherwise.\n",
     RunCheck},
};

void PrintUsage(std::ostream& out) {
    out << "Usage: " << kProgram << " COMMAND [OPTIONS] FILE ...\n"
        << "Lists, fills, exports, imports and checks QUILL-RIDDLE puzzle files. Each\n"
        << "change is made under the lock the game takes, so games may have the file\n"
        << "open meanwhile.\n\nCommands:\n";
    for (const Command& c : kCommands) out << "  " << c.usage << "\n";
    out << "\n" << kProgram << " COMMAND --help tells more. Exit status: 0 done, 1 a file could\n"
        << "not be used (or check found problems), 2 a command line it does not take.\n";
}

int Run(int argc, char** argv) {
    Args args(argv + 1, argv + argc);
    if (args.empty()) {
        PrintUsage(std::cerr);
        return kStatusUsage;
    }
    if (args[0] == "--help" || args[0] == "-h") {
        PrintUsage(std::cout);
        return 0;
    }
    if (args[0] == "--version") {
        std::cout << kProgram << " " << QR_VERSION << "\n";
        return 0;
    }
    for (const Command& c : kCommands) {
        if (args[0] != c.name) continue;
        const Args rest(args.begin() + 1, args.end());
        if (std::find_if(rest.begin(), rest.end(), [](const std::string& a) { return a == "--help" || a == "-h"; }) !=
            rest.end()) {
            std::cout << "Usage: " << kProgram << " " << c.usage << "\n" << c.help;
            return 0;
        }
        return c.run(rest);
    }
    throw ToolError{kStatusUsage, std::string(kProgram) + ": unknown command " + args[0] + "\nTry '" +
                                      std::string(kProgram) + " --help'."};
}

}  // namespace
}  // namespace puzzles

int main(int argc, char** argv) {
    // A write past the file-size limit (`ulimit -f`) then fails with EFBIG and is
    // reported with what the file holds, instead of the signal ending the tool
    // without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        const int status = puzzles::Run(argc, argv);
        std::cout.flush();
        if (!std::cout) {
            std::cerr << puzzles::kProgram << ": cannot write to standard output\n";
            return puzzles::kStatusProblem;
        }
        return status;
    } catch (const puzzles::ToolError& e) {
        std::cout.flush();
        // Usage errors carry the program's name; problems with files name the file.
        if (e.status == puzzles::kStatusUsage) std::cerr << e.message << "\n";
        else std::cerr << puzzles::kProgram << ": " << e.message << "\n";
        return e.status;
    } catch (const std::bad_alloc&) {
        std::cerr << puzzles::kProgram << ": out of memory\n";
        return puzzles::kStatusProblem;
    }
}
