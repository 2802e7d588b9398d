/*
 * Walks the text one character at a time, with one UTF-8 check deciding what may be shown as it
 * is. Quoting builds a single shell word from adjacent pieces, switching between plain quotes,
 * dollar quotes and none as the characters demand. The as-needed form first tests whether the text
 * can stand bare and quotes it otherwise.
 */
#include "platform/shell_quote.h"

#include <cctype>
#include <cstdio>

namespace platform {
namespace {

// The length of the printable UTF-8 character at the start of `s`, or 0 when its
// first byte must be escaped: a control, DEL, a C1 control, or not UTF-8.
std::size_t PrintableLength(std::string_view s) {
    // Reads the first byte unchecked, so `s` must not be empty; both callers loop only while text
    // remains.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b = byte(0);
    if (b < 0x80) return b >= 0x20 && b != 0x7f ? 1 : 0;
    std::size_t length = 0;
    unsigned min = 0, code = 0;
    if ((b & 0xe0) == 0xc0) length = 2, min = 0x80, code = b & 0x1fu;
    else if ((b & 0xf0) == 0xe0) length = 3, min = 0x800, code = b & 0x0fu;
    else if ((b & 0xf8) == 0xf0) length = 4, min = 0x10000, code = b & 0x07u;
    else return 0;
    if (s.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xc0) != 0x80) return 0;
        code = code << 6 | (byte(i) & 0x3fu);
    }
    // The minimum refuses overlong forms: C0 AF decodes to 0x2f, below 0x80. Surrogates and codes
    // past 0x10ffff are refused too.
    const bool valid = code >= min && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff);
    return valid && code >= 0xa0 ? length : 0;  // 0x80-0x9f: the C1 controls
}

std::string Escaped(unsigned char b) {
    switch (b) {
        case '\a': return "\\a";
        case '\b': return "\\b";
        case '\t': return "\\t";
        case '\n': return "\\n";
        case '\v': return "\\v";
        case '\f': return "\\f";
        case '\r': return "\\r";
        default: {
            char octal[5];
            // Three digits at most, as a byte ends at \377, so five chars hold the backslash,
            // digits and terminator.
            std::snprintf(octal, sizeof octal, "\\%03o", b);
            return octal;
        }
    }
}

bool Plain(std::string_view text) {
    // Left bare, an empty name would vanish from a command line.
    if (text.empty()) return false;
    while (!text.empty()) {
        const unsigned char b = static_cast<unsigned char>(text[0]);
        std::size_t length = 1;
        if (b >= 0x80) {
            length = PrintableLength(text);
            if (length == 0) return false;
        } else if (!(std::isalnum(b) || std::string_view("%+,-./:=@_").find(char(b)) != std::string_view::npos)) {
            return false;
        }
        text.remove_prefix(length);
    }
    return true;
}

}  // namespace

std::string ShellQuotedAsNeeded(std::string_view text) { return Plain(text) ? std::string(text) : ShellQuoted(text); }

std::string ShellQuoted(std::string_view text) {
    if (text.empty()) return "''";
    enum class Open { None, Quote, Dollar } open = Open::None;
    std::string out;
    // Closes the open piece before starting another; staying in the same kind adds nothing, so two
    // newlines share one $'\n\n'.
    const auto openAs = [&](Open kind) {
        if (open == kind) return;
        if (open != Open::None) out += '\'';
        if (kind == Open::Quote) out += '\'';
        if (kind == Open::Dollar) out += "$'";
        open = kind;
    };
    while (!text.empty()) {
        std::size_t length = 1;
        // Single quotes cannot contain a quote, so it's becomes 'it'\''s'.
        if (text[0] == '\'') {
            openAs(Open::None);
            out += "\\'";
        } else if (const std::size_t printable = PrintableLength(text); printable > 0) {
            openAs(Open::Quote);
            out.append(text.substr(0, printable));
            length = printable;
        } else {
            // Only one byte is taken, so the rest of a bad sequence is judged afresh: C2 9B gives
            // \302\233.
            openAs(Open::Dollar);
            out += Escaped(static_cast<unsigned char>(text[0]));
        }
        text.remove_prefix(length);
    }
    openAs(Open::None);
    return out;
}

}  // namespace platform
