// The program's facts (pc/host_facts.h) as one JSON object, for the web page: the
// game's bytes as the glyphs the screen shows, the mode and keys by name.
#pragma once
#include <string>

#include "pc/host_facts.h"

namespace platform {

std::string FactsJson(const pc::HostFacts& facts);

}  // namespace platform
