#pragma once
// What each program of the system says for --version and below a usage error, in the manner of
// GNU's tools, so that the four programs say it alike.
#include <string>
#include <string_view>

namespace wb {

// "woerterbuch-lookup (woerterbuch) 0.1.0\n": the program's name, the system's and the version.
inline std::string VersionText(std::string_view program) {
    return std::string(program) + " (woerterbuch) " WB_VERSION "\n";
}

// "Try 'woerterbuch-lookup --help'.\n": the line after the one that says what was wrong.
inline std::string HelpHint(std::string_view program) {
    return "Try '" + std::string(program) + " --help'.\n";
}

}  // namespace wb
