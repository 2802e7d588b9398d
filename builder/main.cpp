// pagelamp-build: makes a Pagelamp document from a plain text source.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "builder/assemble.h"
#include "builder/source.h"
#include "builder/write_document.h"
#include "platform/command_line.h"
#include "platform/shell_quote.h"
#include "viewer/document_commit.h"

namespace {

constexpr const char* kProgram = "pagelamp-build";

constexpr std::string_view kOperands = "SOURCE NAME";
constexpr std::string_view kSummary =
    "Builds the Pagelamp document NAME (NAME.CON, NAME.LUT, NAME.DCA, ...) from the text file SOURCE "
    "('-' for standard input). NAME may carry a directory.";
// Parse matches these names again as plain strings; an option added here needs a branch there to
// have an effect.
constexpr platform::OptionSpec kOptions[] = {
    {"columns", 0, "80|40", "lay the text out for the 80- or 40-column viewer (default 80)"},
    {"volume-size", 0, "SIZE", "largest volume in bytes, or with K or M (default 360K, at most 16M)"},
    {"page-lines", 0, "N",
     "printed lines a page, for the page numbers of the contents (default 60; 0 counts only the page breaks)"},
    platform::kHelpOption,
    platform::kVersionOption,
};

// Takes digits and at most one unit letter: 360K gives 360 * 1024 = 368640, while 360KB is refused
// for its second letter. The limit of 12 characters keeps the number within what stoull can
// return; the range is tested after the unit is applied.
std::optional<std::size_t> ParseSize(const std::string& s) {
    std::size_t digits = std::min(s.find_first_not_of("0123456789"), s.size());
    if (digits == 0 || digits + 1 < s.size() || s.size() > 12) return std::nullopt;
    std::size_t n = std::stoull(s.substr(0, digits));
    if (digits < s.size()) {
        // Setting this bit turns an ASCII capital into its small letter, so K and k are the same
        // unit.
        char unit = char(s[digits] | 0x20);
        if (unit != 'k' && unit != 'm') return std::nullopt;
        n *= unit == 'k' ? 1024 : 1024 * 1024;
    }
    if (n < 2 || n > viewer::kMaxVolumeSize) return std::nullopt;
    return n;
}

// A document name is what the viewer reads into its 8-character name field.
bool GoodName(const std::string& path) { return viewer::IsDocumentName(path.substr(path.rfind('/') + 1)); }

// Options that are not given keep the defaults of LayoutOptions.
struct Args {
    builder::LayoutOptions layout;
    std::string source, name;
};

// Takes the options' values and the operands. Throws platform::UsageError.
Args Parse(const platform::CommandLine& line) {
    Args a;
    for (const platform::GivenOption& o : line.options) {
        const std::string& v = o.value;
        if (o.name == "columns") {
            if (v != "80" && v != "40") throw platform::UsageError{"--columns takes 80 or 40, not " + platform::ShellQuoted(v)};
            a.layout.columns = v == "40" ? 40 : 80;
        } else if (o.name == "volume-size") {
            const auto n = ParseSize(v);
            if (!n) throw platform::UsageError{"--volume-size takes a size from 2 bytes to 16M, such as 360K, not " + platform::ShellQuoted(v)};
            a.layout.volumeSize = *n;
        } else if (o.name == "page-lines") {
            // Allowing digits alone rules out a sign, and four of them at most keep stoi from
            // overflowing.
            if (v.empty() || v.size() > 4 || v.find_first_not_of("0123456789") != std::string::npos)
                throw platform::UsageError{"--page-lines takes a number of lines from 0 to 9999, not " + platform::ShellQuoted(v)};
            a.layout.pageLines = std::stoi(v);
        }
    }
    // Has to come before the operands are indexed below.
    platform::CheckOperands(line, kOperands);
    a.source = line.operands[0];
    a.name = line.operands[1];
    // Only the part after the last slash is tested, so docs/guide is judged as guide. Without a
    // slash, rfind gives npos, which plus 1 wraps to 0, and the whole string is tested.
    if (!GoodName(a.name))
        throw platform::UsageError{"NAME must be 1 to 8 letters, digits, '_' or '-' (no extension): " + platform::ShellQuoted(a.name)};
    return a;
}

// TooLarge is apart from Failed because it has no errno to report; Build words the two
// differently.
enum class ReadResult { Read, Failed, TooLarge };

// Reads the source a chunk at a time, never more than one byte past `most`.
ReadResult ReadSource(const std::string& path, std::size_t most, std::string& text) {
    constexpr std::size_t kChunk = std::size_t(1) << 16;
    const int fd = path == "-" ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return ReadResult::Failed;
    // A file that tells its size is refused unread, or read into room of that size.
    struct stat st {};
    // Standard input redirected from a regular file is measured here as well. Pipes and terminals
    // have no such size and are held to the limit by the loop alone.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0) {
        if (std::size_t(st.st_size) > most) {
            if (fd != STDIN_FILENO) ::close(fd);
            return ReadResult::TooLarge;
        }
        text.reserve(std::size_t(st.st_size) + 1);
    }
    ReadResult result = ReadResult::Read;
    for (;;) {
        // One byte past the limit proves the source too large. With a limit of 10 and 10 bytes
        // read, the loop asks for one more: none means an exact fit, one means too large. Stopping
        // here also avoids a read of zero bytes, which would look like the end of the file.
        if (text.size() > most) {
            result = ReadResult::TooLarge;
            break;
        }
        const std::size_t had = text.size();
        text.resize(had + std::min(kChunk, most + 1 - had));
        const ssize_t n = ::read(fd, text.data() + had, text.size() - had);
        // Cuts the text back to what arrived, as a read may return less than asked for. After an
        // error it is back at its old length, so an interrupted read can be repeated without a
        // gap.
        text.resize(had + std::size_t(std::max<ssize_t>(n, 0)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n < 0) result = ReadResult::Failed;
            break;
        }
    }
    // Closing may change errno, which Build still needs for its message. Standard input was not
    // opened here and is left open.
    const int err = errno;
    if (fd != STDIN_FILENO) ::close(fd);
    errno = err;
    return result;
}

