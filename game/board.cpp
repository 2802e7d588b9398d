/*
 * Keeps the puzzle's text in lines of one fixed width and changes them in place. NewBoard sets
 * that width, and the later code counts on it, since the word searches index cells without a range
 * check. Message text becomes a cryptogram in EncodeLines; ResetSolution then lays a fresh
 * solution over it, and FillCipherLetter changes that solution by cipher letter.
 */
#include "game/board.h"

namespace game {
namespace {

// A word search looks at each line once and at the first line again.
constexpr int kWordSearchPasses = 5;

char At(const Board& b, int line, int column) {
    return b.message[static_cast<std::size_t>(line)][static_cast<std::size_t>(column - 1)];
}

}  // namespace

Board NewBoard(int width, std::string_view alphabetLine) {
    Board b;
    b.width = width;
    const std::string blank(static_cast<std::size_t>(width), ' ');
    for (BoardLines* lines : {&b.message, &b.answer, &b.hints, &b.solution}) lines->fill(blank);
    b.fixed.fill(std::string(static_cast<std::size_t>(width), kNotFixed));
    b.unused = alphabetLine;
    return b;
}

void ClearLines(Board& b) {
    const std::string blank(static_cast<std::size_t>(b.width), ' ');
    for (BoardLines* lines : {&b.message, &b.answer, &b.hints}) lines->fill(blank);
}

bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }

bool LineIsBlank(const std::string& line) { return line.find_first_not_of(' ') == std::string::npos; }

// `key` is indexed by plain letter and must hold 26 characters. Blanks, digits and punctuation
// match no letter and stay as typed.
void EncodeLines(Board& b, std::string_view key) {
    b.answer = b.message;
    for (int letter = 0; letter < 26; ++letter)
        for (std::size_t line = 0; line < kBoardLines; ++line)
            for (std::size_t c = 0; c < b.answer[line].size(); ++c)
                if (b.answer[line][c] == 'A' + letter) b.message[line][c] = key[static_cast<std::size_t>(letter)];
}

void WrapPlace(BoardPlace& p, int width) {
    if (p.column == width + 1) {
        p.column = 1;
        ++p.line;
    }
    if (p.column == 0) {
        p.column = width;
        --p.line;
    }
    if (p.line == -1) p.line = kBoardLines - 1;
    if (p.line == kBoardLines) p.line = 0;
}

// From column 1 nothing is left to scan on the starting line, so the search goes on at the end of
// the line above. From the top left cell that is the last line, which gives the last word on the
// board.
std::optional<BoardPlace> PreviousWordStart(const Board& b, BoardPlace from) {
    int line = from.line, c = from.column - 1;
    for (int passes = 0;;) {
        for (; c > 1; --c)
            if (At(b, line, c) != ' ' && At(b, line, c - 1) == ' ') return BoardPlace{line, c};
        if (c == 1 && At(b, line, 1) != ' ') return BoardPlace{line, 1};
        if (++passes >= kWordSearchPasses) return std::nullopt;
        if (--line < 0) line = kBoardLines - 1;
        c = b.width;
    }
}

std::optional<BoardPlace> NextWordStart(const Board& b, BoardPlace from) {
    int line = from.line, c = from.column + 1;
    for (int passes = 0;;) {
        for (; c <= b.width; ++c)
            if (At(b, line, c) != ' ' && At(b, line, c - 1) == ' ') return BoardPlace{line, c};
        if (++passes >= kWordSearchPasses) return std::nullopt;
        if (++line == kBoardLines) line = 0;
        // Column 1 has no cell before it to compare, so a filled cell there is a word start by
        // itself.
        if (At(b, line, 1) != ' ') return BoardPlace{line, 1};
        c = 2;
    }
}

// For C, n is 2: position 5 in the 52 wide line, position 2 otherwise.
std::size_t UnusedPosition(const Board& b, char letter) {
    const auto n = static_cast<std::size_t>(letter - 'A');
    return b.unused.size() == 52 ? 2 * n + 1 : n;
}

void ResetSolution(Board& b, std::string_view alphabetLine) {
    b.guess.assign(26, ' ');
    // The full line has to be back before the hint loop blanks its letters in it.
    b.unused = alphabetLine;
    for (std::size_t line = 0; line < kBoardLines; ++line) {
        const std::string& cryptogram = b.message[line];
        std::string& solution = b.solution[line];
        std::string& fixed = b.fixed[line];
        solution.assign(cryptogram.size(), ' ');
        fixed.assign(cryptogram.size(), kNotFixed);
        for (std::size_t i = 0; i < solution.size(); ++i)
            if (cryptogram[i] >= 33 && cryptogram[i] <= 64) solution[i] = cryptogram[i];
        const std::string& hints = b.hints[line];
        for (std::size_t i = 0; i < hints.size() && i < solution.size(); ++i) {
            const char h = hints[i];
            if (!IsLetter(h)) continue;
            solution[i] = fixed[i] = h;
            b.unused[UnusedPosition(b, h)] = ' ';
        }
    }
}

// Without `hint` the matching cells also lose any fixed mark they had. The guess and the
// unused-letter line are not updated here.
void FillCipherLetter(Board& b, char cipher, char k, bool hint) {
    for (std::size_t line = 0; line < kBoardLines; ++line)
        for (std::size_t i = 0; i < b.message[line].size(); ++i) {
            if (b.message[line][i] != cipher) continue;
            b.solution[line][i] = k;
            b.fixed[line][i] = hint ? k : kNotFixed;
            if (hint) b.hints[line][i] = k;
        }
}

std::string ShownCryptogram(std::string_view line, bool hiddenLetters) {
    std::string shown(line);
    if (hiddenLetters)
        for (char& c : shown)
            if (IsLetter(c)) c = '_';
    return shown;
}

}  // namespace game
