// How the puzzle tool fails: a message for standard error and an exit status.
#pragma once
#include <string>
#include <string_view>

namespace puzzles {

// The name every message of the tool begins with.
inline constexpr std::string_view kProgram = "quillriddle-puzzles";

inline constexpr int kStatusProblem = 1;  // a file that cannot be used, or is not sound
inline constexpr int kStatusUsage = 2;    // a command line the tool does not take

struct ToolError {
    int status;
    std::string message;
};

}  // namespace puzzles
