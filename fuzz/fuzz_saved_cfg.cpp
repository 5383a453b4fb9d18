// Fuzz harness: arbitrary bytes as Saved.cfg, loaded through the game, and as a saved item.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "Files.h"
#include "FuzzSupport.h"
#include "Game.h"
#include "LevelPacker.h"
#include "LevelSource.h"
#include "Messages.h"
#include "SavedProgress.h"

namespace grb::fuzz {
namespace {

// A Media folder holding level 1 only: the player on the floor, an enemy and a ladder out.
std::filesystem::path MakeMedia() {
    std::filesystem::path folder = ProcessFolder() / "Media";
    std::filesystem::create_directories(folder);
    std::string source;
    for (int row = 0; row < kRows - 2; ++row) {
        source += std::string(kColumns - 1, '.') + "H\n";
    }
    source += "P....*.....E" + std::string(kColumns - 13, '.') + "H\n";
    source += std::string(kColumns, '#') + "\n";
    WriteBytes(folder / "1.grb", PackText(ToPlainText(ParseLevelSource(source))));
    return folder;
}

}  // namespace
}  // namespace grb::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace grb;
    using namespace grb::fuzz;
    static const std::filesystem::path media = MakeMedia();
    static ReusedGame reused(media);
    static const std::optional<std::string> levelFile = ReadFileBytes(media / "1.grb");
    const std::string_view bytes = AsText(data, size);
    const std::filesystem::path saved = media / "Saved.cfg";

    // The scrambled item on its own: a level read back is never negative, and it scrambles
    // back to itself.
    if (const std::optional<std::int16_t> level = UnscrambleLevel(bytes)) {
        Check(*level >= 0, "a saved item read as a negative level");
        Check(UnscrambleLevel(ScrambleLevel(*level)) == level,
              "a level read from a saved item does not survive saving again");
    }

    const Situation situation = SituationOf(bytes);
    PutInPlace(saved, situation, bytes);
    ReusedGame::Use use(reused);
    Game& game = use.game();
    RecordingHost& host = use.host();
    game.module().intLevel = 7;
    LoadSavedLevel(game);
    switch (situation) {
        case Situation::Bytes:
            Check(ReadFileBytes(saved) == std::string(bytes), "loading changed Saved.cfg");
            break;
        case Situation::Missing:
            Check(!std::filesystem::exists(saved), "loading made a Saved.cfg");
            break;
        case Situation::Folder:
            Check(std::filesystem::is_directory(saved), "loading replaced the folder in its place");
            break;
        case Situation::Unreadable:
            Check(std::filesystem::is_symlink(saved), "loading replaced the unreadable file");
            break;
    }
    Check(ReadFileBytes(media / "1.grb") == levelFile, "loading changed the level file");
    const bool started = !host.messages.empty() && host.messages.back() == messages::Ready();
    if (started) {
        Check(situation == Situation::Bytes, "a level started without a Saved.cfg to read");
        Check(game.module().intLevel >= 0, "a saved level started as a negative number");
        Check(game.IsRunning(), "a started saved level is not running");
    } else {
        Check(host.messages.size() == 1, "a refused Saved.cfg showed other than one message");
        Check(game.module().intLevel == 7, "a refused Saved.cfg changed the level");
        Check(!game.IsRunning(), "a refused Saved.cfg started the game");
        if (situation == Situation::Bytes) {
            return 0;
        }
        // Saving writes the file where there was none or it could not be read, and fails with
        // one message where a folder is in the way, leaving the folder and nothing beside it.
        host.messages.clear();
        SaveLoadedLevel(game);
        for (const auto& entry : std::filesystem::directory_iterator(media)) {
            Check(entry.path().extension() != ".new", "saving left its new file behind");
        }
        if (situation == Situation::Folder) {
            Check(host.messages.size() == 1 && std::filesystem::is_directory(saved),
                  "saving over a folder did not fail with one message, keeping the folder");
            return 0;
        }
        Check(host.messages.empty() && std::filesystem::is_regular_file(saved),
              "saving where no Saved.cfg could be read did not write one");
    }

    // Whatever level was started is saved and read back unchanged.
    const std::int16_t level = game.module().intLevel;
    SaveLoadedLevel(game);
    host.messages.clear();
    game.module().intLevel = 7;
    LoadSavedLevel(game);
    Check(game.module().intLevel == level, "a saved level did not load back as itself");
    return 0;
}
