// Arbitrary sequences of screens, rendered frame by frame into an embedded terminal
// (libvterm): after every frame it must show the screen, and the same screen again
// must cost nothing. The first bytes choose the width, colours and terminal, and
// whose terminfo entry's strings are sent.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>

#include "platform/render.h"
#include "platform/terminfo.h"
#include "tests/platform/screen_script.h"
#include "tests/platform/vterm_picture.h"

namespace {

void Check(bool ok, const std::string& what) {
    if (ok) return;
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform;
    ByteStream in{data, size, 0};
    const std::uint8_t setup = StreamByte(in);
    RenderOptions o;
    o.color = static_cast<ColorMode>(setup % 3);
    const int cols = setup & 4 ? 40 : 80;
    o.doubleWidth = cols == 40 && (setup & 8);
    o.backColourErase = (setup & 16) == 0;
    o.synchronized = (setup & 32) != 0;
    o.linuxConsole = (setup & 128) != 0;
    const int extraRows = setup & 64 ? StreamRange(in, 0, 2) : 0;
    const int extraCols = setup & 64 ? StreamRange(in, 0, 9) : 0;
    const int termRows = 25 + extraRows, termCols = cols * (o.doubleWidth ? 2 : 1) + extraCols;
    const std::uint8_t second = StreamByte(in);
    if ((second & 3) != 0) {  // a size the renderer is told, mostly
        o.terminalRows = termRows;
        o.terminalCols = termCols;
    }
    // Whose control strings are sent: the ANSI ones, or a real entry's, which may
    // lack moves, erases and cursor hiding, or have eight colours.
    static const std::shared_ptr<const TerminalStrings> kEntries[] = {
        FallbackStrings(), PrepareStrings(ReadTerminalCapabilities("vt100").controls),
        PrepareStrings(ReadTerminalCapabilities("linux").controls),
        PrepareStrings(ReadTerminalCapabilities("screen-256color").controls),
        PrepareStrings(ReadTerminalCapabilities("xterm-256color").controls)};
    o.strings = kEntries[(second >> 2) % std::size(kEntries)];
    if (o.strings->caps.setaf.empty()) o.color = ColorMode::Monochrome;  // as the host judges it

    auto term = VtermOpen(termRows, termCols);
    TerminalView view;
    Screen s;
    ScreenResize(s, 25, cols);
    std::string frame;
    for (int i = 0; i < 200 && !StreamEmpty(in); ++i) {
        ScreenChange(s, in);
        if (StreamByte(in) == 0xFF) ViewForget(view);  // a resize or a resume
        frame.clear();
        AppendFrame(frame, view, s, o);
        VtermFeed(*term, frame);
        const std::string difference = VtermDifference(*term, s, o);
        Check(difference.empty(), "frame " + std::to_string(i) + ": " + difference);
        frame.clear();
        AppendFrame(frame, view, s, o);
        Check(frame.empty(), "the same screen again cost bytes");
    }
    return 0;
}
