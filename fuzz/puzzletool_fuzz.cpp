// The puzzle tool's readers of outside input, on arbitrary bytes: as a puzzle file
// through check, list, export and link; as export text through import; as a text of
// paragraphs through add's layout. Besides crashes and sanitizer reports it checks
// the round trip: whatever export writes, import turns back into the same bytes,
// and whatever import accepts, export writes as a text that import reads the same;
// every command line link prints starts its game on the puzzle.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <string_view>

#include "game/edition.h"
#include "game/files/shared_puzzle.h"
#include "puzzletool/checking.h"
#include "puzzletool/export_text.h"
#include "puzzletool/listing.h"
#include "puzzletool/puzzle_link.h"
#include "puzzletool/text_puzzles.h"
#include "puzzletool/tool_error.h"

namespace {

using namespace puzzles;

// The tool's notes and warnings, which the fuzzer has no use for: a stream
// without a buffer takes every write and keeps nothing.
std::ostream quiet(nullptr);

puzzles::FileImage Image(std::vector<std::uint8_t> bytes) {
    puzzles::FileImage image;
    image.length = static_cast<std::int64_t>(bytes.size());
    image.bytes = std::move(bytes);
    return image;
}

void RoundTrip(const FileImage& image) {
    std::string text;
    try {
        text = ExportText(image, "F");
    } catch (const ToolError&) {
        return;  // not a puzzle file, or too much after its records
    }
    if (ImportText(text, "T", quiet) != image.bytes) abort();
}

// Each puzzle's link: refused only as a puzzle no link carries (status 1); else
// the code, then "PROGRAM --puzzle CODE" for quillriddle and maybe quillriddle40,
// each of which takes the code.
void Links(const FileImage& image) {
    const int puzzles = std::min(CountedRecords(image), WholeRecords(image)) - 1;
    for (int n = 1; n <= puzzles; ++n) {
        std::string out;
        try {
            out = LinkText(image, "F", n);
        } catch (const ToolError& e) {
            if (e.status != kStatusProblem) abort();
            continue;
        }
        std::string_view rest = out;
        const std::string code(rest.substr(0, rest.find('\n')));
        rest.remove_prefix(code.size() + 1);
        int lines = 0;
        for (const game::Edition* edition : {&game::kEdition80, &game::kEdition40}) {
            const std::string line = std::string(edition->programName) + " --puzzle " + code + "\n";
            if (rest.substr(0, line.size()) != line) break;
            rest.remove_prefix(line.size());
            game::SharedPuzzle p;
            if (!game::DecodeSharedPuzzle(code, edition->Width(), p).empty()) abort();
            ++lines;
        }
        if (lines == 0 || !rest.empty()) abort();
    }
}

void AsPuzzleFile(const std::uint8_t* data, std::size_t size) {
    const FileImage image = Image(std::vector<std::uint8_t>(data, data + size));
    CheckProblems(image);
    // A header may count 32767 records of a short input; listing and exporting
    // them all teaches the fuzzer nothing and would slow it a thousandfold.
    if (CountedRecords(image) > static_cast<int>(size / game::kRecordLength) + 2) return;
    try {
        ListText(image, "F");
    } catch (const ToolError&) {
    }
    Links(image);
    RoundTrip(image);
}

void AsExportText(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = ImportText(text, "T", quiet);
    } catch (const ToolError&) {
        return;
    }
    RoundTrip(Image(std::move(bytes)));
}

void AsParagraphs(std::string_view text, std::uint8_t choice) {
    LayoutOptions options;
    options.width = choice & 1 ? kWideWidth : kNarrowWidth;
    options.titled = (choice & 2) != 0;
    try {
        for (const TextPuzzle& p : PuzzlesFromText(text, options, "P", quiet)) {
            if (p.title.size() > static_cast<std::size_t>(kTitleWidth)) abort();
            for (const std::string& line : p.lines) {
                if (line.size() > static_cast<std::size_t>(options.width)) abort();
                for (char c : line)
                    if (!IsMessageCharacter(static_cast<unsigned char>(c))) abort();
            }
        }
    } catch (const ToolError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte chooses the reader, so that each gets inputs shaped for it.
    const std::uint8_t choice = data[0];
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (choice % 3) {
        case 0: AsPuzzleFile(data + 1, size - 1); break;
        case 1: AsExportText(rest); break;
        default: AsParagraphs(rest, static_cast<std::uint8_t>(choice / 3)); break;
    }
    return 0;
}
