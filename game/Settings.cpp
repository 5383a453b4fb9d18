// The one-line settings files: the level count of Levels.ini and the full-screen switch of
// Config.ini.
#include "Settings.h"

#include "Conversions.h"
#include "Files.h"
#include "GameFolders.h"

namespace grb {

std::optional<std::string> ReadFirstItem(const std::filesystem::path& path) {
    std::optional<std::string> text = ReadFileBytes(path);
    if (!text) {
        return std::nullopt;
    }
    try {
        return ItemReader(std::move(*text)).ReadText();
    } catch (const ReadError&) {
        return std::nullopt;
    }
}

std::optional<std::int16_t> ReadLevelCount(const std::filesystem::path& mediaFolder) {
    std::optional<std::string> item = ReadFirstItem(mediaFolder / "Levels.ini");
    if (!item) {
        return std::nullopt;
    }
    return ToInt16(TextToNumber(*item));
}

bool ConfigSaysFullScreen(const std::filesystem::path& mediaFolder) {
    const std::optional<std::string> item = ReadFirstItem(mediaFolder / "Config.ini");
    return item && TrimBlanks(*item) == "1";
}

bool WriteFullScreenSetting(const std::filesystem::path& mediaFolder, bool fullScreen) {
    return ReplaceFile(mediaFolder / "Config.ini", fullScreen ? "1\r\n" : "0\r\n");
}

std::optional<std::int16_t> ReadLevelCount(const GameFolders& folders) {
    return ReadLevelCount(folders.DataFolder());
}

bool ConfigSaysFullScreen(const GameFolders& folders) {
    const std::optional<std::string> item = ReadFirstItem(folders.PlayerFileToRead("Config.ini"));
    return item && TrimBlanks(*item) == "1";
}

bool WriteFullScreenSetting(const GameFolders& folders, bool fullScreen) {
    return folders.WritePlayerFile("Config.ini", fullScreen ? "1\r\n" : "0\r\n");
}

}  // namespace grb
