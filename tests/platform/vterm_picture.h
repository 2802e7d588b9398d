// An embedded terminal (libvterm) that frames are fed to, and the check that
// what it shows is a screen, cell for cell, as the renderer means to draw it.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include <vterm.h>

#include "platform/render.h"

namespace platform {

struct VtermPicture {
    std::unique_ptr<VTerm, void (*)(VTerm*)> vt{nullptr, vterm_free};
    VTermScreen* screen = nullptr;
    VTermState* state = nullptr;
    int rows = 0, cols = 0;
    bool cursorVisible = true;  // as the terminal's properties last said
    int cursorShape = 0;        // VTERM_PROP_CURSORSHAPE_*
};

// A terminal of `rows` x `cols` in the state the terminal host sets up.
std::unique_ptr<VtermPicture> VtermOpen(int rows, int cols);
void VtermFeed(VtermPicture& t, std::string_view bytes);

// The first place where the terminal does not show `s` as `o` draws it (cells,
// double-width rows, the cursor, and blank default cells beside the picture);
// empty when it shows it exactly.
std::string VtermDifference(const VtermPicture& t, const Screen& s, const RenderOptions& o);

}  // namespace platform
