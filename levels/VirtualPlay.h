// Plays a level on the game's own rules in virtual time, ticking exactly as grbsim does after
// "level N", one player tick at a time; each moment of play is kept as a small position.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Game.h"
#include "GameClock.h"
#include "Host.h"
#include "LevelSource.h"
#include "Random.h"

namespace grb {

enum class PlayOutcome { Playing, Won, Lost };

// One moment of play, right after a player tick and every tick due with it.
struct PlayPosition {
    struct Enemy {
        std::int16_t cell;  // column * kRows + row
        std::int8_t frame;
    };
    struct Hole {
        std::int16_t cell;
        std::int32_t dugMs;
        std::int32_t refillMs;  // the first hole tick that finds it old enough
    };

    std::int32_t ms = 0;  // since the level started
    std::int16_t player = 0;
    std::int8_t facing = 0;  // 0 none, 1 left, 2 right
    std::int8_t frame = 0;
    std::int16_t applesLeft = 0;
    bool revealed = false;             // the hidden ladder has been shown
    std::vector<std::uint64_t> taken;  // one bit per apple of the level, in cell order
    std::vector<Enemy> enemies;
    std::vector<Hole> holes;  // oldest first
};

inline constexpr float kDefaultStartClock = 36000.0f;  // grbsim's --clock
inline constexpr int kPlayerStepMs = kPlayerTickMs;

class VirtualPlay : private WithOwnGenerator<Host>, private TickObserver {
public:
    // The level must have its player and enemies on the cells (IsOnGrid).
    explicit VirtualPlay(const LevelGrid& level, float startClock = kDefaultStartClock);

    const PlayPosition& Start() const { return start_; }
    // The cells of the level's apples, in the order of PlayPosition::taken.
    const std::vector<int>& AppleCells() const { return appleCells_; }

    // Makes `position` the one Step plays on from.
    void Load(const PlayPosition& position);
    // Presses `key` (0 for none) at the loaded position and plays up to and through the next
    // player tick, into `next`. The loaded position stays loaded for the next Step.
    PlayOutcome Step(int key, PlayPosition& next);
    // After a Step without a key: whether a key would have been acted on. It is not when the
    // level ended before the player tick or the player fell in it (a falling player drops the
    // key), and then every key plays out alike.
    bool KeyHeard() const { return keyHeard_; }
    // After a Step: whether a hole refilled with an enemy in it. The game puts that enemy back
    // at the top, in a column drawn from the clock of the moment, so what follows depends on the
    // time since the level started and not only on the position.
    bool EnemyRespawned() const { return enemyRespawned_; }

    // Forward play for watching: the game with its board surface, from the start of the level.
    // Each Advance presses `key` and plays on from where the last one stopped.
    void Restart(bool drawing);
    PlayOutcome Advance(int key);
    Game& game() { return game_; }
    std::int32_t now() const { return static_cast<std::int32_t>(clock_.now()); }
    // Receives the name of each sound the rules start.
    std::function<void(std::string_view)> onSound;

    // Seconds since midnight at `ms` into the level, as grbsim's clock reads it.
    float ClockAt(std::int32_t ms) const { return clock_.ClockAt(ms); }

private:
    // Host
    float Clock() override { return clock_.Clock(); }
    void PlaySound(std::string_view fileName) override;
    void ShowMessage(const std::string&) override {}
    std::string InputText(const std::string&) override { return {}; }
    void Wait(float) override {}
    void PlaceOnTop(GameWindow, bool) override {}
    bool IsMenuEnabled(MenuItem item) const override;
    void SetMenuEnabled(MenuItem item, bool enabled) override;
    void LevelEnded(LevelOutcome outcome) override;
    void TimersChanged() override { clock_.TimersChanged(game_.timers()); }

    // TickObserver: keeps the open holes, whether the key was heard and whether an enemy
    // came back at the top.
    void BeforeTick(GameTimer timer) override;
    bool AfterTick(GameTimer timer) override;

    std::int32_t RefillMs(std::int32_t dugMs) const;
    void Materialize(const PlayPosition& position, GameState& state) const;
    // Plays from `from` (right after a player tick) through the next player tick.
    PlayOutcome PlayTicks(std::int32_t from);
    void Capture(const PlayPosition& from, const std::vector<PlayPosition::Hole>& holes,
                 PlayPosition& next) const;

    GameClock clock_;
    Game game_;
    GameState base_;  // the level as loaded, before any tick
    PlayPosition start_;
    std::vector<int> appleCells_;
    std::vector<int> hiddenCells_;
    PlayOutcome outcome_ = PlayOutcome::Playing;
    bool keyHeard_ = false;
    bool enemyRespawned_ = false;
    std::array<bool, kMenuItemCount> menu_{};

    PlayPosition loaded_;
    Game::Snapshot loadedGame_;
    std::vector<PlayPosition::Hole> holes_;  // scratch: the open holes while ticks run
    std::vector<int> enemiesBefore_;         // scratch: each enemy's cell before a hole tick
    std::size_t holesBefore_ = 0;            // scratch: the open holes before a tick
    bool keyless_ = false;                   // scratch: no key stored before the player tick
    std::pair<std::int16_t, std::int16_t> playerBefore_;  // scratch: where the player stood
};

}  // namespace grb
