// Laying a parsed source out as the viewer's files: volumes, lookup table, contents.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "builder/source.h"

namespace builder {

struct LayoutOptions {
    int columns = 80;                    // the viewer's 80- or 40-column layout
    std::size_t volumeSize = 368640;     // largest volume file, its end-of-file mark included
    int pageLines = 60;                  // printed lines a page, for the page numbers; 0: form feeds only
};

// Bounds the viewer's files set.
inline constexpr std::size_t kMaxTopics = 384;          // 3072 bytes of lookup table
inline constexpr std::size_t kContentsLimit = 18432;    // a contents file must stay below this
inline constexpr std::size_t kMaxVolumeSize = 1 << 24;  // offsets are 24 bits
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

// Throws BuildError for what the viewer's files cannot hold.
DocumentFiles Assemble(const Source& src, const LayoutOptions& opt);

}  // namespace builder
