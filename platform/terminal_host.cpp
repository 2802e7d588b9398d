#include "platform/terminal_host.h"

#include "platform/program.h"

namespace platform {

// Placeholder until the terminal host lands in this session.
std::unique_ptr<Host> MakeTerminalHost(const TerminalOptions&) {
    throw FatalError{"no terminal host in this build; use --headless"};
}

}  // namespace platform
