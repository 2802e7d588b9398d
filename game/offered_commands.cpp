/*
 * Pairs a table of booleans with a table of legend labels, both indexed by row and side, and lists
 * the cells that are switched on. OfferedCommands picks the two tables by the step the game waits
 * at, and AddOffered turns each chosen cell into a key name and a cleaned label. Steps other than
 * composing, solving and finished give an empty list.
 */
#include "game/offered_commands.h"

#include <string>
#include <string_view>

#include "game/legend.h"

namespace game {
namespace {

// A label without the arrows that point at its key and the blanks that place it.
std::string PlainLabel(std::string_view label) {
    std::string out;
    for (std::size_t i = 0; i < label.size(); ++i) {
        const std::string_view rest = label.substr(i);
        if (rest.starts_with("->") || rest.starts_with("<-")) {
            // Together with the loop's own step this passes over both characters of the arrow.
            ++i;
            continue;
        }
        out += label[i];
    }
    const auto first = out.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

// Odd keys are on the left, even ones on the right: row 3, side 1 gives 2 * 3 + 1 + 1 = 8, so
// "F8".
std::string KeyName(std::size_t row, std::size_t side) { return "F" + std::to_string(2 * row + side + 1); }

using Labels = std::array<std::array<std::string_view, 2>, 5>;

void AddOffered(std::vector<console::OfferedCommand>& out, const LegendOffers& offers, const Labels& labels) {
    for (std::size_t row = 0; row < offers.size(); ++row)
        for (std::size_t side = 0; side < 2; ++side) {
            if (!offers[row][side]) continue;
            std::string label = PlainLabel(labels[row][side]);
            // A cell whose label is blank gets no entry, even when it is offered.
            if (!label.empty()) out.push_back({KeyName(row, side), std::move(label)});
        }
}

Labels ComposeLabels(const FrameLayout& f) {
    Labels l;
    for (std::size_t row = 0; row < l.size(); ++row) l[row] = {f.legend[row].composeLeft, f.legend[row].composeRight};
    return l;
}

Labels SolveLabels(const FrameLayout& f) {
    Labels l;
    for (std::size_t row = 0; row < l.size(); ++row) l[row] = {f.legend[row].solveLeft, f.legend[row].solveRight};
    return l;
}

LegendOffers ComposeOffers(const Game& g) {
    return {{{true, true}, {true, true}, {true, true}, {true, ReadOffered(g.file)}, {true, true}}};
}

// A finished puzzle keeps PRINT on the left and the solving labels on the right,
// with READ where a file has a next puzzle to give.
LegendOffers FinishedOffers(const Game& g) {
    LegendOffers o = SolveOffers(g);
    // Stops before the last row, so F9 keeps the true that SolveOffers gave it while F1, F3, F5
    // and F7 are switched off.
    for (std::size_t row = 0; row + 1 < o.size(); ++row) o[row][0] = false;
    o[3][1] = ReadOffered(g.file);
    return o;
}

}  // namespace

LegendOffers SolveOffers(const Game& g) {
    const Puzzle& p = g.puzzle;
    // Rows run from F1 and F2 down to F9 and F10. F1 and F3 need a known key, F1 also a hint left.
    return {{
        {p.KeyKnown && HintsLeft(p), true},
        {p.KeyKnown, true},
        {true, SaveOffered(p, g.file)},
        {true, true},
        {true, !p.PuzzleFromFile && !p.KeyKnown},
    }};
}

std::vector<console::OfferedCommand> OfferedCommands(const Game& g) {
    std::vector<console::OfferedCommand> out;
    // An open prompt takes the keys whatever the step is, so this test comes before the switch.
    if (g.waiting.prompting) return out;
    const FrameLayout& frame = g.ed.frame;
    switch (g.waiting.step) {
        case Next::ComposeKey: AddOffered(out, ComposeOffers(g), ComposeLabels(frame)); break;
        case Next::SolveWait: AddOffered(out, SolveOffers(g), SolveLabels(frame)); break;
        case Next::Finished: {
            Labels labels = SolveLabels(frame);
            // Goes with cell [3][1] of FinishedOffers, which decides whether this label is listed.
            labels[3][1] = frame.legend[3].composeRight;  // READ stands where the solving legend has none
            AddOffered(out, FinishedOffers(g), labels);
            break;
        }
        default: break;
    }
    return out;
}

}  // namespace game
