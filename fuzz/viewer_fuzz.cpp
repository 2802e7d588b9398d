// Arbitrary contents, lookup table and volumes, and random keys, through the whole viewer.
//
// Input: four files, each a 2-byte little-endian length and that many bytes (DOC.CON,
// DOC.LUT, DOC.DCA, DOC.DCB; a missing or empty DCB is a diskette never found), then
// one key (or a new size of the display) per remaining byte.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "fuzz/memory_dir.h"
#include "platform/headless_host.h"
#include "platform/program.h"
#include "viewer/viewer_program.h"

namespace {

// Keys as the headless script names them; the movement keys come up most often.
constexpr std::string_view kKeys[] = {
    "Down", "Up", "PgDn", "PgUp", "Left", "Right", "Home", "End", "Enter", "Enter",
    "code:49", "code:50", "code:51", "code:52", "code:53", "code:54", "code:55", "code:56", "code:57",
    "F1", "F2", "F4", "F5", "F6", "F7", "F9", "Tab", "code:120", "Esc", "code:3",
    // Finding text: "/", Ctrl+F, "n", and a few letters and edits for the field.
    "code:47", "code:6", "code:110", "code:97", "code:101", "Backspace",
};
// The display resized, as a terminal may be at any wait: the viewer lays out anew.
constexpr std::string_view kDisplays[] = {"24 80", "25 80", "24 40", "30 60"};
// Enough for a search, a topic and a print in one input; every key redraws a page.
constexpr std::size_t kMaxKeys = 48;

const std::string& Dir() { return fuzz::MemoryDirectory("pagelamp-fuzz"); }

std::string_view TakeFile(std::string_view& in) {
    if (in.size() < 2) {
        in = {};
        return {};
    }
    std::size_t n = std::uint8_t(in[0]) | std::size_t(std::uint8_t(in[1])) << 8;
    in.remove_prefix(2);
    n = std::min(n, in.size());
    std::string_view file = in.substr(0, n);
    in.remove_prefix(n);
    return file;
}

void WriteFile(const std::string& name, std::string_view bytes, bool keepEmpty) {
    std::string path = Dir() + "/" + name;
    if (bytes.empty() && !keepEmpty) {
        unlink(path.c_str());
        return;
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    WriteFile("DOC.CON", TakeFile(in), true);
    WriteFile("DOC.LUT", TakeFile(in), true);
    WriteFile("DOC.DCA", TakeFile(in), true);
    WriteFile("DOC.DCB", TakeFile(in), false);

    std::string script;
    for (std::size_t i = 0; i < in.size() && i < kMaxKeys; ++i) {
        const std::size_t pick = std::uint8_t(in[i]) % (std::size(kKeys) + std::size(kDisplays));
        script += pick < std::size(kKeys) ? "key " + std::string(kKeys[pick])
                                          : "display " + std::string(kDisplays[pick - std::size(kKeys)]);
        script += "\n";
    }

    platform::HeadlessOptions options;
    options.nativeColumns = in.empty() || (std::uint8_t(in[0]) & 0x80) ? 80 : 40;
    platform::HeadlessHost host(script, options);
    platform::ProgramArgs args;
    args.operands = {Dir() + "/DOC"};
    std::string message;
    try {
        viewer::RunViewer(host, args, message);
    } catch (const platform::ScriptEnded&) {
    }
    return 0;
}
