#include "builder/wrap.h"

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
    std::vector<std::string> lines;
    std::string cur = lead;
    bool holdsWord = false;
    const auto w = std::size_t(width);
    for (std::size_t k = 0; k < words.size();) {
        const std::string& word = words[k].text;
        std::size_t need = cur.size() + (holdsWord ? 1 : 0) + word.size();
        if (need <= w) {
            if (holdsWord) cur += ' ';
            cur += word;
            holdsWord = true;
            ++k;
        } else if (holdsWord) {
            lines.push_back(cur);
            cur.assign(std::size_t(hang), ' ');
            holdsWord = false;
        } else {
            throw BuildError{words[k].line, "a word of " + std::to_string(word.size()) +
                                                " characters cannot be wrapped into lines of " +
                                                std::to_string(width) + ": " + word};
        }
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
        hang = text.find_first_not_of(' ', indent + 1);
    } else if (std::size_t gap = text.find("  ", indent); gap != std::string::npos) {
        hang = text.find_first_not_of(' ', gap);
    }
    auto wrapFrom = [&](std::size_t at) {
        std::vector<Word> words;
        AppendWords(words, std::string_view(text).substr(at), line);
        return FillLines(words, width, text.substr(0, at), int(at));
    };
    if (hang == indent) return wrapFrom(indent);
    try {
        return wrapFrom(hang);
    } catch (const BuildError&) {
        // Too deep a hang for some word: wrap under the line's first character instead.
        return wrapFrom(indent);
    }
}

}  // namespace builder
