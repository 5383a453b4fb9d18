// Plays a level on the game's own rules in virtual time, ticking exactly as grbsim does after
// "level N", one player tick at a time; each moment of play is kept as a small position.
//
// The game's clock runs the ticks as it runs them for grbsim and the window: the player tick
// every 200 ms and the enemy tick every 300 ms from the moment the level starts, a hole tick
// when a hole is old enough to refill; ticks due at the same moment run player first, then
// hole, then enemy.
#include "VirtualPlay.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "PictureSet.h"

namespace grb {

namespace {

constexpr int kEnemyStepMs = kEnemyTickMs;

int CellOf(int x, int y) {
    return (x / kCellSize) * kRows + y / kCellSize;
}

std::int16_t XOf(int cell) {
    return static_cast<std::int16_t>(cell / kRows * kCellSize);
}

std::int16_t YOf(int cell) {
    return static_cast<std::int16_t>(cell % kRows * kCellSize);
}

}  // namespace

VirtualPlay::VirtualPlay(const LevelGrid& level, float startClock)
    : clock_(startClock), game_(*this, {}) {
    game_.SetDrawing(false);
    // The menu as the main window defines it before any level.
    for (MenuItem item : {MenuItem::Run, MenuItem::mnuLoadSavedLevel, MenuItem::Exit,
                          MenuItem::mnuFullScreen, MenuItem::mnuAbout}) {
        menu_[static_cast<int>(item)] = true;
    }
    // "level 1" in a Media folder without Levels.ini: a win is never the last level.
    game_.module().intLevel = 1;
    game_.module().intLevelCount = 0;

    base_.intBoard = level.cells;
    base_.intApplesLeft = static_cast<std::int16_t>(level.apples);
    base_.intPlayerX = static_cast<std::int16_t>(level.playerX);
    base_.intPlayerY = static_cast<std::int16_t>(level.playerY);
    base_.intEnemyCount = static_cast<std::int16_t>(level.enemies.size());
    base_.Enemies.assign(level.enemies.size() + 1, EnemyRec{});
    for (std::size_t i = 0; i < level.enemies.size(); ++i) {
        base_.Enemies[i + 1].intX = static_cast<std::int16_t>(level.enemies[i].first);
        base_.Enemies[i + 1].intY = static_cast<std::int16_t>(level.enemies[i].second);
    }

    for (int cell = 0; cell < kColumns * kRows; ++cell) {
        const int code = level.cells[cell / kRows][cell % kRows];
        if (code == Apple) {
            appleCells_.push_back(cell);
        } else if (code == HiddenLadder) {
            hiddenCells_.push_back(cell);
        }
    }
    start_.player = static_cast<std::int16_t>(CellOf(level.playerX, level.playerY));
    start_.applesLeft = base_.intApplesLeft;
    start_.taken.assign((appleCells_.size() + 63) / 64, 0);
    for (const auto& [x, y] : level.enemies) {
        start_.enemies.push_back({static_cast<std::int16_t>(CellOf(x, y)), 0});
    }
    Load(start_);
}

std::int32_t VirtualPlay::RefillMs(std::int32_t dugMs) const {
    return static_cast<std::int32_t>(clock_.RefillDue(ClockAt(dugMs), dugMs + 1));
}

void VirtualPlay::Materialize(const PlayPosition& p, GameState& s) const {
    s = base_;
    for (std::size_t i = 0; i < appleCells_.size(); ++i) {
        if (p.taken[i / 64] >> (i % 64) & 1) {
            s.intBoard[appleCells_[i] / kRows][appleCells_[i] % kRows] = Empty;
        }
    }
    if (p.revealed) {
        for (const int cell : hiddenCells_) {
            s.intBoard[cell / kRows][cell % kRows] = Ladder;
        }
    }
    s.intHoleCount = static_cast<std::int16_t>(p.holes.size());
    s.Holes.resize(1);
    for (const PlayPosition::Hole& hole : p.holes) {
        s.intBoard[hole.cell / kRows][hole.cell % kRows] = Empty;
        s.Holes.push_back({XOf(hole.cell), YOf(hole.cell), ClockAt(hole.dugMs)});
    }
    s.intPlayerX = XOf(p.player);
    s.intPlayerY = YOf(p.player);
    s.strPlayerDirection = p.facing == 1 ? "left" : p.facing == 2 ? "right" : "";
    s.intPlayerFrame = p.frame;
    s.intApplesLeft = p.applesLeft;
    for (std::size_t i = 0; i < p.enemies.size(); ++i) {
        EnemyRec& enemy = s.Enemies[i + 1];
        enemy.intX = XOf(p.enemies[i].cell);
        enemy.intY = YOf(p.enemies[i].cell);
        enemy.intFrame = p.enemies[i].frame;
    }
}

void VirtualPlay::Load(const PlayPosition& position) {
    loaded_ = position;
    loadedGame_.module = game_.module();
    loadedGame_.timers = TimerIntervals{kPlayerTickMs, kHoleTickMs, kEnemyTickMs};
    Materialize(position, loadedGame_.state);
}

PlayOutcome VirtualPlay::Step(int key, PlayPosition& next) {
    game_.Restore(loadedGame_);
    game_.state().intKeyCode = static_cast<std::int16_t>(key);
    holes_ = loaded_.holes;
    outcome_ = PlayOutcome::Playing;
    const PlayOutcome outcome = PlayTicks(loaded_.ms);
    if (outcome == PlayOutcome::Playing) {
        Capture(loaded_, holes_, next);
    }
    return outcome;
}

PlayOutcome VirtualPlay::PlayTicks(std::int32_t from) {
    // The timers as they stand `from` milliseconds after the level started, right after the
    // ticks due then: grbsim's after "level N".
    GameClock::State start;
    start.now = from;
    start.timers[static_cast<std::size_t>(GameTimer::Player)] = {kPlayerStepMs,
                                                                 from + kPlayerStepMs, 0};
    start.timers[static_cast<std::size_t>(GameTimer::Hole)] = {kHoleTickMs, from + 1, 0};
    start.timers[static_cast<std::size_t>(GameTimer::Enemy)] = {
        kEnemyStepMs, (from / kEnemyStepMs + 1) * kEnemyStepMs, 0};
    clock_.SetState(start);
    keyHeard_ = false;
    enemyRespawned_ = false;
    if (!clock_.RunUntil(game_, from + kPlayerStepMs, this)) {
        return outcome_;
    }
    return PlayOutcome::Playing;
}

void VirtualPlay::BeforeTick(GameTimer timer) {
    const GameState& s = game_.state();
    holesBefore_ = static_cast<std::size_t>(s.intHoleCount);
    if (timer == GameTimer::Player) {
        keyless_ = s.intKeyCode == 0;
        playerBefore_ = {s.intPlayerX, s.intPlayerY};
    } else if (timer == GameTimer::Hole) {
        enemiesBefore_.resize(static_cast<std::size_t>(s.intEnemyCount) + 1);
        for (int i = 1; i <= s.intEnemyCount; ++i) {
            enemiesBefore_[static_cast<std::size_t>(i)] =
                CellOf(s.Enemies[i].intX, s.Enemies[i].intY);
        }
    }
}

bool VirtualPlay::AfterTick(GameTimer timer) {
    const GameState& s = game_.state();
    std::vector<PlayPosition::Hole>& holes = holes_;
    if (timer == GameTimer::Player) {
        // Without a key the tick only moves a falling player, who drops any key.
        keyHeard_ = !keyless_ || playerBefore_ == std::pair{s.intPlayerX, s.intPlayerY};
        if (static_cast<std::size_t>(s.intHoleCount) > holesBefore_) {
            const HoleRec& dug = s.Holes[s.intHoleCount];
            const auto now = static_cast<std::int32_t>(clock_.now());
            holes.push_back(
                {static_cast<std::int16_t>(CellOf(dug.intX, dug.intY)), now, RefillMs(now)});
        }
    } else if (timer == GameTimer::Hole &&
               static_cast<std::size_t>(s.intHoleCount) < holesBefore_) {
        // The lists run in the same order: the refilled hole is the first that differs.
        std::size_t gone = 0;
        while (gone < static_cast<std::size_t>(s.intHoleCount) &&
               holes[gone].cell == CellOf(s.Holes[gone + 1].intX, s.Holes[gone + 1].intY)) {
            ++gone;
        }
        // An enemy caught in it has been put back in the top row, out of its place.
        for (int i = 1; i <= s.intEnemyCount; ++i) {
            enemyRespawned_ = enemyRespawned_ ||
                              (s.Enemies[i].intY == 0 &&
                               enemiesBefore_[static_cast<std::size_t>(i)] == holes[gone].cell);
        }
        holes.erase(holes.begin() + static_cast<std::ptrdiff_t>(gone));
    }
    return outcome_ == PlayOutcome::Playing;
}

void VirtualPlay::Capture(const PlayPosition& from, const std::vector<PlayPosition::Hole>& holes,
                          PlayPosition& next) const {
    const GameState& s = game_.state();
    next.ms = static_cast<std::int32_t>(clock_.now());
    next.player = static_cast<std::int16_t>(CellOf(s.intPlayerX, s.intPlayerY));
    next.facing = static_cast<std::int8_t>(s.strPlayerDirection == "left"    ? 1
                                           : s.strPlayerDirection == "right" ? 2
                                                                             : 0);
    next.frame = static_cast<std::int8_t>(s.intPlayerFrame);
    next.applesLeft = s.intApplesLeft;
    next.revealed =
        from.revealed || (!hiddenCells_.empty() &&
                          s.intBoard[hiddenCells_[0] / kRows][hiddenCells_[0] % kRows] == Ladder);
    next.taken.assign(from.taken.size(), 0);
    for (std::size_t i = 0; i < appleCells_.size(); ++i) {
        if (s.intBoard[appleCells_[i] / kRows][appleCells_[i] % kRows] != Apple) {
            next.taken[i / 64] |= std::uint64_t{1} << (i % 64);
        }
    }
    next.enemies.resize(static_cast<std::size_t>(s.intEnemyCount));
    for (int i = 1; i <= s.intEnemyCount; ++i) {
        next.enemies[static_cast<std::size_t>(i - 1)] = {
            static_cast<std::int16_t>(CellOf(s.Enemies[i].intX, s.Enemies[i].intY)),
            static_cast<std::int8_t>(s.Enemies[i].intFrame)};
    }
    next.holes = holes;
}

void VirtualPlay::Restart(bool drawing) {
    game_.SetDrawing(drawing);
    game_.Restore(
        {base_, game_.module(), TimerIntervals{kPlayerTickMs, kHoleTickMs, kEnemyTickMs}});
    for (MenuItem item : {MenuItem::mnuJumpToNextLevel, MenuItem::Pause}) {
        menu_[static_cast<int>(item)] = item == MenuItem::Pause;
    }
    // The board as the level load draws it: every tile, then the player, then each enemy.
    const GameState& s = game_.state();
    for (int column = 0; column < kColumns; ++column) {
        for (int row = 0; row < kRows; ++row) {
            game_.DrawTile(s.intBoard[column][row], column * kCellSize, row * kCellSize);
        }
    }
    game_.DrawSprite(kPlayerStart, s.intPlayerX, s.intPlayerY);
    for (int i = 1; i <= s.intEnemyCount; ++i) {
        game_.DrawSprite(kEnemyStart, s.Enemies[i].intX, s.Enemies[i].intY);
    }
    clock_.SetState({});
    holes_.clear();
    outcome_ = PlayOutcome::Playing;
}

PlayOutcome VirtualPlay::Advance(int key) {
    if (outcome_ != PlayOutcome::Playing) {
        return outcome_;
    }
    game_.state().intKeyCode = static_cast<std::int16_t>(key);
    return PlayTicks(static_cast<std::int32_t>(clock_.now()));
}

void VirtualPlay::PlaySound(std::string_view fileName) {
    if (onSound) {
        onSound(fileName);
    }
}

void VirtualPlay::LevelEnded(LevelOutcome outcome) {
    // One up key can lose the level and then win it (the rules look at nothing before either):
    // the loss counts.
    if (outcome == LevelOutcome::Lost) {
        outcome_ = PlayOutcome::Lost;
    } else if (outcome_ != PlayOutcome::Lost) {
        outcome_ = PlayOutcome::Won;
    }
}

bool VirtualPlay::IsMenuEnabled(MenuItem item) const {
    return menu_[static_cast<int>(item)];
}

void VirtualPlay::SetMenuEnabled(MenuItem item, bool enabled) {
    menu_[static_cast<int>(item)] = enabled;
}

}  // namespace grb
