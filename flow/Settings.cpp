// The one-line settings files of the Media folder.
#include "Settings.h"

#include <fstream>

#include "Conversions.h"
#include "Files.h"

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
    std::ofstream out(mediaFolder / "Config.ini", std::ios::binary | std::ios::trunc);
    out << (fullScreen ? "1" : "0") << "\r\n";
    out.close();
    return static_cast<bool>(out);
}

}  // namespace grb
