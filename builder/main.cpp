// pagelamp-build: makes a Pagelamp document from a plain text source.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "builder/assemble.h"
#include "builder/source.h"
#include "builder/write_document.h"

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
bool GoodName(const std::string& path) {
    std::string name = path.substr(path.rfind('/') + 1);
    if (name.empty() || name.size() > 8) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    return true;
}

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

bool ReadSource(const std::string& path, std::string& text) {
    if (path == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), {});
        return !std::cin.bad();
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad();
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
    std::string text;
    if (!ReadSource(a.source, text)) {
        std::cerr << kProgram << ": cannot read " << a.source << ": " << std::strerror(errno) << "\n";
        return 1;
    }
    builder::DocumentFiles files;
    try {
        files = builder::Assemble(builder::ParseSource(text), a.layout);
    } catch (const builder::BuildError& e) {
        std::cerr << (a.source == "-" ? "(standard input)" : a.source) << ":" << e.line << ": " << e.problem << "\n";
        return 1;
    }
    if (std::string err = builder::WriteDocument(a.name, files); !err.empty()) {
        std::cerr << kProgram << ": " << err << "\n";
        return 1;
    }
    return 0;
}
