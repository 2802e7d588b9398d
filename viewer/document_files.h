// The document's files: the name, loading contents and lookup table, the open
// text volume and the window through which it is read.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "viewer/viewer_state.h"

namespace viewer {

// The document name as typed: the directory before the last "/", and the name
// field after it, up to the first "." and cut to 8 characters.
struct DocumentName {
    std::string dir;
    std::string name;  // empty: no name given
};
DocumentName ParseDocumentName(std::string_view typed);

// The typed name, and where its files are: a name typed without a directory is looked
// for where shipped data is (the current directory first), so that the documents
// installed with the viewer open by name alone.
DocumentName FindDocument(std::string_view typed);

// "NAME    DCA": the 8-character name field and the extension, as the prompt shows it.
std::string NameField(const Document& doc, std::string_view ext);

// Decodes the lookup table bytes; a partial entry at the end is ignored.
std::vector<LookupEntry> ParseLookupTable(std::span<const std::uint8_t> bytes);

enum class LoadResult { Loaded, NoContents, Abandoned };

// Opens the contents file, the first volume and the lookup table and reads the
// contents and the lookup table. A missing volume or lookup table is asked for on
// the screen until it opens; a missing contents file ends the load at once. While
// a build holds the directory the load waits, saying so on row 25; Esc abandons it.
LoadResult LoadDocument(Viewer& v, const DocumentName& name);
void CloseDocument(Viewer& v);

enum class VolumeResult { Done, Abandoned };
// Makes the volume of `letter` the open one, asking for its diskette if needed.
VolumeResult EnsureVolume(Viewer& v, std::uint8_t letter);

// Reads up to out.size() bytes of the open volume; returns how many came.
std::size_t ReadBlock(Viewer& v, std::int64_t offset, std::span<std::uint8_t> out);

// Fills the window from a volume offset, and colours the screen for the text view.
void LoadWindow(Viewer& v, std::int64_t offset);

// Whether a scan looks at the keyboard as it loads window after window: a move the
// reader asked for may cross a whole volume, and Esc stops it by throwing
// ScanStopped (the window is then wherever the scan had got to).
enum class ScanKeys { Ignored, EscStops };
struct ScanStopped {};

// First occurrence of `ch` at or after `pos`, loading further windows; the window's
// end (its length) when the volume has none. Positions are in the window as it is after.
std::int64_t ScanForward(Viewer& v, std::int64_t pos, std::uint8_t ch, ScanKeys keys = ScanKeys::Ignored);

struct BackwardHit {
    std::int64_t pos;  // where `ch` was found; 0 with the window at the volume start if not
    bool found;
};
// Last occurrence of `ch` at or before `pos`, loading earlier windows.
BackwardHit ScanBackward(Viewer& v, std::int64_t pos, std::uint8_t ch, ScanKeys keys = ScanKeys::Ignored);

// The start of the line holding window position `pos`: the byte after the nearest LF before it.
std::int64_t LineStart(Viewer& v, std::int64_t pos, ScanKeys keys = ScanKeys::Ignored);

}  // namespace viewer
