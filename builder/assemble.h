// Laying a parsed source out as the viewer's files: volumes, lookup table, contents.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "builder/source.h"
#include "viewer/document_format.h"

namespace builder {

struct LayoutOptions {
    int columns = 80;                    // the viewer's 80- or 40-column layout
    std::size_t volumeSize = 368640;     // largest volume file, its end-of-file mark included
    int pageLines = 60;                  // printed lines a page, for the page numbers; 0: form feeds only
};

// Bounds the viewer's files set.
using viewer::kMaxTopics;
using viewer::kMaxVolumes;
using viewer::kMaxVolumeSize;
inline constexpr std::size_t kContentsLimit = viewer::kContentsMax;  // a contents file must stay below this
// No other heading mark may stand this close before a heading: the text view looks for
// the "~" from 48 bytes before a topic's offset, printing from 48 bytes before the byte
// ahead of it.
inline constexpr std::size_t kHeadingLead = 49;
inline constexpr char kEndOfFile = '\x1a';

// Widths of the text and contents lines for a screen width.
struct Widths {
    int text;
    int contents;
};
Widths WidthsFor(int columns);

// The files' bytes, each as written to disk.
struct DocumentFiles {
    std::string contents;              // NAME.CON
    std::string lookup;                // NAME.LUT
    std::vector<std::string> volumes;  // NAME.DCA, NAME.DCB, ...
};

// The largest source that can make a document of volumes of `volumeSize` bytes: every
// volume full, each of its bytes from the longest character. More is refused unread, so
// that no source, however long, costs more memory than a document can use.
std::size_t MaxSourceBytes(std::size_t volumeSize);

// Throws BuildError for what the viewer's files cannot hold.
DocumentFiles Assemble(const Source& src, const LayoutOptions& opt);

}  // namespace builder
