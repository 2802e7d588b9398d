// The Share button's way to a puzzle's text and key. A puzzle read from a file
// shows only its cryptogram while it is being solved, so the puzzle files of the
// play directory are searched for the keyed puzzle that enciphers to the lines on
// the screen. The page's own code; the game is not asked anything.
#include <dirent.h>
#include <emscripten/emscripten.h>
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "game/cipher_key.h"
#include "game/files/puzzle_format.h"
#include "game/files/shared_puzzle.h"

namespace {

std::string_view TrimEnd(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// The line as the screen of a `width`-column Edition shows the stored line,
// enciphered with `key` when there is one.
std::string Shown(std::string_view stored, std::string_view key, int width) {
    std::string line(TrimEnd(stored.substr(0, static_cast<std::size_t>(width))));
    if (!key.empty())
        for (char& c : line)
            if (c >= 'A' && c <= 'Z') c = key[static_cast<std::size_t>(c - 'A')];
    return line;
}

// The code text of the first keyed puzzle in the file at `path` whose cryptogram
// is `screen` (four lines, each without trailing blanks), or an empty text.
std::string FindIn(const std::string& path, const std::array<std::string, 4>& screen, int width) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!in) return {};
    game::Record r{};
    auto next = [&] { return std::fread(r.data(), 1, r.size(), in.get()) == r.size(); };
    if (!next() || !game::IsPuzzleHeader(r)) return {};
    for (int n = 2, count = game::GetInt(r, game::kRecordCountField); n <= count && next(); ++n) {
        if (game::GetInt(r, game::kKeyKnownField) == 0 || game::GetInt(r, game::kHiddenLettersField) != 0) continue;
        const std::string key = game::GetText(r, game::kKeyField);
        // A link refuses a key that leaves a letter standing for itself.
        if (!game::IsPermutationOfAlphabet(key) || game::FixedLetter(key) != 0) continue;
        std::array<std::string, 4> plain;
        bool same = true;
        for (std::size_t i = 0; i < plain.size() && same; ++i) {
            const std::string stored = game::GetText(r, game::kPuzzleLines[i]);
            plain[i] = Shown(stored, "", width);
            same = Shown(stored, key, width) == screen[i];
        }
        if (!same) continue;
        std::string text = "K" + key;
        for (const auto& line : plain) text += "\n" + line;
        return text;
    }
    return {};
}

// The page writes its text here (with the exported stringToUTF8) and reads the
// answer from the pointer returned: no allocation crosses the boundary.
char input[1024];
std::string result;

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE char* qr_share_input() { return input; }
EMSCRIPTEN_KEEPALIVE int qr_share_input_size() { return static_cast<int>(sizeof input); }

// The input: the four cryptogram rows of the screen joined by line feeds.
// Returns the link code of the puzzle with its key, or an empty text when no
// puzzle file in the current directory holds it.
EMSCRIPTEN_KEEPALIVE const char* qr_share_code_from_files(int width) {
    std::array<std::string, 4> screen;
    std::string_view rest(input);
    for (auto& line : screen) {
        const auto end = rest.find('\n');
        line = TrimEnd(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }
    result.clear();
    DIR* dir = ::opendir(".");
    if (!dir) return result.c_str();
    while (const dirent* e = ::readdir(dir)) {
        struct stat st {};
        if (::stat(e->d_name, &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (const std::string text = FindIn(e->d_name, screen, width); !text.empty()) {
            result = game::SharedPuzzleCode(text);
            break;
        }
    }
    ::closedir(dir);
    return result.c_str();
}

// The link code of the input text (one encoder for the page and the game's decoder).
EMSCRIPTEN_KEEPALIVE const char* qr_share_code() {
    result = game::SharedPuzzleCode(input);
    return result.c_str();
}

// The input: a link or its code. Returns the plain lines of the keyed puzzle it
// holds (each as the game takes it, joined by line feeds), or an empty text when
// it holds none that a `width`-column game takes.
EMSCRIPTEN_KEEPALIVE const char* qr_share_link_text(int width) {
    game::SharedPuzzle p;
    result.clear();
    if (!game::DecodeSharedPuzzle(input, width, p).empty() || p.key.empty()) return result.c_str();
    for (const auto& line : p.lines) result += (&line == &p.lines[0] ? "" : "\n") + line;
    return result.c_str();
}

}  // extern "C"
