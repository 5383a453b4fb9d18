// Fuzz harness: arbitrary bytes as Levels.ini and Config.ini, and the item reader over them.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "Conversions.h"
#include "FuzzSupport.h"
#include "Settings.h"

namespace grb::fuzz {
namespace {

// Reads items until the reader throws. Each item takes at least one byte, so more items than
// bytes means the reader stopped moving; running out must leave it at the end.
template <typename ReadOne>
void ReadAllItems(std::string_view bytes, ReadOne readOne) {
    ItemReader reader{std::string(bytes)};
    std::size_t items = 0;
    try {
        for (;;) {
            readOne(reader, items);
            Check(++items <= bytes.size(), "the item reader returned an item without moving on");
        }
    } catch (const ReadError&) {
    }
}

}  // namespace
}  // namespace grb::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace grb;
    using namespace grb::fuzz;
    static const std::filesystem::path media = [] {
        std::filesystem::path folder = ProcessFolder() / "Media";
        std::filesystem::create_directories(folder);
        return folder;
    }();
    const std::string_view bytes = AsText(data, size);

    const Situation situation = SituationOf(bytes);
    PutInPlace(media / "Levels.ini", situation, bytes);
    PutInPlace(media / "Config.ini", situation, bytes);
    const std::optional<std::string> first = ReadFirstItem(media / "Levels.ini");
    const std::optional<std::int16_t> count = ReadLevelCount(media);
    const bool fullScreen = ConfigSaysFullScreen(media);
    if (situation == Situation::Bytes) {
        const bool onlyBlanks = bytes.find_first_not_of(" \t") == std::string_view::npos;
        Check(first.has_value() == !onlyBlanks, "an item was found in blanks, or none elsewhere");
    } else {
        Check(!first && !count && !fullScreen, "a missing or unreadable file gave a setting");
    }
    Check(!count || first, "a level count came from a file without an item");
    Check(!fullScreen || count == 1, "Config.ini asked for full screen without reading as 1");

    ReadAllItems(bytes, [](ItemReader& reader, std::size_t) {
        try {
            reader.ReadText();
        } catch (const ReadError&) {
            Check(reader.AtEnd(), "reading text failed before the end");
            throw;
        }
    });
    ReadAllItems(bytes, [](ItemReader& reader, std::size_t) { reader.ReadInt16(); });
    ReadAllItems(bytes, [](ItemReader& reader, std::size_t index) {
        if (index % 2 == 0) {
            reader.ReadText();
        } else {
            reader.ReadInt16();
        }
    });

    // The switch written over the damaged file reads back as written; a folder in its place
    // refuses it and stays.
    if (situation == Situation::Folder) {
        Check(!WriteFullScreenSetting(media, true) && !ConfigSaysFullScreen(media) &&
                  std::filesystem::is_directory(media / "Config.ini"),
              "the setting was written over a folder in the file's place");
        return 0;
    }
    Check(WriteFullScreenSetting(media, true) && ConfigSaysFullScreen(media),
          "full screen did not read back after writing it");
    Check(WriteFullScreenSetting(media, false) && !ConfigSaysFullScreen(media),
          "windowed did not read back after writing it");
    return 0;
}
