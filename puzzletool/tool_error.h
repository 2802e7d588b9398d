// How the puzzle tool fails: a message for standard error and an exit status.
#pragma once
#include <string>
#include <string_view>

namespace puzzles {

// The name every message of the tool begins with.
inline constexpr std::string_view kProgram = "quillriddle-puzzles";

// A command line the tool does not take is told by platform/command_line.h, status 2.
inline constexpr int kStatusProblem = 1;  // a file that cannot be used, or is not sound

struct ToolError {
    int status;
    std::string message;
};

}  // namespace puzzles
