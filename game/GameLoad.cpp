// LoadLevel: copy, decode, read and draw a packed level file (or its bytes, without files).
#include <stdexcept>
#include <system_error>

#include "Conversions.h"
#include "Files.h"
#include "Game.h"
#include "GameFolders.h"
#include "Messages.h"
#include "PictureSet.h"
#include "modCrypto.h"

namespace grb {

namespace {

// Positions must name a cell of the board: the rules never look beyond its edge.
std::int16_t ReadCoordinate(ItemReader& reader, int last) {
    const std::int16_t value = reader.ReadInt16();
    if (value < 0 || value > last || value % kCellSize != 0) {
        throw ReadError("position off the board");
    }
    return value;
}

// A healthy level that the player's files keep from being opened (a full disk, a folder that
// takes no file): its message tells him what to mend, and nothing of the level is read.
class LoadBlocked : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace

void Game::LoadLevel(const std::filesystem::path& path) {
    // Held until the level is read: meanwhile no other load, of this program or of another
    // copy of the game, touches the same working copy. Let go before any message waits.
    std::unique_ptr<WorkingCopy> workingCopy;
    const std::string failure = ReadDecodedLevel([&] {
        try {
            workingCopy = folders_->MakeWorkingCopy();
        } catch (const std::filesystem::filesystem_error& error) {
            // No folder of the player's takes a working copy: the level itself is not at fault.
            const std::string folder = folders_->ShownFolder(error.path1());
            throw LoadBlocked(IsNoRoom(error.code()) ? messages::LevelNoRoom(folder)
                                                     : messages::LevelNoWorkingCopy(folder));
        }
        try {
            CopyFileOver(path, workingCopy->path());
            // The decoded working copy, as it stands in the file after decoding.
            return DecodeLevelFile(workingCopy->path());
        } catch (const std::system_error& error) {
            if (!IsNoRoom(error.code())) {
                throw;
            }
            // A full disk, not the level: the copy was cut short before anything was read, and
            // the part written only holds the room the player needs.
            std::error_code ignored;
            std::filesystem::remove(workingCopy->path(), ignored);
            throw LoadBlocked(
                messages::LevelNoRoom(folders_->ShownFolder(workingCopy->path().parent_path())));
        }
    });
    if (failure.empty()) {
        std::error_code ignored;
        std::filesystem::remove(workingCopy->path(), ignored);
    }
    workingCopy.reset();
    FinishLoad(failure);
}

void Game::LoadLevelBytes(std::string_view packed) {
    FinishLoad(ReadDecodedLevel([packed] { return DecodeLevelBytes(packed); }));
}

std::string Game::ReadDecodedLevel(const std::function<std::string()>& decode) {
    host_.SetMenuEnabled(MenuItem::ReRun, true);
    host_.SetMenuEnabled(MenuItem::mnuSaveLoadedLevel, true);
    host_.SetMenuEnabled(MenuItem::Pause, true);
    try {
        ItemReader reader(decode());
        if (reader.ReadText() != kMagicWord) {
            return messages::LevelUnreadable();
        }
        ReadLevelItems(reader);
    } catch (const LoadBlocked& blocked) {
        return blocked.what();
    } catch (const std::exception&) {
        // Whatever was read before the failure stays in the state; the message says so.
        return messages::LevelDamaged();
    }
    return {};
}

void Game::FinishLoad(const std::string& failure) {
    if (!failure.empty()) {
        host_.ShowMessage(failure);
        return;
    }
    state_.intHoleCount = 0;
    state_.Holes.assign(1, HoleRec{});
}

void Game::ReadLevelItems(ItemReader& reader) {
    GameState& s = state_;
    for (int column = 0; column < kColumns; ++column) {
        for (int row = 0; row < kRows; ++row) {
            const std::int16_t code = reader.ReadInt16();
            // Only the five tile codes have a meaning in the rules; anything else is damage.
            if (code < Empty || code > HiddenLadder) {
                throw ReadError("tile code out of range");
            }
            s.intBoard[column][row] = code;
            DrawTile(code, column * kCellSize, row * kCellSize);
        }
    }
    s.intApplesLeft = reader.ReadInt16();
    s.intPlayerX = ReadCoordinate(reader, kLastX);
    s.intPlayerY = ReadCoordinate(reader, kLastY);
    DrawSprite(kPlayerStart, s.intPlayerX, s.intPlayerY);
    const std::int16_t count = reader.ReadInt16();
    if (count < 0) {
        throw ReadError("negative enemy count");
    }
    s.Enemies.assign(static_cast<std::size_t>(count) + 1, EnemyRec{});
    s.intEnemyCount = count;
    for (int i = 1; i <= count; ++i) {
        s.Enemies[i].intX = ReadCoordinate(reader, kLastX);
        s.Enemies[i].intY = ReadCoordinate(reader, kLastY);
        DrawSprite(kEnemyStart, s.Enemies[i].intX, s.Enemies[i].intY);
    }
}

}  // namespace grb
