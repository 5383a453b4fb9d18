// The one-line settings files of the Media folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace grb {

// The first item of a text file; nullopt when the file cannot be read or holds no item.
std::optional<std::string> ReadFirstItem(const std::filesystem::path& path);

// intLevelCount from Levels.ini: the leading number of its first item, rounded half to even.
// nullopt when the file cannot be read or the count does not fit in 16 bits.
std::optional<std::int16_t> ReadLevelCount(const std::filesystem::path& mediaFolder);

// Whether Config.ini asks for full screen: its first item, blanks removed, is "1". A missing,
// empty or unreadable file reads as windowed, so that a damaged setting never switches the
// display.
bool ConfigSaysFullScreen(const std::filesystem::path& mediaFolder);

// Rewrites Config.ini as one line, "1" or "0"; returns false when it cannot be written.
bool WriteFullScreenSetting(const std::filesystem::path& mediaFolder, bool fullScreen);

}  // namespace grb
