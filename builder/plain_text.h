// A document source as plain UTF-8 text, for reading without the viewer: the
// title, group headings and topic headings underlined, paragraphs filled.
#pragma once
#include <string>

#include "builder/source.h"

namespace builder {

// Lines of at most `width` characters: the title underlined with "=", a group
// heading with "=" too, a topic heading with "-", each after an empty line;
// highlighted lines without their mark, a page break as an empty line.
std::string PlainText(const Source& source, int width);

}  // namespace builder
