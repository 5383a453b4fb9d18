// The one-line settings files: the level count of Levels.ini and the full-screen switch of
// Config.ini.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace grb {

class GameFolders;

// The first item of a text file; nullopt when the file cannot be read or holds no item.
std::optional<std::string> ReadFirstItem(const std::filesystem::path& path);

// Levels.ini of a folder of levels, read as the game reads it: intLevelCount is the leading
// number of its first item, rounded half to even. The one reader of that file: the game, the
// level tools and the editor all ask it.
struct LevelsIni {
    enum class Status {
        Read,        // count holds the number
        Missing,     // there is no such file
        Unreadable,  // it is there but cannot be read
        Empty,       // it holds no item
        TooLarge,    // its number does not fit in 16 bits
    };
    Status status = Status::Missing;
    std::int16_t count = 0;
};
LevelsIni ReadLevelsIni(const std::filesystem::path& folder);
// The same, from the bytes of a Levels.ini.
LevelsIni ParseLevelsIni(std::string text);

// intLevelCount from Levels.ini; nullopt when the file cannot be read or the count does not
// fit in 16 bits.
std::optional<std::int16_t> ReadLevelCount(const std::filesystem::path& mediaFolder);
std::optional<std::int16_t> ReadLevelCount(const GameFolders& folders);

// Whether Config.ini asks for full screen: its first item, blanks removed, is "1". A missing,
// empty or unreadable file reads as windowed, so that a damaged setting never switches the
// display. Over the game's folders it is the player's Config.ini, the shipped one until he has
// his own.
bool ConfigSaysFullScreen(const std::filesystem::path& mediaFolder);
bool ConfigSaysFullScreen(const GameFolders& folders);

// Rewrites Config.ini as one line, "1" or "0", as a whole; returns false when it cannot be
// written. Over the game's folders it is the player's Config.ini.
bool WriteFullScreenSetting(const std::filesystem::path& mediaFolder, bool fullScreen);
bool WriteFullScreenSetting(const GameFolders& folders, bool fullScreen);
bool WriteFullScreenSetting(const GameFolders& folders, bool fullScreen, std::error_code& error);

}  // namespace grb
