#include "viewer/viewer_program.h"

#include <stdexcept>

#include "viewer/document_files.h"
#include "viewer/screen_services.h"
#include "viewer/topic_list.h"
#include "viewer/viewer_state.h"
#include "viewer/viewer_texts.h"

namespace viewer {

int RunViewer(platform::Host& host, const platform::ProgramArgs& args, std::string& consoleOut) {
    if (args.operands.size() > 1) throw std::invalid_argument("one document name expected");
    Viewer v;
    v.host = &host;
    SetUpScreen(v, args.columns);
    HideCursor(v);
    DocumentName name = args.operands.empty() ? DocumentName{} : FindDocument(args.operands[0]);
    try {
        if (LoadDocument(v, name) == LoadResult::NoContents) {
            consoleOut += "\n" + std::string(kNoContents) + "\n";
            RestoreCursor(v);
            return 1;
        }
        StartTopicList(v);
        return ShowTopicList(v);
    } catch (const BreakKey&) {
        CloseDocument(v);
        RestoreCursor(v);
        return kBreakStatus;
    } catch (...) {
        CloseDocument(v);
        throw;
    }
}

}  // namespace viewer
