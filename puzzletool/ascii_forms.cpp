#include "puzzletool/ascii_forms.h"

#include <ostream>

#include "puzzletool/tool_error.h"

namespace puzzles {
namespace {

struct Form {
    std::string_view utf8;
    std::string_view ascii;
};

// The whole table: a character not here is left for the caller to take or refuse.
constexpr Form kForms[] = {
    {"\u2018", "'"},   {"\u2019", "'"},   {"\u201A", "'"},   {"\u201B", "'"},  // single quotes
    {"\u2032", "'"},                                                            // prime
    {"\u201C", "\""},  {"\u201D", "\""},  {"\u201E", "\""},  {"\u201F", "\""},  // double quotes
    {"\u2033", "\""},                                                           // double prime
    {"\u2010", "-"},   {"\u2011", "-"},                                         // hyphens
    {"\u2012", "-"},   {"\u2013", "-"},   {"\u2014", "-"},   {"\u2212", "-"},   // figure, en, em dash, minus
    {"\u2026", "..."},                                                          // ellipsis
    {"\u00A0", " "},   {"\u202F", " "},                                         // no-break spaces
};

}  // namespace

AsciiForms WithAsciiForms(std::string_view text) {
    AsciiForms out;
    out.text.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const Form* found = nullptr;
        // Every form starts with a byte above 127, so ASCII never needs the table.
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            for (const Form& f : kForms)
                if (text.substr(i, f.utf8.size()) == f.utf8) found = &f;
        if (found == nullptr) {
            out.text += text[i++];
            continue;
        }
        out.text += found->ascii;
        i += found->utf8.size();
        ++out.changed;
    }
    return out;
}

void NoteAsciiForms(std::ostream& notes, const AsciiForms& forms, const std::string& source) {
    if (forms.changed == 0) return;
    notes << kProgram << ": " << source << ": " << forms.changed << " typographic character"
          << (forms.changed == 1 ? "" : "s") << " (quotes, dashes, ellipses, no-break spaces) taken in "
          << (forms.changed == 1 ? "its" : "their") << " ASCII form\n";
}

}  // namespace puzzles
