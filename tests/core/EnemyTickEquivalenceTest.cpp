// The enemy tick against the chase rule as first written down: every pass visits every enemy
// in index order and EnemyAt scans the list. Random crowded boards, overlapping enemies and a
// catch whose message changes the list must give the same enemies and the same pixels.
#include <gtest/gtest.h>

#include <random>

#include "FakeHost.h"
#include "Game.h"

namespace grb::test {
namespace {

// The tick as written down, through the public step operations (EnemyAt scans the list).
void PlainEnemyTick(Game& game) {
    GameState& s = game.state();
    if (game.timers().Timer3 == 0) {
        return;
    }
    for (int i = 1; i <= s.intEnemyCount; ++i) {
        s.Enemies[i].bolMoved = 0;
    }
    const int passes = s.intEnemyCount;
    for (int pass = 1; pass <= passes; ++pass) {
        for (int j = 1; j <= s.intEnemyCount; ++j) {
            s.intCurrentEnemy = static_cast<std::int16_t>(j);
            if (s.Enemies[j].bolMoved) {
                continue;
            }
            if (game.EnemyFall()) {
                continue;
            }
            s.bolVerticalMove = false;
            if (s.intPlayerY < s.Enemies[j].intY) {
                s.bolVerticalMove = game.MoveEnemyUp();
            }
            if (s.Enemies[j].intY < s.intPlayerY) {
                s.bolVerticalMove = game.MoveEnemyDown();
            }
            if (s.bolVerticalMove) {
                continue;
            }
            if (s.intPlayerX < s.Enemies[j].intX) {
                game.MoveEnemyLeft();
            }
            if (s.Enemies[j].intX < s.intPlayerX) {
                game.MoveEnemyRight();
            }
        }
    }
}

// A board of random bricks, ladders and apples, the player somewhere and `count` enemies on
// random cells, many sharing one.
void RandomBoard(GameState& s, int count, std::mt19937& random) {
    const std::int16_t tiles[] = {Empty, Empty, Empty, Brick, Brick, Ladder, Apple, HiddenLadder};
    for (auto& column : s.intBoard) {
        for (auto& cell : column) {
            cell = tiles[random() % 8];
        }
    }
    s.intPlayerX = static_cast<std::int16_t>(random() % kColumns * kCellSize);
    s.intPlayerY = static_cast<std::int16_t>(random() % kRows * kCellSize);
    s.intEnemyCount = static_cast<std::int16_t>(count);
    s.Enemies.assign(static_cast<std::size_t>(count) + 1, EnemyRec{});
    for (int i = 1; i <= count; ++i) {
        s.Enemies[i].intX = static_cast<std::int16_t>(random() % kColumns * kCellSize);
        s.Enemies[i].intY = static_cast<std::int16_t>(random() % kRows * kCellSize);
        s.Enemies[i].intFrame = static_cast<std::int16_t>(random() % 2);
    }
}

struct Twin {
    FakeHost host;
    Game game{host, std::filesystem::temp_directory_path()};
};

void ExpectSame(const Twin& fast, const Twin& plain, const std::string& where) {
    const GameState& a = fast.game.state();
    const GameState& b = plain.game.state();
    ASSERT_EQ(a.intEnemyCount, b.intEnemyCount) << where;
    EXPECT_EQ(a.intCurrentEnemy, b.intCurrentEnemy) << where;
    for (int i = 1; i <= a.intEnemyCount; ++i) {
        ASSERT_EQ(a.Enemies[i].intX, b.Enemies[i].intX) << where << ", enemy " << i;
        ASSERT_EQ(a.Enemies[i].intY, b.Enemies[i].intY) << where << ", enemy " << i;
        ASSERT_EQ(a.Enemies[i].intFrame, b.Enemies[i].intFrame) << where << ", enemy " << i;
        ASSERT_EQ(a.Enemies[i].bolMoved, b.Enemies[i].bolMoved) << where << ", enemy " << i;
    }
    EXPECT_EQ(fast.host.messages, plain.host.messages) << where;
    EXPECT_TRUE(fast.game.Picture1().Image().pixels == plain.game.Picture1().Image().pixels)
        << where << ": the boards look different";
}

TEST(EnemyTickEquivalence, CrowdedRandomBoards) {
    struct Case {
        int enemies;
        int boards;
    } cases[] = {{1, 40}, {5, 40}, {40, 30}, {300, 4}, {800, 1}};
    std::mt19937 random(20261213);
    for (const Case& c : cases) {
        for (int board = 0; board < c.boards; ++board) {
            Twin fast;
            Twin plain;
            RandomBoard(fast.game.state(), c.enemies, random);
            plain.game.state() = fast.game.state();
            for (Twin* twin : {&fast, &plain}) {
                // A catch keeps the game running here, so that every tick moves the enemies.
                twin->host.onMessage = [&game = twin->game](const std::string&) {
                    game.ResumeGame();
                };
                twin->game.ResumeGame();
            }
            for (int tick = 0; tick < 12; ++tick) {
                fast.game.EnemyTick();
                PlainEnemyTick(plain.game);
                ExpectSame(fast, plain,
                           std::to_string(c.enemies) + " enemies, board " + std::to_string(board) +
                               ", tick " + std::to_string(tick));
                if (HasFatalFailure()) {
                    return;
                }
            }
        }
    }
}

// The defeat message runs other events: here a console that changes the enemy list while the
// tick is under way. The rest of the tick must go on over the list as it now is.
TEST(EnemyTickEquivalence, AMessageThatChangesTheEnemiesMidTick) {
    using Change = void (*)(Game&);
    const std::pair<const char*, Change> changes[] = {
        {"ten more", [](Game& game) { game.AddTenEnemies(); }},
        {"one fewer", [](Game& game) { game.RemoveLastEnemy(); }},
        {"none left", [](Game& game) { game.RemoveAllEnemies(); }},
    };
    for (const auto& [name, what] : changes) {
        const Change change = what;
        std::mt19937 random(7);
        int caught = 0;
        for (int board = 0; board < 60; ++board) {
            Twin fast;
            Twin plain;
            RandomBoard(fast.game.state(), 60, random);
            plain.game.state() = fast.game.state();
            for (Twin* twin : {&fast, &plain}) {
                twin->host.generator.Seed(static_cast<float>(board));
                twin->host.onMessage = [&game = twin->game, change](const std::string&) {
                    change(game);
                    game.ResumeGame();
                };
                twin->game.ResumeGame();
            }
            for (int tick = 0; tick < 8; ++tick) {
                fast.game.EnemyTick();
                PlainEnemyTick(plain.game);
                ExpectSame(fast, plain, std::string(name) + ", board " + std::to_string(board));
                if (HasFatalFailure()) {
                    return;
                }
            }
            caught += static_cast<int>(fast.host.messages.size());
        }
        EXPECT_GT(caught, 0) << name << ": no board had a catch, nothing was tried";
    }
}

}  // namespace
}  // namespace grb::test
