// The one-line settings files: the level count of Levels.ini and the full-screen switch of
// Config.ini.
#include "Settings.h"

#include "Conversions.h"
#include "Files.h"
#include "GameFolders.h"

namespace grb {

namespace {

// Where the first item of `text` ends: just past the comma or line end after it (outside a
// quoted part), or npos while the text read so far holds no such end.
std::size_t FirstItemEnd(std::string_view text) {
    std::size_t at = text.find_first_not_of(" \t");
    if (at == std::string_view::npos) {
        return at;
    }
    if (text[at] == '"') {
        at = text.find('"', at + 1);
        if (at == std::string_view::npos) {
            return at;
        }
    }
    at = text.find_first_of(",\r\n", at);
    return at == std::string_view::npos ? at : at + 1;
}

// The file's bytes up to the end of its first item and at least one byte more (the LF of a
// CR LF), or the whole file when it is shorter: a settings file's first line is all that counts,
// however long the file.
std::optional<std::string> ReadFirstItemBytes(const std::filesystem::path& path) {
    std::size_t end = std::string_view::npos;
    return ReadFileBytes(path, [&end](std::string_view text) {
        if (end == std::string_view::npos) {
            end = FirstItemEnd(text);
        }
        return end != std::string_view::npos && text.size() > end;
    });
}

}  // namespace

std::optional<std::string> ReadFirstItem(const std::filesystem::path& path) {
    std::optional<std::string> text = ReadFirstItemBytes(path);
    if (!text) {
        return std::nullopt;
    }
    try {
        return ItemReader(std::move(*text)).ReadText();
    } catch (const ReadError&) {
        return std::nullopt;
    }
}

LevelsIni ReadLevelsIni(const std::filesystem::path& folder) {
    const std::filesystem::path path = folder / "Levels.ini";
    std::optional<std::string> text = ReadFirstItemBytes(path);
    if (!text) {
        std::error_code error;
        return {std::filesystem::exists(path, error) ? LevelsIni::Status::Unreadable
                                                     : LevelsIni::Status::Missing};
    }
    return ParseLevelsIni(std::move(*text));
}

LevelsIni ParseLevelsIni(std::string text) {
    std::string item;
    try {
        item = ItemReader(std::move(text)).ReadText();
    } catch (const ReadError&) {
        return {LevelsIni::Status::Empty};
    }
    const std::optional<std::int16_t> count = ToInt16(TextToNumber(item));
    if (!count) {
        return {LevelsIni::Status::TooLarge};
    }
    return {LevelsIni::Status::Read, *count};
}

std::optional<std::int16_t> ReadLevelCount(const std::filesystem::path& mediaFolder) {
    const LevelsIni ini = ReadLevelsIni(mediaFolder);
    if (ini.status != LevelsIni::Status::Read) {
        return std::nullopt;
    }
    return ini.count;
}

bool ConfigSaysFullScreen(const std::filesystem::path& mediaFolder) {
    const std::optional<std::string> item = ReadFirstItem(mediaFolder / "Config.ini");
    return item && TrimBlanks(*item) == "1";
}

bool WriteFullScreenSetting(const std::filesystem::path& mediaFolder, bool fullScreen) {
    return ReplaceFile(mediaFolder / "Config.ini", fullScreen ? "1\r\n" : "0\r\n");
}

std::optional<std::int16_t> ReadLevelCount(const GameFolders& folders) {
    return ReadLevelCount(folders.LevelsFolder());
}

bool ConfigSaysFullScreen(const GameFolders& folders) {
    const std::optional<std::string> item = ReadFirstItem(folders.PlayerFileToRead("Config.ini"));
    return item && TrimBlanks(*item) == "1";
}

bool WriteFullScreenSetting(const GameFolders& folders, bool fullScreen) {
    std::error_code error;
    return WriteFullScreenSetting(folders, fullScreen, error);
}

bool WriteFullScreenSetting(const GameFolders& folders, bool fullScreen, std::error_code& error) {
    return folders.WritePlayerFile("Config.ini", fullScreen ? "1\r\n" : "0\r\n", error);
}

}  // namespace grb
