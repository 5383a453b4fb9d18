// Shared pieces of the flow tests: comparable snapshots of the game and the menu.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "FakeHost.h"
#include "Game.h"

namespace grb::test {

// Everything of the game a command might change, in a form EXPECT_EQ can compare and print.
struct GameSnapshot {
    BoardCells board{};
    int apples = 0;
    int playerX = 0;
    int playerY = 0;
    int playerFrame = 0;
    std::string direction;
    std::vector<std::array<int, 3>> enemies;  // x, y, frame
    std::vector<std::array<float, 3>> holes;  // x, y, dug at
    bool gravity = true;
    int level = 0;
    bool running = false;
    float pauseStart = 0.0f;

    bool operator==(const GameSnapshot&) const = default;
};

inline GameSnapshot Snapshot(const Game& game) {
    const GameState& s = game.state();
    GameSnapshot snap;
    snap.board = s.intBoard;
    snap.apples = s.intApplesLeft;
    snap.playerX = s.intPlayerX;
    snap.playerY = s.intPlayerY;
    snap.playerFrame = s.intPlayerFrame;
    snap.direction = s.strPlayerDirection;
    for (int i = 1; i <= s.intEnemyCount; ++i) {
        snap.enemies.push_back({s.Enemies[i].intX, s.Enemies[i].intY, s.Enemies[i].intFrame});
    }
    for (int i = 1; i <= s.intHoleCount; ++i) {
        snap.holes.push_back({static_cast<float>(s.Holes[i].intX),
                              static_cast<float>(s.Holes[i].intY), s.Holes[i].sngDugAt});
    }
    snap.gravity = s.bolCheatGravitate;
    snap.level = game.module().intLevel;
    snap.running = game.IsRunning();
    snap.pauseStart = s.sngPauseStart;
    return snap;
}

inline std::ostream& operator<<(std::ostream& out, const GameSnapshot& snap) {
    out << "{level " << snap.level << (snap.running ? ", running" : ", frozen") << ", player "
        << snap.playerX << "," << snap.playerY << " frame " << snap.playerFrame << " '"
        << snap.direction << "', apples " << snap.apples << ", gravity " << snap.gravity
        << ", pause start " << snap.pauseStart << ", enemies";
    for (const auto& e : snap.enemies) {
        out << " (" << e[0] << "," << e[1] << "," << e[2] << ")";
    }
    out << ", holes";
    for (const auto& h : snap.holes) {
        out << " (" << h[0] << "," << h[1] << " at " << h[2] << ")";
    }
    out << ", board rows";
    for (int row = 0; row < kRows; ++row) {
        out << " ";
        for (int column = 0; column < kColumns; ++column) {
            out << snap.board[column][row];
        }
    }
    return out << "}";
}

// The enabled state of the menu items the level commands care about.
struct MenuSnapshot {
    bool run = false;
    bool jump = false;
    bool loadSaved = false;
    bool saveLoaded = false;
    bool reRun = false;
    bool pause = false;

    bool operator==(const MenuSnapshot&) const = default;
};

inline MenuSnapshot Menu(const Host& host) {
    return {host.IsMenuEnabled(MenuItem::Run),
            host.IsMenuEnabled(MenuItem::mnuJumpToNextLevel),
            host.IsMenuEnabled(MenuItem::mnuLoadSavedLevel),
            host.IsMenuEnabled(MenuItem::mnuSaveLoadedLevel),
            host.IsMenuEnabled(MenuItem::ReRun),
            host.IsMenuEnabled(MenuItem::Pause)};
}

inline std::ostream& operator<<(std::ostream& out, const MenuSnapshot& m) {
    return out << "{Run " << m.run << ", mnuJumpToNextLevel " << m.jump << ", mnuLoadSavedLevel "
               << m.loadSaved << ", mnuSaveLoadedLevel " << m.saveLoaded << ", ReRun " << m.reRun
               << ", Pause " << m.pause << "}";
}

// Names a parameterised test by the `name` member of its case.
struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& test) const {
        return test.param.name;
    }
};

// True when text holds a letter of the Russian alphabet (UTF-8 lead byte D0 or D1).
inline bool HasCyrillic(const std::string& text) {
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0xD0 || byte == 0xD1) {
            return true;
        }
    }
    return false;
}

// Records, for each message shown, whether the game was running while it was open.
inline void RecordRunningAtMessages(FakeHost& host, const Game& game, std::vector<bool>& out) {
    host.onMessage = [&game, &out](const std::string&) { out.push_back(game.IsRunning()); };
}

}  // namespace grb::test
