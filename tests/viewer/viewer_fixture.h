// Small documents written into a temporary directory, and a viewer on a headless host.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless_host.h"
#include "viewer/viewer_state.h"

namespace viewer_test {

// A temporary directory removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    void Write(const std::string& name, std::string_view bytes) const;

private:
    std::filesystem::path path_;
};

// Lines joined with CR LF, each line ending with one.
std::string Lines(const std::vector<std::string>& lines);

// An 8-byte lookup entry.
std::string LookupBytes(char letter, std::uint32_t offset);

// A volume built topic by topic; offsets record where each heading line starts.
struct VolumeBuilder {
    std::string text;
    std::vector<std::uint32_t> offsets;
    void Topic(const std::string& heading, const std::vector<std::string>& body);
    // The volume file: the text and its end-of-file mark.
    std::string File() const { return text + viewer::kEndOfFile; }
};

// A viewer record over a headless host with the given script, not yet loaded.
struct Rig {
    explicit Rig(std::string_view script = "", int columns = 80, bool mono = false);
    std::unique_ptr<platform::HeadlessHost> host;
    viewer::Viewer v;
    std::string RowText(int row, int firstCol, int lastCol) const;
    std::string Row(int row) const { return RowText(row, 1, v.layout.width); }
    std::uint8_t Attr(int row, int col) const;
    std::uint8_t Char(int row, int col) const;
};

// The document name "DOC" in `dir`, loaded into the rig's viewer.
void Load(Rig& rig, const TempDir& dir, const std::string& name = "DOC");

// Runs the whole program on a headless host; returns the exit status.
struct RunResult {
    int status = 0;
    std::string message;  // told on standard error after the program's name
    std::string dumps;
    std::string tones;
    std::string lastScreen;  // rows joined with "\n"
    std::string printed;  // every job handed over
    int printJobs = 0;
};
RunResult RunPagelamp(const std::vector<std::string>& operands, std::string_view script, int columns = 80,
                      bool mono = false);

// One headless dump: the rows as UTF-8 glyphs, the attributes as two hex digits a cell.
struct Dump {
    std::vector<std::string> rows, attrs;
};
std::vector<Dump> ParseDumps(const std::string& dumps);

// Lines of the text band (columns first..last) of rows 1..23, right blanks trimmed.
std::vector<std::string> TextRows(const Rig& rig);

}  // namespace viewer_test
