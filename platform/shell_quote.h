// A file name or argument as every message shows it: in single quotes, read back
// by a shell as the same bytes, with no control character reaching the terminal.
#pragma once
#include <string>
#include <string_view>

namespace platform {

// 'name' always, '' for an empty one; a quote as \'; control characters, DEL, the
// C1 controls and bytes that are not UTF-8 as $'\n' or $'\033' outside the quotes
// ('a'$'\n''b'). Printable UTF-8 stays as it is.
std::string ShellQuoted(std::string_view text);

// A file name that leads a message ("NAME: problem", "NAME:LINE: problem"): as it
// is when a shell would read it back unquoted (letters, digits, printable UTF-8 and
// "%+,-./:=@_"), else as ShellQuoted.
std::string ShellQuotedAsNeeded(std::string_view text);

}  // namespace platform
