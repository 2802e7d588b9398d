// What a reader sees of a whole document, read with the viewer's own code: each topic
// entry of the contents and the rows its text view shows. Two documents read the same
// only when every file of both gives the same text.
#pragma once
#include <string>

#include "tests/viewer/viewer_fixture.h"

namespace viewer_test {

// A rig whose key script answers every disk prompt a document can show with Enter.
std::string PromptAnswers();

// Every topic of the document loaded into the rig, as text.
std::string ReadTopics(Rig& rig);

// Loads DIR/NAME into a new rig and reads it; "no contents" when it does not load.
std::string ReadDocument(const std::string& base);

}  // namespace viewer_test
