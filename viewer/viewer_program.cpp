/*
 * Carries one run of the viewer: readies the screen, loads the document, hands control to the
 * topic list and turns the ways of ending into an exit status. Esc gives 0, a failed load gives 1
 * with `message` extended, and the break key gives kBreakStatus. Other exceptions from loading or
 * the list pass on once the document is closed.
 */
#include "viewer/viewer_program.h"

#include <stdexcept>

#include "platform/shell_quote.h"
#include "viewer/document_commit.h"
#include "viewer/document_files.h"
#include "viewer/screen_services.h"
#include "viewer/topic_list.h"
#include "viewer/viewer_state.h"
#include "viewer/viewer_texts.h"

namespace viewer {
namespace {

// The contents file as it was looked for: "doc/NAME.CON", or "NAME.CON" here.
std::string ContentsPath(const DocumentName& name) {
    std::string path = name.dir.empty() || name.dir == "." ? "" : name.dir;
    // An empty path gets no slash and an existing one is not doubled: "doc" and "doc/" both give
    // "doc/NAME.CON".
    if (!path.empty() && path.back() != '/') path += '/';
    return path + name.name + "." + std::string(kContentsExt);
}

}  // namespace

int RunViewer(platform::Host& host, const platform::ProgramArgs& args, std::string& message) {
    if (args.operands.size() > 1) throw std::invalid_argument("one document name expected");
    Viewer v;
    v.host = &host;
    SetUpScreen(v, args.columns);
    HideCursor(v);
    DocumentName name = args.operands.empty() ? DocumentName{} : FindDocument(args.operands[0]);
    try {
        switch (LoadDocument(v, name)) {
            case LoadResult::NoContents:
                message += platform::ShellQuotedAsNeeded(ContentsPath(name)) + ": " + std::string(kNoContents);
                RestoreCursor(v);
                return 1;
            case LoadResult::Abandoned:
                message += platform::ShellQuotedAsNeeded(ContentsPath(name)) + ": " + std::string(kBuildWaitLeft);
                RestoreCursor(v);
                return 1;
            case LoadResult::Loaded: break;
        }
        // Reads the loaded contents and sets the first selection, so it belongs between loading
        // and showing.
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
