// The common command line of the programs and the host it chooses.
#pragma once
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "platform/key_record.h"

namespace platform {

struct ProgramInfo {
    std::string_view name;      // as invoked, e.g. "quillriddle"
    std::string_view version;
    std::string_view summary;   // one line: what the program is
    // The operands as the usage line names them, optional ones in brackets: "NAME"
    // for the viewer, empty for the game. Their count is checked by the parser.
    std::string_view operands;
    bool takesColumns = false;  // --columns 40|80 (the viewer)
    // Files a player starts with: when there are any, --play-dir starts the
    // program in the player's play directory, made with copies of them.
    std::span<const std::string_view> starterFiles{};
    bool recordsKeys = false;  // --record FILE (the game)
    // --puzzle LINK (the game): the reason a shared puzzle's link is refused, or
    // an empty text; without it the program takes no such option.
    std::string (*checkPuzzle)(std::string_view link) = nullptr;
    bool opensOnTitle = false;  // --no-title (the game): start in compose mode instead
    // The program keeps the player's work in progress in the player's state
    // directory ($XDG_STATE_HOME/quillriddle), so that an ending that was not
    // the player's choice loses nothing.
    bool keepsProgress = false;
};

struct ProgramArgs {
    std::vector<std::string> operands;
    int columns = 0;  // 0: as the display offers
    // Where --record appends the keys typed; none without it.
    std::shared_ptr<KeyRecord> record;
    // --puzzle: the link of a puzzle to start on, checked; empty without it.
    std::string puzzle;
    bool noTitle = false;  // --no-title: straight to compose mode
};

// Parses options, builds the host, runs `body`, writes headless outputs,
// and returns the exit status. The terminal is always given back. A command
// line it does not take is told on standard error with status 2.
int RunProgram(int argc, char** argv, const ProgramInfo& info,
               const std::function<int(Host&, const ProgramArgs&)>& body);

using pc::FatalError;

// Who a signal that ends the program reaches: the program alone, or, as a key
// read in place of the terminal's interrupt, the terminal's foreground group
// when the program is in it (as the terminal itself would have sent it).
enum class SignalReach { Self, ForegroundGroup };

// Ends the process by `sig` with its default action, as the shell expects of a
// program that the signal ended (a loop around it stops); exit status 128 + sig
// where the signal cannot end it.
[[noreturn]] void EndBySignal(int sig, SignalReach reach = SignalReach::Self);

}  // namespace platform
