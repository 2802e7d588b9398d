// The licence the programs are released under, as --version states it; the
// whole text is in LICENSE and, installed, in /usr/share/doc/PACKAGE/copyright.
#pragma once
#include <string_view>

namespace platform {

inline constexpr std::string_view kLicence =
    "Copyright (c) 2026 The QUILL-RIDDLE and Pagelamp developers. Released under the MIT licence.";

}  // namespace platform
