#include "vterm_picture.h"

#include "platform/cp437.h"

namespace platform {
namespace {

int OnTermProp(VTermProp prop, VTermValue* val, void* user) {
    auto* t = static_cast<VtermPicture*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) t->cursorVisible = val->boolean != 0;
    if (prop == VTERM_PROP_CURSORSHAPE) t->cursorShape = val->number;
    return 1;
}

const VTermScreenCallbacks kCallbacks = {nullptr, nullptr, nullptr, OnTermProp, nullptr, nullptr, nullptr, nullptr};

// PC colour -> the ANSI palette index a terminal draws it with.
int AnsiIndex(unsigned pc) {
    constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return kAnsi[pc & 7] + static_cast<int>(pc & 8);
}

bool ColourIs(const VTermColor& got, unsigned pc, ColorMode mode) {
    if (mode == ColorMode::TrueColor) {
        const auto rgb = VgaRgb(pc);
        return VTERM_COLOR_IS_RGB(&got) && got.rgb.red == rgb[0] && got.rgb.green == rgb[1] &&
               got.rgb.blue == rgb[2];
    }
    return VTERM_COLOR_IS_INDEXED(&got) && got.indexed.idx == AnsiIndex(pc);
}

bool ShowsBlank(const VTermScreenCell& c) { return c.chars[0] == 0 || c.chars[0] == ' '; }

// A cell an erase or a scroll left, not written since: libvterm keeps no character
// there, where a written blank holds a space.
bool Erased(const VTermScreenCell& c) { return c.chars[0] == 0; }

std::string Where(int row, int col) { return "cell " + std::to_string(row) + "," + std::to_string(col) + ": "; }

// Empty when the terminal's cell looks as `want` should.
// `brightByBold`: the terminal has eight colours, and the bright ones are bold.
std::string CellDifference(const VTermScreenCell& got, Cell want, ColorMode mode, bool brightByBold) {
    const unsigned fg = want.attr & 0x0Fu, bg = (want.attr >> 4) & 7u;
    const bool blank = SameLook(want, Cell{' ', want.attr}, mode);
    if (mode == ColorMode::Monochrome) {
        // A blank shows only its underline and reverse; colours are never sent.
        const bool blankLook = fg == bg;
        const bool reverse = !blankLook && (fg & 7) == 0 && bg == 7;
        const bool underline = !blankLook && (fg & 7) == 1 && bg == 0;
        const bool bold = !blankLook && (fg & 8) != 0;
        const bool glyphBlank = blankLook || want.ch == ' ' || want.ch == 0;
        if (glyphBlank ? !ShowsBlank(got) : got.chars[0] != Cp437ToUnicode(want.ch)) return "glyph";
        if (bool(got.attrs.reverse) != reverse || bool(got.attrs.underline) != underline) return "marks";
        if (!glyphBlank && bool(got.attrs.bold) != bold) return "bold";
        if (!VTERM_COLOR_IS_DEFAULT_FG(&got.fg) || !VTERM_COLOR_IS_DEFAULT_BG(&got.bg)) return "colour sent";
        return "";
    }
    if (blank) return ShowsBlank(got) && ColourIs(got.bg, bg, mode) ? "" : "blank background";
    if (got.chars[0] != Cp437ToUnicode(want.ch)) return "glyph " + std::to_string(got.chars[0]);
    if (!ColourIs(got.fg, fg, mode) || !ColourIs(got.bg, bg, mode)) return "colours";
    if ((got.attrs.bold && !(brightByBold && (fg & 8))) || got.attrs.underline || got.attrs.reverse)
        return "attributes";
    return "";
}

}  // namespace

std::unique_ptr<VtermPicture> VtermOpen(int rows, int cols) {
    auto t = std::make_unique<VtermPicture>();
    t->vt.reset(vterm_new(rows, cols));
    t->rows = rows;
    t->cols = cols;
    vterm_set_utf8(t->vt.get(), 1);
    t->screen = vterm_obtain_screen(t->vt.get());
    t->state = vterm_obtain_state(t->vt.get());
    vterm_screen_set_callbacks(t->screen, &kCallbacks, t.get());
    vterm_screen_enable_altscreen(t->screen, 1);
    vterm_screen_reset(t->screen, 1);
    VtermFeed(*t, "\033[?1049h\033[?7l");  // as the terminal host sets up
    // As the Linux console and other terminals of eight colours show bold.
    vterm_state_set_bold_highbright(t->state, 1);
    return t;
}

void VtermFeed(VtermPicture& t, std::string_view bytes) {
    vterm_input_write(t.vt.get(), bytes.data(), bytes.size());
}

std::string VtermDifference(const VtermPicture& t, const Screen& s, const RenderOptions& o) {
    // libvterm always erases in the pen's background. A terminal without back-colour
    // erase is modelled on it by where erased cells are: in colour, none may be left
    // in the picture, and beside it any erased cell shows the default blank.
    const bool noBce = !o.backColourErase && o.color != ColorMode::Monochrome;
    for (int r = 1; r <= t.rows; ++r) {
        if (r <= s.rows && bool(vterm_state_get_lineinfo(t.state, r - 1)->doublewidth) != o.doubleWidth)
            return "row " + std::to_string(r) + ": double width wrong";
        const int drawnCols = o.doubleWidth ? s.cols * 2 : s.cols;
        for (int c = 1; c <= t.cols; ++c) {
            VTermScreenCell got{};
            if (r <= s.rows && c <= s.cols) {
                vterm_screen_get_cell(t.screen, VTermPos{r - 1, c - 1}, &got);
                // A terminal without back-colour erase shows an erased or scrolled-in
                // cell (one never written since) in its default colours, which no PC
                // colour is; libvterm would give it the pen's.
                if (noBce && Erased(got)) return Where(r, c) + "erased without back-colour erase";
                const std::string d = CellDifference(got, ScreenAt(s, r, c), o.color, o.strings->brightByBold);
                if (!d.empty()) return Where(r, c) + d;
            } else if (!o.doubleWidth || r > s.rows || c > drawnCols) {
                // Beside the picture the terminal keeps its own blank.
                vterm_screen_get_cell(t.screen, VTermPos{r - 1, c - 1}, &got);
                const bool defaultBlank = noBce ? Erased(got) : VTERM_COLOR_IS_DEFAULT_BG(&got.bg);
                if (!ShowsBlank(got) || !defaultBlank) return Where(r, c) + "beside the picture";
            }
        }
    }
    const bool shown = s.cursorVisible && ScreenContains(s, s.cursorRow, s.cursorCol);
    // A terminal that cannot hide its cursor (a VT100) shows it throughout.
    if (!o.strings->caps.civis.empty() && t.cursorVisible != shown) return "cursor visibility";
    if (shown) {
        VTermPos pos{};
        vterm_state_get_cursorpos(t.state, &pos);
        if (pos.row != s.cursorRow - 1 || pos.col != s.cursorCol - 1)
            return "cursor at " + std::to_string(pos.row + 1) + "," + std::to_string(pos.col + 1);
        const int shape = s.cursorShape == CursorShape::Insert ? VTERM_PROP_CURSORSHAPE_BLOCK
                                                               : VTERM_PROP_CURSORSHAPE_UNDERLINE;
        if (!o.linuxConsole && t.cursorShape != shape) return "cursor shape";
    }
    return "";
}

}  // namespace platform
