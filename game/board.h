// The puzzle's board in its own coordinates: four lines of one Edition's width.
// Every rule reads this model; the screen is drawn from it and never read back.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace game {

inline constexpr int kBoardLines = 4;
using BoardLines = std::array<std::string, kBoardLines>;

// A cell that shows no fixed letter (a fixed cell may show a blank: ANSWER fixes them all).
inline constexpr char kNotFixed = '\0';

struct Board {
    int width = 0;
    BoardLines message;   // what compose mode types; the cryptogram once solving starts
    BoardLines answer;    // the plain text ENCODE keeps, as SAVE stores it
    BoardLines hints;     // letters HINT revealed, each in its cell
    BoardLines solution;  // the letters standing over the cryptogram, as the rules count them
    BoardLines fixed;     // what a fixed cell shows, or kNotFixed
    std::string guess = std::string(26, ' ');   // by cipher letter: the letter placed on it
    std::string locked = std::string(26, ' ');  // '*' by plain letter: fixed by HINT
    std::string unused;                         // the unused-letter line as shown
};

// A place on the board: one of the four lines (from 0), a column (from 1).
struct BoardPlace {
    int line = 0;
    int column = 1;
};

// Screen rows of a board line: the message line, and the solution row above it.
inline constexpr int kFirstMessageRow = 6;
constexpr int MessageRow(int line) { return kFirstMessageRow + 3 * line; }
constexpr int SolutionRow(int line) { return MessageRow(line) - 1; }

// A board of blank lines; the unused-letter line is the Edition's full one.
Board NewBoard(int width, std::string_view alphabetLine);
// Message, answer and hint lines blank again; the solving letters are left alone.
void ClearLines(Board& b);
bool IsLetter(char c);
bool LineIsBlank(const std::string& line);

// ENCODE: each message line kept as its answer, its letters substituted by `key`.
// Letters are looked up in the answer line, never in the line being changed,
// so no character is substituted twice.
void EncodeLines(Board& b, std::string_view key);

// A cursor that stepped past a line's end or a first or last line comes back
// round the board: past the last column to the next line, and so on.
void WrapPlace(BoardPlace& p, int width);
// Word starts in the message lines; nothing when all four are blank.
std::optional<BoardPlace> PreviousWordStart(const Board& b, BoardPlace from);
std::optional<BoardPlace> NextWordStart(const Board& b, BoardPlace from);

// The solution as the solving set-up and CLEAR leave it: no letter placed, digits
// and punctuation (codes 33 to 64) standing from the start, and the letters hints
// revealed back in their cells, fixed and out of the unused letters, which start
// again as the Edition's full `alphabetLine`.
void ResetSolution(Board& b, std::string_view alphabetLine);
// Every cell of cipher letter `cipher` in the solution gets `k`; with `hint` the
// cells become fixed and `k` is written into the hint lines.
void FillCipherLetter(Board& b, char cipher, char k, bool hint);

// Where a letter stands in the unused-letter line (from 0): with a blank before
// each letter when the line is 52 wide, side by side otherwise.
std::size_t UnusedPosition(const Board& b, char letter);

// A cryptogram line as the board shows it: with hidden letters each letter is "_".
std::string ShownCryptogram(std::string_view line, bool hiddenLetters);

}  // namespace game
