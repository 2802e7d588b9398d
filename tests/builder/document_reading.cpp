/*
 * Turns a document into one string that tests can compare. ReadDocument loads it into a rig whose
 * scripted Enter keys answer the prompts, ReadTopics walks the topic list from its start, and the
 * document is closed afterwards.
 */
#include "tests/builder/document_reading.h"

#include "viewer/document_files.h"
#include "viewer/document_format.h"
#include "viewer/text_view.h"
#include "viewer/topic_list.h"

namespace viewer_test {

std::string PromptAnswers() {
    // Each topic's prompt, tried twice.
    std::string script;
    for (std::size_t i = 0; i < 2 * viewer::kMaxTopics; ++i) script += "key Enter\n";
    return script;
}

std::string ReadTopics(Rig& rig) {
    // The lookup size goes in first, so documents whose rows agree but whose lookups differ in
    // length still read differently.
    std::string out = "lookup entries " + std::to_string(rig.v.doc.lookup.size()) + "\n";
    viewer::StartTopicList(rig.v);
    const auto& c = rig.v.doc.contents;
    for (std::size_t k = 0; rig.v.list.hasTopic; ++k) {
        out += "entry " + std::to_string(k) + ": " +
               std::string(c.begin() + std::ptrdiff_t(rig.v.list.topicStart),
                           c.begin() + std::ptrdiff_t(rig.v.list.topicEnd)) +
               "\n";
        if (!viewer::BeginTopic(rig.v, k)) {
            out += "  the disk prompt gave up\n";
        } else {
            for (const auto& row : TextRows(rig)) out += "  " + row + "\n";
        }
        // NextTopic leaving selectedEntry unchanged marks the last entry; without this test the
        // loop would go on while hasTopic holds.
        const std::size_t before = rig.v.list.selectedEntry;
        viewer::NextTopic(rig.v);
        if (rig.v.list.selectedEntry == before) break;
    }
    return out;
}

std::string ReadDocument(const std::string& base) {
    Rig rig(PromptAnswers());
    if (viewer::LoadDocument(rig.v, viewer::ParseDocumentName(base)) != viewer::LoadResult::Loaded)
        return "no contents\n";
    std::string out = ReadTopics(rig);
    viewer::CloseDocument(rig.v);
    return out;
}

}  // namespace viewer_test
