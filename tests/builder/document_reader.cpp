// Reads a whole document with the viewer's own code and prints what a reader sees.
// Usage: document_reader DIR/NAME [--wait]: with --wait it loads the document, says
// "loaded", then reads a line of standard input before it opens any topic, as a viewer
// left running while the document is built again.
#include <iostream>
#include <string>

#include "tests/builder/document_reading.h"
#include "viewer/document_files.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: document_reader DIR/NAME [--wait]\n";
        return 2;
    }
    const bool wait = argc > 2 && std::string(argv[2]) == "--wait";
    try {
        if (!wait) {
            std::cout << viewer_test::ReadDocument(argv[1]);
            return 0;
        }
        viewer_test::Rig rig(viewer_test::PromptAnswers());
        if (viewer::LoadDocument(rig.v, viewer::ParseDocumentName(argv[1])) != viewer::LoadResult::Loaded) {
            std::cout << "no contents\n";
            return 0;
        }
        std::cout << "loaded" << std::endl;
        std::string line;
        std::getline(std::cin, line);
        std::cout << viewer_test::ReadTopics(rig);
        viewer::CloseDocument(rig.v);
    } catch (const std::exception& e) {
        std::cout << "stopped: " << e.what() << "\n";
    } catch (...) {
        // The key script ran out: a prompt that never ended.
        std::cout << "stopped at a prompt\n";
    }
    return 0;
}
