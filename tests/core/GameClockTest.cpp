// The game's clock: what runs when, in one order, and when a hole refills.
#include "GameClock.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "LevelFixture.h"

namespace grb::test {
namespace {

class GameClockTest : public LevelFixture, public TickObserver {
protected:
    // Starts the rows with the game's clock at `startClock` and its timers as the rules set them.
    void StartOn(const std::vector<std::string>& rows, double startClock) {
        clock = GameClock(startClock);
        Start(rows);
        clock.TimersChanged(game.timers());
    }
    // The host reads the time from the clock, as every real host does.
    void BeforeTick(GameTimer timer) override {
        host.clock = clock.Clock();
        ticks.emplace_back(timer, clock.now());
    }
    bool AfterTick(GameTimer) override { return ticks.size() < stopAfter; }
    // The first millisecond after `dugMs` at which a hole dug then is old enough, found by
    // trying every millisecond as a hole tick each millisecond would.
    std::int64_t FirstOldEnough(float dugAt, std::int64_t dugMs) const {
        std::int64_t ms = dugMs + 1;
        while (SecondsBetween(dugAt, clock.ClockAt(ms)) <= kHoleLifeSeconds) {
            ++ms;
        }
        return ms;
    }

    GameClock clock;
    std::vector<std::pair<GameTimer, std::int64_t>> ticks;
    std::size_t stopAfter = SIZE_MAX;
};

constexpr GameTimer P = GameTimer::Player;
constexpr GameTimer H = GameTimer::Hole;
constexpr GameTimer E = GameTimer::Enemy;

TEST_F(GameClockTest, TicksRunInTimeOrderAndTiesRunPlayerHoleEnemy) {
    StartOn({"P.....", "......", "......"}, 100.0);
    game.state().bolCheatGravitate = false;
    // A hole (out of everyone's way) old enough exactly at 600, when the other two fall due.
    game.state().Holes.push_back({5 * kCellSize, 2 * kCellSize, 95.5995f});
    game.state().intHoleCount = 1;
    ASSERT_EQ(clock.DueOf(game, H), 600);

    clock.RunUntil(game, 1200, this);
    const std::vector<std::pair<GameTimer, std::int64_t>> expected{
        {P, 200}, {E, 300}, {P, 400},  {P, 600},  {H, 600}, {E, 600},
        {P, 800}, {E, 900}, {P, 1000}, {P, 1200}, {E, 1200}};
    EXPECT_EQ(ticks, expected);
    EXPECT_EQ(game.state().intHoleCount, 0);
    EXPECT_EQ(clock.now(), 1200);
}

TEST_F(GameClockTest, AHoleRefillsAtTheFirstMillisecondItIsOldEnough) {
    // The single-precision time of day is coarse late in the day and wraps at midnight.
    for (const double start : {0.0, 100.0, 36000.0, 54321.987, 86397.0}) {
        SCOPED_TRACE(std::to_string(start));
        ticks.clear();
        StartOn({".P.", "###"}, start);
        game.state().bolCheatGravitate = false;
        game.state().strPlayerDirection = "right";
        clock.RunUntil(game, 1400, this);
        host.clock = clock.Clock();
        game.state().intKeyCode = kKeySpace;  // dug by the player tick at 1600
        clock.RunUntil(game, 1600, this);
        ASSERT_EQ(game.state().intHoleCount, 1);
        const std::int64_t expected = FirstOldEnough(clock.ClockAt(1600), 1600);

        EXPECT_EQ(clock.DueOf(game, H), expected);
        clock.RunUntil(game, 8000, this);
        EXPECT_EQ(game.state().intHoleCount, 0);
        std::vector<std::int64_t> holeTicks;
        for (const auto& [timer, at] : ticks) {
            if (timer == H) {
                holeTicks.push_back(at);
            }
        }
        EXPECT_EQ(holeTicks, std::vector<std::int64_t>{expected});
    }
}

TEST_F(GameClockTest, OnlyATimerWhoseIntervalChangedStartsOver) {
    StartOn({"P"}, 0.0);
    clock.RunUntil(game, 250, this);
    ASSERT_EQ(clock.DueOf(game, P), 400);
    clock.TimersChanged(game.timers());  // the same intervals: nothing starts over
    EXPECT_EQ(clock.DueOf(game, P), 400);
    EXPECT_EQ(clock.DueOf(game, E), 300);

    clock.TimersChanged({kPlayerTickMs, kHoleTickMs, 500});
    EXPECT_EQ(clock.DueOf(game, P), 400);
    EXPECT_EQ(clock.DueOf(game, E), 750);

    clock.TimersChanged({});  // the game frozen
    EXPECT_FALSE(clock.NextDue(game));
    clock.AdvanceTo(5000);
    clock.AdvanceTo(4000);  // never back
    EXPECT_EQ(clock.now(), 5000);
    clock.TimersChanged({kPlayerTickMs, kHoleTickMs, kEnemyTickMs});
    EXPECT_EQ(clock.NextDue(game), 5200);
}

TEST_F(GameClockTest, ATickThatRestartsItsTimerKeepsTheNewCount) {
    StartOn({"P"}, 0.0);
    // The player tick pauses and resumes the game, as the console does: every timer starts
    // over from that tick.
    struct Restarting : TickObserver {
        GameClock* clock;
        Game* game;
        bool AfterTick(GameTimer timer) override {
            if (timer == GameTimer::Player && clock->now() == 200) {
                clock->TimersChanged({});
                clock->TimersChanged(game->timers());
            }
            return true;
        }
    } restarting;
    restarting.clock = &clock;
    restarting.game = &game;
    clock.RunUntil(game, 200, &restarting);
    EXPECT_EQ(clock.DueOf(game, P), 400);
    EXPECT_EQ(clock.DueOf(game, E), 500);
}

TEST_F(GameClockTest, AnObserverEndsTheRunAfterATick) {
    StartOn({"P"}, 0.0);
    stopAfter = 2;
    EXPECT_FALSE(clock.RunUntil(game, 2000, this));
    EXPECT_EQ(ticks.size(), 2u);
    EXPECT_EQ(clock.now(), 300);  // the time of the last tick, not the end of the run
}

}  // namespace
}  // namespace grb::test
