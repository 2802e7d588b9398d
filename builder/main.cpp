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
#include <vector>

#include "builder/assemble.h"
#include "builder/source.h"
#include "builder/write_document.h"
#include "viewer/document_commit.h"

namespace {

constexpr const char* kProgram = "pagelamp-build";

void Usage(std::ostream& out) {
    out << "Usage: " << kProgram << " [OPTIONS] SOURCE NAME\n"
        << "Builds the Pagelamp document NAME (NAME.CON, NAME.LUT, NAME.DCA, ...) from the text\n"
        << "file SOURCE ('-' for standard input). NAME may carry a directory.\n\n"
        << "Options:\n"
        << "  --columns 80|40     lay the text out for the 80- or 40-column viewer (default 80)\n"
        << "  --volume-size SIZE  largest volume in bytes, or with K or M (default 360K, at most 16M)\n"
        << "  --page-lines N      printed lines a page, for the page numbers of the contents\n"
        << "                      (default 60; 0 counts only the page breaks)\n"
        << "  --help              show this help and exit\n"
        << "  --version           show the version and exit\n";
}

std::optional<std::size_t> ParseSize(const std::string& s) {
    std::size_t digits = std::min(s.find_first_not_of("0123456789"), s.size());
    if (digits == 0 || digits + 1 < s.size() || s.size() > 12) return std::nullopt;
    std::size_t n = std::stoull(s.substr(0, digits));
    if (digits < s.size()) {
        char unit = char(s[digits] | 0x20);
        if (unit != 'k' && unit != 'm') return std::nullopt;
        n *= unit == 'k' ? 1024 : 1024 * 1024;
    }
    if (n < 2 || n > builder::kMaxVolumeSize) return std::nullopt;
    return n;
}

// A document name is what the viewer reads into its 8-character name field.
bool GoodName(const std::string& path) { return viewer::IsDocumentName(path.substr(path.rfind('/') + 1)); }

struct Args {
    builder::LayoutOptions layout;
    std::string source, name;
    bool help = false, version = false;
};

std::optional<std::string> Parse(int argc, char** argv, Args& a) {
    std::vector<std::string> operands;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        if (arg == "--help") a.help = true;
        else if (arg == "--version") a.version = true;
        else if (arg == "--columns") {
            auto v = value();
            if (!v || (*v != "80" && *v != "40")) return "--columns takes 80 or 40";
            a.layout.columns = std::stoi(*v);
        } else if (arg == "--volume-size") {
            auto v = value();
            auto n = v ? ParseSize(*v) : std::nullopt;
            if (!n) return "--volume-size takes a size from 2 bytes to 16M, such as 360K";
            a.layout.volumeSize = *n;
        } else if (arg == "--page-lines") {
            auto v = value();
            if (!v || v->empty() || v->size() > 4 || v->find_first_not_of("0123456789") != std::string::npos)
                return "--page-lines takes a number of lines from 0 to 9999";
            a.layout.pageLines = std::stoi(*v);
        } else if (arg.size() > 1 && arg[0] == '-') {
            return "unknown option " + arg;
        } else {
            operands.push_back(arg);
        }
    }
    if (a.help || a.version) return std::nullopt;
    if (operands.size() != 2) return "expected SOURCE and NAME";
    a.source = operands[0];
    a.name = operands[1];
    if (!GoodName(a.name)) return "NAME must be 1 to 8 letters, digits, '_' or '-' (no extension): " + a.name;
    return std::nullopt;
}

enum class ReadResult { Read, Failed, TooLarge };

// Reads the source a chunk at a time, never more than one byte past `most`.
ReadResult ReadSource(const std::string& path, std::size_t most, std::string& text) {
    constexpr std::size_t kChunk = std::size_t(1) << 16;
    const int fd = path == "-" ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return ReadResult::Failed;
    // A file that tells its size is refused unread, or read into room of that size.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0) {
        if (std::size_t(st.st_size) > most) {
            if (fd != STDIN_FILENO) ::close(fd);
            return ReadResult::TooLarge;
        }
        text.reserve(std::size_t(st.st_size) + 1);
    }
    ReadResult result = ReadResult::Read;
    for (;;) {
        if (text.size() > most) {
            result = ReadResult::TooLarge;
            break;
        }
        const std::size_t had = text.size();
        text.resize(had + std::min(kChunk, most + 1 - had));
        const ssize_t n = ::read(fd, text.data() + had, text.size() - had);
        text.resize(had + std::size_t(std::max<ssize_t>(n, 0)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n < 0) result = ReadResult::Failed;
            break;
        }
    }
    const int err = errno;
    if (fd != STDIN_FILENO) ::close(fd);
    errno = err;
    return result;
}

std::string SourceName(const std::string& source) { return source == "-" ? "(standard input)" : source; }

int Build(const Args& a) {
    std::string text;
    const std::size_t most = builder::MaxSourceBytes(a.layout.volumeSize);
    switch (ReadSource(a.source, most, text)) {
        case ReadResult::Failed:
            std::cerr << kProgram << ": cannot read " << a.source << ": " << std::strerror(errno) << "\n";
            return 1;
        case ReadResult::TooLarge:
            std::cerr << kProgram << ": " << SourceName(a.source) << ": more than " << most
                      << " bytes, the most that " << builder::kMaxVolumes << " volumes of " << a.layout.volumeSize
                      << " bytes can be made from\n";
            return 1;
        case ReadResult::Read: break;
    }
    builder::DocumentFiles files;
    try {
        files = builder::Assemble(builder::ParseSource(text), a.layout);
    } catch (const builder::BuildError& e) {
        std::cerr << SourceName(a.source) << ":" << e.line << ": " << e.problem << "\n";
        return 1;
    }
    text = std::string();
    if (std::string err = builder::WriteDocument(a.name, files); !err.empty()) {
        std::cerr << kProgram << ": " << err << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Args a;
    if (auto err = Parse(argc, argv, a)) {
        std::cerr << kProgram << ": " << *err << "\n";
        Usage(std::cerr);
        return 2;
    }
    if (a.help) {
        Usage(std::cout);
        return 0;
    }
    if (a.version) {
        std::cout << kProgram << " " << QR_VERSION << "\n";
        return 0;
    }
    // A file-size limit (ulimit -f) then fails the write, which is reported, instead of
    // killing the build with no word.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        return Build(a);
    } catch (const std::bad_alloc&) {
        std::cerr << kProgram << ": not enough memory to build " << a.name << " from " << SourceName(a.source) << "\n";
        return 1;
    }
}
