// The rules of play over the game state: level loading, player, enemies, holes and outcome.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "EnemyGrid.h"
#include "GameFolders.h"
#include "GameState.h"
#include "Host.h"
#include "Surface.h"

namespace grb {

class ItemReader;

class Game {
public:
    // A game whose files are all in one Media folder (tests, benchmarks, tools).
    Game(Host& host, std::filesystem::path mediaFolder);
    // A game over the folders the program chose at start; they outlive the game.
    Game(Host& host, GameFolders& folders);

    Host& host() { return host_; }
    GameFolders& folders() { return *folders_; }
    const GameFolders& folders() const { return *folders_; }
    GameState& state() { return state_; }
    const GameState& state() const { return state_; }
    ModuleValues& module() { return module_; }
    const ModuleValues& module() const { return module_; }
    Surface& Picture1() { return surface_; }
    const Surface& Picture1() const { return surface_; }
    const TimerIntervals& timers() const { return timers_; }
    bool IsRunning() const { return timers_.Timer1 != 0; }

    // The three timer ticks.
    void PlayerTick();
    void HoleTick();
    void EnemyTick();

    void FreezeGame();
    void ResumeGame();

    // Reads a packed level file into the state, drawing the board as it goes; failures are
    // reported through the host's message window only. The file is copied to the working copy,
    // decoded there in place and read from the decoding.
    void LoadLevel(const std::filesystem::path& path);
    // The same load from the bytes of a packed level file, without any file: the same
    // decoding, reading, drawing, messages and state, only the working copy is left out.
    void LoadLevelBytes(std::string_view packed);
    std::filesystem::path LevelPath(int level) const;
    // A file of the game's data in the Media folder.
    std::filesystem::path MediaPath(std::string_view fileName) const;

    // Outcome.
    void PlayerLost();
    void PlayerWon();
    void SetFinalStairWay();

    // Player.
    bool PlayerFall();
    void MovePlayerLeft();
    void MovePlayerRight();
    void MovePlayerUp();
    void MovePlayerDown();
    void TakeApple();

    // Enemies: each acts on state().intCurrentEnemy.
    bool EnemyFall();
    bool MoveEnemyUp();
    bool MoveEnemyDown();
    bool MoveEnemyLeft();
    bool MoveEnemyRight();
    std::int16_t EnemyAt(int x, int y) const;

    // Holes.
    void DigHole();

    // Enemy list changes made by the console.
    void RemoveAllEnemies();
    void RemoveLastEnemy();
    void AddTenEnemies();

    // Draws a picture of the set on the board surface.
    void DrawTile(int picture, int x, int y);
    void DrawSprite(int picture, int x, int y);
    // Without drawing the rules decide exactly the same, faster: for searches and benchmarks
    // that never look at the board surface.
    void SetDrawing(bool drawing) { drawing_ = drawing; }

    // Everything the rules decide on, without the board surface: a search can go back to it.
    struct Snapshot {
        GameState state;
        ModuleValues module;
        TimerIntervals timers;
    };
    Snapshot TakeSnapshot() const { return {state_, module_, timers_}; }
    void Restore(const Snapshot& snapshot);

private:
    enum class Step { Left, Right, Up, Down, Fall };
    bool MoveEnemy(Step step);
    // The chase rule for enemy j; true when it stepped or fell.
    bool ChaseEnemy(int j);
    void VisitAllWaiting(int after, bool thisPass);
    void FreeCellForWaitingEnemies(int mover, int x, int y);
    bool StepPlayer(int dx, int dy, int spriteBase, const char* direction);
    void TurnPlayer(int spriteBase, const char* direction);
    void RepaintPlayerCell();
    // Reads a decoded level into the state: `decode` gives the decoded bytes and may throw,
    // which counts as damage unless the player's files kept a healthy level from being opened.
    // The failure's message, or empty when the level was read.
    std::string ReadDecodedLevel(const std::function<std::string()>& decode);
    // Shows a failed load's message, or readies a loaded level for play.
    void FinishLoad(const std::string& failure);
    void ReadLevelItems(ItemReader& reader);
    void ResizeEnemies(int count);
    void Refill(int hole);

    Host& host_;
    std::unique_ptr<GameFolders> ownFolders_;
    GameFolders* folders_;
    GameState state_;
    ModuleValues module_;
    Surface surface_;
    TimerIntervals timers_;
    bool drawing_ = true;
    // Live only inside an enemy tick, where nothing but the enemies' own moves change them.
    EnemyGrid enemyGrid_;
    EnemyPasses enemyPasses_;
    bool inEnemyTick_ = false;
    int catchesInTick_ = 0;
};

// Time from `earlier` to `later` on a clock that restarts at 0 at midnight: a span that crosses
// midnight is counted as if the clock had run on.
float SecondsBetween(float earlier, float later);

}  // namespace grb
