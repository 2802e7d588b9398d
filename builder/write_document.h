// Writing a document's files so that a reader finds the whole earlier document or the
// whole new one, whatever happens to the build.
#pragma once
#include <string>

#include "builder/assemble.h"

namespace builder {

// Writes NAME.CON, NAME.LUT and NAME.DCA, ... where `name` is a path whose last part
// is the document name. Under the directory's exclusive lock: a build that another
// left committed is finished first and the temporary files of one that never committed
// are removed; every file is written under a temporary name and synced, then the
// journal commits them all at once and they are renamed into place, volumes of an
// earlier, longer build removed. Returns an empty string, or what went wrong.
std::string WriteDocument(const std::string& name, const DocumentFiles& files);

}  // namespace builder
