// LoadLevel: copy, decode, read and draw a packed level file (or its bytes, without files).
#include <stdexcept>

#include "Conversions.h"
#include "Game.h"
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

}  // namespace

void Game::LoadLevel(const std::filesystem::path& path) {
    // Held until the level is read: meanwhile no other load, of this program or of another
    // copy of the game, touches the same working copy. Let go before any message waits.
    std::unique_ptr<WorkingCopy> workingCopy;
    const std::string_view failure = ReadDecodedLevel([&] {
        workingCopy = folders_->MakeWorkingCopy();
        std::filesystem::copy_file(path, workingCopy->path(),
                                   std::filesystem::copy_options::overwrite_existing);
        // The decoded working copy, as it stands in the file after decoding.
        return DecodeLevelFile(workingCopy->path());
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

std::string_view Game::ReadDecodedLevel(const std::function<std::string()>& decode) {
    host_.SetMenuEnabled(MenuItem::ReRun, true);
    host_.SetMenuEnabled(MenuItem::mnuSaveLoadedLevel, true);
    host_.SetMenuEnabled(MenuItem::Pause, true);
    try {
        ItemReader reader(decode());
        if (reader.ReadText() != kMagicWord) {
            return messages::kLevelUnreadable;
        }
        ReadLevelItems(reader);
    } catch (const std::exception&) {
        // Whatever was read before the failure stays in the state; the message says so.
        return messages::kLevelDamaged;
    }
    return {};
}

void Game::FinishLoad(std::string_view failure) {
    if (!failure.empty()) {
        host_.ShowMessage(std::string(failure));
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
