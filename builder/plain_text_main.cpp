// document-text SOURCE OUTPUT: a document source as plain text, for the build
// (the players' manual installed beside the document). Not installed.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "builder/plain_text.h"
#include "builder/source.h"
#include "platform/shell_quote.h"

// Exits with 2 for wrong arguments and with 1 when the source cannot be read or is refused, or the
// output cannot be written.
int main(int argc, char** argv) {
    constexpr int kWidth = 72;
    if (argc != 3) {
        std::cerr << "usage: document-text SOURCE OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A failed open sets the fail bit without the end-of-file bit.
    if (!in && !in.eof()) {
        std::cerr << "document-text: cannot read " << platform::ShellQuoted(argv[1]) << "\n";
        return 1;
    }
    try {
        std::ofstream out(argv[2], std::ios::binary);
        out << builder::PlainText(builder::ParseSource(text), kWidth);
        // Flushing brings out errors of buffered writes while they can still be reported. A failed
        // open shows here too, as the stream has stayed in its failed state.
        if (!out.flush()) {
            std::cerr << "document-text: cannot write " << platform::ShellQuoted(argv[2]) << "\n";
            return 1;
        }
    } catch (const builder::BuildError& e) {
        std::cerr << platform::ShellQuotedAsNeeded(argv[1]) << ":" << e.line << ": " << e.problem << "\n";
        return 1;
    }
    return 0;
}
