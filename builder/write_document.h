// Writing a document's files so that no half-written file is ever left behind.
#pragma once
#include <string>

#include "builder/assemble.h"

namespace builder {

// Writes NAME.CON, NAME.LUT and NAME.DCA, ... where `name` is a path whose last part
// is the document name. Every file is written under a temporary name and synced,
// and only then renamed into place; volumes of an earlier build past the last one
// are removed. Returns an empty string, or what went wrong.
std::string WriteDocument(const std::string& name, const DocumentFiles& files);

}  // namespace builder
