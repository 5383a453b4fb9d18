// The folders the build names to the tests (GRB_BIN_DIR, GRB_LEVELS_DIR, ...), written in UTF-8,
// as paths on every system: on Windows a narrow text is read in the system's code page, which
// cannot spell every folder a clone lies in.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace grb::test {

inline std::filesystem::path Utf8Path(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

}  // namespace grb::test
