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

// No other heading mark may stand this close before a heading: printing looks for a
// topic's "~" from kHeadingLead bytes before the byte ahead of its offset.
inline constexpr std::size_t kMarkClearance = viewer::kHeadingLead + 1;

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
