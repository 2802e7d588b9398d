// The licence the programs are released under, as --version states it; the
// whole text is in LICENSE and, installed, in /usr/share/doc/PACKAGE/copyright.
#pragma once
#include <string_view>

namespace platform {

inline constexpr std::string_view kLicence =
    "Copyright (C) 2026 QUILL-RIDDLE project contributors. Released under the MIT licence.";

}  // namespace platform
