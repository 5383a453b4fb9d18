// A game over a temporary Media folder, with levels written from readable grids.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "FakeHost.h"
#include "Game.h"
#include "LevelPacker.h"
#include "LevelSource.h"

namespace grb::test {

inline std::filesystem::path MakeTempFolder() {
    static std::mt19937_64 seed{std::random_device{}()};
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("grb-test-" + std::to_string(seed()));
    std::filesystem::create_directories(folder);
    return folder;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{});
}

// Joins grid rows into a level source; rows shorter than the board are padded with '.',
// missing rows at the bottom are filled with brick.
inline std::string GridSource(std::vector<std::string> rows) {
    for (std::string& row : rows) {
        if (row.empty()) {
            row = ".";
        }
    }
    while (rows.size() < static_cast<std::size_t>(kRows)) {
        rows.push_back(std::string(kColumns, '#'));
    }
    std::string text;
    for (const std::string& row : rows) {
        text += row + "\n";
    }
    return text;
}

class LevelFixture : public ::testing::Test {
protected:
    LevelFixture() : media(MakeTempFolder()), game(host, media) {}
    ~LevelFixture() override {
        std::error_code error;
        std::filesystem::permissions(media, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(media, error);
    }

    // Writes level `number` from grid rows (see GridSource) as a packed file.
    void WriteLevel(int number, const std::vector<std::string>& rows) {
        WritePlainLevel(number, ToPlainText(ParseLevelSource(GridSource(rows))));
    }
    void WritePlainLevel(int number, const std::string& plain) {
        WriteFile(game.LevelPath(number), PackText(plain));
    }
    // Loads grid rows as level 1 and starts the timers, as a level command would.
    void Start(const std::vector<std::string>& rows) {
        WriteLevel(1, rows);
        game.module().intLevel = 1;
        game.FreezeGame();
        game.LoadLevel(game.LevelPath(1));
        game.ResumeGame();
        host.messages.clear();
        host.sounds.clear();
    }
    // Presses a key and runs one player tick.
    void Press(int key) {
        game.state().intKeyCode = static_cast<std::int16_t>(key);
        game.PlayerTick();
    }
    int PlayerColumn() const { return game.state().intPlayerX / kCellSize; }
    int PlayerRow() const { return game.state().intPlayerY / kCellSize; }

    FakeHost host;
    std::filesystem::path media;
    Game game;
};

}  // namespace grb::test
