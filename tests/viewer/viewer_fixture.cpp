/*
 * Builds small documents on disk and runs the viewer on a headless host, so that tests can check
 * the screen without a terminal. Volume text and lookup bytes are assembled in memory, written to
 * a temporary directory and loaded into a rig, whose viewer state tests then change by direct
 * calls and read back cell by cell. The other route runs the whole program from a key script and
 * gathers its output, including screen dumps that can be split into rows.
 */
#include "tests/viewer/viewer_fixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/cp437.h"
#include "viewer/document_files.h"
#include "viewer/screen_services.h"
#include "viewer/viewer_program.h"

namespace viewer_test {

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "pagelamp-test-XXXXXX").string();
    // mkdtemp replaces the trailing Xs in place, hence the writable string; the finished name is
    // copied to path_ only once the directory exists.
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The overload with an error code reports a failed removal there instead of throwing out of
    // the destructor.
    std::filesystem::remove_all(path_, ec);
}

void TempDir::Write(const std::string& name, std::string_view bytes) const {
    // Binary mode keeps CR LF and the 0x1A end mark byte for byte; an existing file of the same
    // name is replaced.
    std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// Every line gets a line end, the last one too, so an empty string yields a blank line and an
// empty list yields no bytes.
std::string Lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + std::string(viewer::kLineEnd);
    return out;
}

std::string LookupBytes(char letter, std::uint32_t offset) {
    const auto e = viewer::LookupEntryBytes({std::uint8_t(letter), offset});
    return {e.begin(), e.end()};
}

void VolumeBuilder::Topic(const std::string& heading, const std::vector<std::string>& body) {
    // The offset is taken before the text grows, so it points at the first byte of the heading;
    // the first topic of an empty builder gets 0.
    offsets.push_back(std::uint32_t(text.size()));
    text += Lines({heading + viewer::kHeadingMark}) + Lines(body);
}

Rig::Rig(std::string_view script, int columns, bool mono) {
    platform::HeadlessOptions o;
    o.nativeColumns = columns;
    o.monochrome = mono;
    host = std::make_unique<platform::HeadlessHost>(script, o);
    // The rig owns the host and the viewer state holds a plain pointer to it, set before the
    // screen is set up.
    v.host = host.get();
    viewer::SetUpScreen(v, 0);
}

// Both columns are included, so 21 to 30 gives ten characters. Bytes come back as stored in the
// cells, unconverted and with trailing blanks.
std::string Rig::RowText(int row, int firstCol, int lastCol) const {
    std::string out;
    for (int c = firstCol; c <= lastCol; ++c) out += char(viewer::GetCell(v, row, c).ch);
    return out;
}

std::uint8_t Rig::Attr(int row, int col) const { return viewer::GetCell(v, row, col).attr; }
std::uint8_t Rig::Char(int row, int col) const { return viewer::GetCell(v, row, col).ch; }

void Load(Rig& rig, const TempDir& dir, const std::string& name) {
    auto result = viewer::LoadDocument(rig.v, viewer::ParseDocumentName((dir.path() / name).string()));
    // Throwing ends the test at once, before its checks run against a viewer with no document.
    if (result != viewer::LoadResult::Loaded) throw std::runtime_error("fixture document did not load");
}

RunResult RunPagelamp(const std::vector<std::string>& operands, std::string_view script, int columns, bool mono) {
    platform::HeadlessOptions o;
    o.nativeColumns = columns;
    o.monochrome = mono;
    platform::HeadlessHost host(script, o);
    platform::ProgramArgs args;
    args.operands = operands;
    RunResult r;
    try {
        r.status = viewer::RunViewer(host, args, r.message);
    } catch (const platform::ScriptEnded&) {
        r.status = -1;  // the script ran out while the viewer still waited
    }
    // This part is reached after a normal return and after the script ran out, so output made up
    // to that point is kept in both cases.
    r.dumps = host.Dumps();
    r.tones = host.Tones();
    r.printed = host.Printed();
    r.printJobs = host.PrintJobs();
    for (int row = 1; row <= host.screen.rows; ++row) {
        for (int c = 1; c <= host.screen.cols; ++c) r.lastScreen += char(platform::ScreenAt(host.screen, row, c).ch);
        // With a newline after each row, row r starts at (r - 1) * (cols + 1); on 80 columns row 2
        // starts at 81.
        r.lastScreen += '\n';
    }
    return r;
}

// A dump is a header "screen N", then N rows of characters and N rows of attributes, so "screen
// 25" is followed by 50 lines. The next line must be another header, or the parse throws.
std::vector<Dump> ParseDumps(const std::string& dumps) {
    std::vector<Dump> result;
    std::istringstream in(dumps);
    std::string header;
    while (std::getline(in, header)) {
        std::istringstream words(header);
        std::string word;
        int rows = 0;
        if (!(words >> word >> rows) || word != "screen") throw std::runtime_error("not a dump: " + header);
        Dump d;
        d.rows.resize(std::size_t(rows));
        d.attrs.resize(std::size_t(rows));
        for (auto& row : d.rows) std::getline(in, row);
        for (auto& row : d.attrs) std::getline(in, row);
        result.push_back(std::move(d));
    }
    return result;
}

std::vector<std::string> TextRows(const Rig& rig) {
    std::vector<std::string> rows;
    const auto& l = rig.v.layout;
    // The qualified name is the viewer's row count, not this function. Screen row r lands at index
    // r - 1.
    for (int r = 1; r <= viewer::TextRows(rig.v); ++r) {
        std::string s = rig.RowText(r, l.textFirstCol, l.lastCol);
        // On a blank row find_last_not_of gives npos, and adding 1 wraps to 0, so the whole string
        // is erased and the row compares equal to "".
        s.erase(s.find_last_not_of(' ') + 1);
        rows.push_back(s);
    }
    return rows;
}

}  // namespace viewer_test
