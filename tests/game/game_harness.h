// Runs the game on the headless host from a key script and reads the screen back.
#pragma once
#include <memory>
#include <string>

#include "game/frame.h"
#include "platform/headless_host.h"

namespace gametest {

// Runs the whole game (start-up to the end of the script) and returns the host.
inline std::unique_ptr<platform::HeadlessHost> Play(const std::string& script,
                                                   platform::HeadlessOptions options = {}) {
    auto host = std::make_unique<platform::HeadlessHost>(script, options);
    try {
        game::RunGame(*host);
    } catch (const platform::ScriptEnded&) {
    }
    return host;
}

// The characters of a row (code page 437 bytes), columns 1..W.
inline std::string Row(const platform::Host& h, int row) {
    std::string out;
    for (int c = 1; c <= h.screen.cols; ++c) out += static_cast<char>(platform::ScreenAt(h.screen, row, c).ch);
    return out;
}

inline std::string Text(const platform::Host& h, int row, int column, int length) {
    return Row(h, row).substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(length));
}

inline int Attr(const platform::Host& h, int row, int column) {
    return platform::ScreenAt(h.screen, row, column).attr;
}

// A game record on a headless host, for driving single operations directly.
struct Bench {
    explicit Bench(const std::string& script = "") : host(script), g(host) { game::StartUp(g); }
    platform::HeadlessHost host;
    game::Game g;
};

// Lines of a message padded to the Edition's width.
inline std::string Line(std::string text) {
    text.resize(static_cast<std::size_t>(game::W), ' ');
    return text;
}

}  // namespace gametest
