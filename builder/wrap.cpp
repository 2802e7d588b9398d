/*
 * Breaks text into lines greedily, putting as many words on each as fit. AppendWords splits at
 * blanks, FillLines builds the lines, and FillParagraph and WrapKeptLine choose the lead of the
 * first line and the indent of the others. Widths are counted in bytes, so the text must have one
 * byte per character.
 */
#include "builder/wrap.h"

#include <algorithm>

#include "builder/source.h"

namespace builder {

void AppendWords(std::vector<Word>& words, std::string_view text, std::size_t line) {
    std::size_t i = 0;
    while ((i = text.find_first_not_of(' ', i)) != std::string_view::npos) {
        std::size_t end = text.find(' ', i);
        if (end == std::string_view::npos) end = text.size();
        words.push_back({std::string(text.substr(i, end - i)), line});
        i = end;
    }
}

std::vector<std::string> FillLines(const std::vector<Word>& words, int width, const std::string& lead, int hang) {
    const auto w = std::size_t(width);
    std::vector<std::string> lines;
    std::string cur = lead;
    // Tells a line with a word from one holding only its lead or indent, which needs no joining
    // blank before the next word.
    bool holdsWord = false;
    auto newLine = [&] {
        lines.push_back(cur);
        cur.assign(std::size_t(hang), ' ');
        holdsWord = false;
    };
    for (const Word& word : words) {
        if (cur.size() + (holdsWord ? 1 : 0) + word.text.size() <= w) {
            if (holdsWord) cur += ' ';
            cur += word.text;
            holdsWord = true;
            continue;
        }
        if (holdsWord) newLine();
        // Wider than a whole line (a URL, a path): it starts a line of its own and
        // goes on over the next, each piece filling its line.
        std::string_view rest = word.text;
        // In lines of 10 without an indent, a word of 25 characters becomes pieces of 10, 10 and
        // 5; the last stays open for the words after it.
        while (cur.size() + rest.size() > w) {
            // Without room the pieces would be empty and the loop would not end.
            if (cur.size() >= w)
                throw BuildError{word.line, "an indent of " + std::to_string(cur.size()) +
                                                " blanks leaves no room for text in lines of " + std::to_string(width) +
                                                ": " + Quoted(word.text)};
            const std::size_t room = w - cur.size();
            cur += rest.substr(0, room);
            rest.remove_prefix(room);
            newLine();
        }
        cur += rest;
        holdsWord = true;
    }
    if (holdsWord || lines.empty()) lines.push_back(cur);
    return lines;
}

std::vector<std::string> FillParagraph(const std::vector<Word>& words, int width) {
    return FillLines(words, width, "", 0);
}

std::vector<std::string> WrapKeptLine(const std::string& text, std::size_t line, int width) {
    if (text.size() <= std::size_t(width)) return {text};
    const std::size_t indent = text.find_first_not_of(' ');
    std::size_t hang = indent;
    if (text.compare(indent, 2, "- ") == 0 || text.compare(indent, 2, "* ") == 0) {
        // The search starts behind the bullet: "  - text" has an indent of 2 and hangs at 4.
        hang = text.find_first_not_of(' ', indent + 1);
    } else if (std::size_t gap = text.find("  ", indent); gap != std::string::npos) {
        // In "  name   meaning" the gap is at 6, so later lines hang at 9, under "meaning".
        hang = text.find_first_not_of(' ', gap);
    }
    auto wordsFrom = [&](std::size_t at) {
        std::vector<Word> words;
        AppendWords(words, std::string_view(text).substr(at), line);
        return words;
    };
    std::vector<Word> words = wordsFrom(hang);
    // Too deep a hang for some word: wrap under the line's first character instead,
    // breaking only what is wider than that leaves.
    const bool eachFits = std::all_of(words.begin(), words.end(),
                                      [&](const Word& word) { return hang + word.text.size() <= std::size_t(width); });
    if (!eachFits && hang != indent) {
        hang = indent;
        words = wordsFrom(indent);
    }
    // What stands before the hang is copied with its blanks as written; only the words from there
    // on are refilled.
    return FillLines(words, width, text.substr(0, hang), int(hang));
}

}  // namespace builder
