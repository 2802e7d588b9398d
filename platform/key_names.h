// Names of PC keys as the headless scripts write them ("F3", "Alt+Q", "scan:72"),
// and a host's request for a board cell ("cell:2,15").
#pragma once
#include <optional>
#include <string_view>

#include "platform/host.h"

namespace platform {

using pc::kLetterScanCodes;
using pc::Scan;
using enum pc::Scan;

std::optional<KeyText> KeyFromName(std::string_view name);

}  // namespace platform
