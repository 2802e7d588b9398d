/*
 * Turns a plain text into puzzles, or throws ToolError at the first paragraph that cannot be one.
 * PuzzlesFromText drives the rest: the text in its ASCII forms is cut into paragraphs, each
 * paragraph's characters are put in capitals and checked, its blanks are collapsed, and Wrap lays
 * the words out in the message lines. Line numbers travel with the paragraphs so that a refusal
 * can say where it happened. The order matters: Wrap splits at single blanks and so needs
 * collapsed text.
 */
#include "puzzletool/text_puzzles.h"

#include <cstdio>

#include "game/letter_case.h"
#include "puzzletool/ascii_forms.h"
#include "puzzletool/tool_error.h"

namespace puzzles {
namespace {

// The lines have lost their '\n' but may still end in a carriage return; firstLine counts from 1.
struct Paragraph {
    std::vector<std::string> lines;
    int firstLine = 0;
};

bool IsBlankLine(std::string_view line) { return line.find_first_not_of(" \t\r\f\v") == std::string_view::npos; }

// Blank lines are counted too, so firstLine is a line of the whole text: "a\n\nb" gives paragraphs
// starting at 1 and 3. A paragraph is made only when a line is there to go in it, so its `lines`
// is not empty.
std::vector<Paragraph> SplitParagraphs(std::string_view text) {
    std::vector<Paragraph> out;
    bool inParagraph = false;
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without '\n' must end the loop here: npos + 1 wraps to 0, and substr(0)
        // would give the same text again without end.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++number;
        if (IsBlankLine(line)) {
            inParagraph = false;
            continue;
        }
        if (!inParagraph) out.push_back({{}, number});
        inParagraph = true;
        out.back().lines.emplace_back(line);
    }
    return out;
}

// Tabs, carriage returns and runs of blanks become single blanks; no blank at either end.
std::string Collapse(std::string_view text) {
    std::string out;
    for (char ch : text) {
        const bool space = ch == ' ' || ch == '\t' || ch == '\r' || ch == '\f' || ch == '\v';
        if (space) {
            // A blank is written only after something else, which drops leading ones and leaves at
            // most one at the end for pop_back to take.
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += ch;
        }
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// The parameter is unsigned so that a byte above 127 prints as two hex digits, not as a negative
// int.
std::string Describe(unsigned char c) {
    char text[32];
    if (c >= 32 && c < 127) std::snprintf(text, sizeof text, "'%c'", c);
    else std::snprintf(text, sizeof text, "the byte 0x%02X", c);
    return text;
}

[[noreturn]] void Refuse(const std::string& name, int line, const std::string& why) {
    throw ToolError{kStatusProblem, name + ":" + std::to_string(line) + ": " + why};
}

// Fills greedily: at width 40 a line of 20 characters still takes a word of 19 (20 + 1 + 19),
// while one of 20 starts the next line. A word too wide is refused, not broken.
std::array<std::string, kMessageLines> Wrap(const std::string& text, int width, const std::string& name, int line) {
    std::vector<std::string> lines(1);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        start = end + 1;
        if (word.size() > static_cast<std::size_t>(width))
            Refuse(name, line, "the word " + word + " is longer than a line of " + std::to_string(width) + " characters");
        // Taken anew for each word, since push_back below may move the strings and leave this
        // reference dangling.
        std::string& last = lines.back();
        if (last.empty()) last = word;
        else if (last.size() + 1 + word.size() <= static_cast<std::size_t>(width)) last += " " + word;
        else lines.push_back(word);
    }
    // Checked after all words are placed, so that the message can say how many lines are needed.
    // It also keeps the copy below inside the array; lines not reached stay empty.
    if (lines.size() > kMessageLines)
        Refuse(name, line,
               "the text does not fit in " + std::to_string(kMessageLines) + " lines of " + std::to_string(width) +
                   " characters (it needs " + std::to_string(lines.size()) + ")" +
                   (width < kWideWidth ? "; --wide allows 80" : ""));
    std::array<std::string, kMessageLines> out;
    for (std::size_t i = 0; i < lines.size(); ++i) out[i] = lines[i];
    return out;
}

}  // namespace

bool IsMessageCharacter(unsigned char c) { return c == ' ' || (c >= 33 && c <= 64) || (c >= 'A' && c <= 'Z'); }

std::string JoinedMessage(const std::array<std::string, kMessageLines>& lines) {
    std::string out;
    for (const std::string& l : lines) {
        const std::size_t end = l.find_last_not_of(' ');
        // A line of blanks only is skipped, or it would put a second blank between its neighbours.
        if (end == std::string::npos) continue;
        if (!out.empty()) out += ' ';
        out += l.substr(0, end + 1);
    }
    return out;
}

std::vector<TextPuzzle> PuzzlesFromText(std::string_view text, const LayoutOptions& options,
                                        const std::string& name, std::ostream& notes) {
    // Said before any refusal, which quotes the text as converted.
    const AsciiForms ascii = WithAsciiForms(text);
    NoteAsciiForms(notes, ascii, name);
    std::vector<TextPuzzle> out;
    for (const Paragraph& p : SplitParagraphs(ascii.text)) {
        TextPuzzle puzzle;
        puzzle.sourceLine = p.firstLine;
        std::size_t first = 0;
        puzzle.title = options.title;
        if (options.titled) {
            puzzle.title = Collapse(p.lines[0]);
            first = 1;
            if (p.lines.size() == 1) Refuse(name, p.firstLine, "the title " + puzzle.title + " has no text under it");
        }
        // Measured after collapsing for a titled paragraph. A title from the options is checked
        // here as well, once per paragraph, and a refusal names the paragraph's line.
        if (puzzle.title.size() > static_cast<std::size_t>(kTitleWidth))
            Refuse(name, p.firstLine,
                   "the title " + puzzle.title + " is longer than " + std::to_string(kTitleWidth) + " characters");
        for (char ch : puzzle.title)
            if (auto c = static_cast<unsigned char>(ch); !IsPromptCharacter(c)) Refuse(name, p.firstLine, Describe(c) + " cannot stand in a title");
        std::string message;
        for (std::size_t i = first; i < p.lines.size(); ++i) {
            for (char ch : p.lines[i]) {
                auto c = static_cast<unsigned char>(ch);
                // Capitals come before the check, because IsMessageCharacter refuses small
                // letters.
                c = static_cast<unsigned char>(game::UpperCaseCode(c));
                const bool space = c == '\t' || c == '\r' || c == '\f' || c == '\v';
                if (!space && !IsMessageCharacter(c))
                    Refuse(name, p.firstLine + static_cast<int>(i),
                           Describe(c) + " cannot stand in a puzzle (letters, digits, blanks and the "
                                         "punctuation ! \" # $ % & ' ( ) * + , - . / : ; < = > ? @ can)");
                message += static_cast<char>(c);
            }
            // Stands for the line end; without it the last word of a line would run into the first
            // of the next.
            message += ' ';
        }
        // The collapsed message no longer knows its source lines, so Wrap's refusals name the
        // paragraph's first line.
        puzzle.lines = Wrap(Collapse(message), options.width, name, p.firstLine);
        out.push_back(std::move(puzzle));
    }
    return out;
}

}  // namespace puzzles
