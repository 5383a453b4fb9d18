// Plays the game without a display, in virtual time, through the same rules and flow as
// the window: the engine of grbsim and of the level tests.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Game.h"
#include "SimHost.h"

namespace grb {

struct SimOptions {
    std::filesystem::path media;
    std::uint64_t seed = 1;
    float clock = 36000.0f;
};

class Simulator {
public:
    // The game's files all in the one folder options.media.
    explicit Simulator(const SimOptions& options);
    // Over the folders a program chose at start (grbsim); options.media is not used.
    Simulator(const SimOptions& options, std::shared_ptr<GameFolders> folders);

    Game& game() { return *game_; }
    SimHost& host() { return host_; }
    std::int64_t now() const { return host_.now(); }
    // Timer ticks run so far (of all three timers; the hole ticks that refill a hole).
    std::int64_t ticksRun() const { return ticksRun_.count; }

    // Runs every timer tick that falls due within the next `ms` milliseconds on the game's
    // clock: in time order, ties player, hole, enemy.
    void Wait(std::int64_t ms);
    void Key(int keyCode);
    void Console(const std::string& text);
    // Chooses a menu item as a click would; returns false when the item is disabled.
    bool Menu(MenuItem item);
    // The Pause command with its message held open for `ms` milliseconds.
    bool Pause(std::int64_t ms);
    // Makes `level` the current level and replays it as ReRun does.
    void Level(int level);

    std::string StateJson() const;

    // The whole run at one moment, without the board surface: a search can go back to it.
    struct Snapshot {
        Game::Snapshot game;
        SimHost::State host;  // the clock with its timers among it
    };
    Snapshot TakeSnapshot() const { return {game_->TakeSnapshot(), host_.SaveState()}; }
    void Restore(const Snapshot& snapshot);

private:
    struct CountTicks : TickObserver {
        std::int64_t count = 0;
        void BeforeTick(GameTimer) override { ++count; }
    };

    SimHost host_;
    std::shared_ptr<GameFolders> folders_;
    std::unique_ptr<Game> game_;
    CountTicks ticksRun_;
};

// One parsed script command.
struct ScriptCommand {
    int line = 0;
    std::string verb;
    std::string text;  // console text
    std::int64_t number = 0;
};

// Parses a grbsim script; throws std::invalid_argument("line N: ...") for a malformed line.
std::vector<ScriptCommand> ParseScript(const std::string& script);
// Visits each command in order as it is parsed; throws as ParseScript does.
void ForEachScriptCommand(const std::string& script,
                          const std::function<void(const ScriptCommand&)>& visit);
// Throws as ParseScript does, keeping nothing.
void CheckScript(const std::string& script);
// Runs a parsed script, passing every output line to `out`.
void RunScript(Simulator& sim, const std::vector<ScriptCommand>& commands,
               const std::function<void(const std::string&)>& out);
// Runs a checked script command by command as it reads it, so that a script of any length
// takes no more memory than its text.
void RunScriptText(Simulator& sim, const std::string& script,
                   const std::function<void(const std::string&)>& out);

}  // namespace grb