std::string SourceName(const std::string& source) {
    return source == "-" ? "(standard input)" : platform::ShellQuotedAsNeeded(source);
}

// Returns the exit status: 0 once the document is written, 1 after a failure it has reported.
int Build(const Args& a) {
    std::string text;
    // The limit depends on the volume size, so the options must be settled before the source is
    // read.
    const std::size_t most = builder::MaxSourceBytes(a.layout.volumeSize);
    switch (ReadSource(a.source, most, text)) {
        case ReadResult::Failed:
            std::cerr << kProgram << ": cannot read " << platform::ShellQuoted(a.source) << ": " << std::strerror(errno) << "\n";
            return 1;
        case ReadResult::TooLarge:
            std::cerr << kProgram << ": " << SourceName(a.source) << ": more than " << most
                      << " bytes, the most that " << viewer::kMaxVolumes << " volumes of " << a.layout.volumeSize
                      << " bytes can be made from\n";
            return 1;
        case ReadResult::Read: break;
    }
    builder::DocumentFiles files;
    try {
        // Parsing and layout both sit inside the try, so a BuildError from either is shown as
        // source, line and problem. Nothing has been written by then.
        files = builder::Assemble(builder::ParseSource(text), a.layout);
    } catch (const builder::BuildError& e) {
        std::cerr << SourceName(a.source) << ":" << e.line << ": " << e.problem << "\n";
        return 1;
    }
    // The source is not needed after layout. Assigning a new string lets its memory go before the
    // files are written, where clear() would usually keep the buffer.
    text = std::string();
    if (std::string err = builder::WriteDocument(a.name, files); !err.empty()) {
        std::cerr << kProgram << ": " << err << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Declared outside the try blocks because the out-of-memory message below still needs the
    // names.
    Args a;
    try {
        const platform::CommandLine line = platform::ParseCommandLine(argc, argv, kOptions);
        // Help and version are answered before Parse, which would otherwise complain about missing
        // operands.
        if (auto answered = platform::AnswerHelpOrVersion(
                line, kProgram, QR_VERSION, [] { return platform::UsageText(kProgram, kOperands, kSummary, kOptions); }))
            return *answered;
        a = Parse(line);
    } catch (const platform::UsageError& e) {
        return platform::TellUsageError(kProgram, e.problem);
    }
    // A file-size limit (ulimit -f) then fails the write, which is reported, instead of
    // killing the build with no word.
    std::signal(SIGXFSZ, SIG_IGN);
    // A source within the limit may still be more than memory holds. By the time the handler runs,
    // the strings local to Build have been freed, which leaves room for making the message.
    try {
        return Build(a);
    } catch (const std::bad_alloc&) {
        std::cerr << kProgram << ": not enough memory to build " << platform::ShellQuoted(a.name) << " from " << SourceName(a.source) << "\n";
        return 1;
    }
}
