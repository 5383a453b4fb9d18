// The program's command-line arguments as UTF-8 text on every system, and paths named by such
// text: a tool started in a folder whose name holds letters outside the system's narrow code
// page (Cyrillic on a Western Windows) still finds its files.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace grb {

// argv[0] to argv[argc - 1], as UTF-8. On Windows they are read again from the wide command
// line, where main's narrow ones have lost what the code page cannot spell.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// The path that UTF-8 text names.
inline std::filesystem::path PathFromUtf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// A path as UTF-8 text, for messages and for the tools' output.
inline std::string Utf8FromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace grb
