// Tests of the solver's virtual play against grbsim's engine: the same key presses give the
// same game, tick for tick, on every shipped level, with holes dug, refilled and enemies caught.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "LevelFixture.h"
#include "LevelSource.h"
#include "Messages.h"
#include "ShippedLevels.h"
#include "Simulator.h"
#include "TestPaths.h"
#include "VirtualPlay.h"

namespace grb::test {
namespace {

namespace fs = std::filesystem;

// Everything the rules decide on, as one comparable text.
std::string Describe(const GameState& s) {
    std::ostringstream out;
    out << "player " << s.intPlayerX << "," << s.intPlayerY << " facing '" << s.strPlayerDirection
        << "' frame " << s.intPlayerFrame << " apples " << s.intApplesLeft << "\nenemies";
    for (int i = 1; i <= s.intEnemyCount; ++i) {
        out << " " << s.Enemies[i].intX << "," << s.Enemies[i].intY << "/" << s.Enemies[i].intFrame;
    }
    out << "\nholes";
    for (int i = 1; i <= s.intHoleCount; ++i) {
        out << " " << s.Holes[i].intX << "," << s.Holes[i].intY << "@" << s.Holes[i].sngDugAt;
    }
    out << "\nboard ";
    for (const auto& column : s.intBoard) {
        for (const std::int16_t cell : column) {
            out << cell;
        }
    }
    return out.str();
}

// The key pressed before each player tick of a solution script ("key K" and "wait 200" a
// press, "wait N" N / 200 ticks without one).
std::vector<int> ScriptKeys(const std::string& script) {
    std::vector<int> keys;
    bool pressed = false;
    int pending = 0;
    for (const ScriptCommand& command : ParseScript(script)) {
        if (command.verb == "key") {
            pressed = true;
            pending = static_cast<int>(command.number);
        } else if (command.verb == "wait") {
            for (std::int64_t ms = 0; ms < command.number; ms += kPlayerTickMs) {
                keys.push_back(pressed ? pending : 0);
                pressed = false;
            }
        }
    }
    return keys;
}

// Plays the presses through grbsim's engine and through virtual play, both forward and from
// each kept position (as the search does), comparing the games after every player tick.
// Returns the outcome.
PlayOutcome ComparePlay(const fs::path& media, int level, const std::vector<int>& keys) {
    const LevelGrid grid =
        ParseLevelSource(ReadFile(Utf8Path(GRB_LEVELS_DIR) / (std::to_string(level) + ".txt")));
    Simulator sim(SimOptions{media});
    bool simLost = false;
    bool simWon = false;
    sim.host().onOutcome = [&](LevelOutcome outcome) {
        simLost = simLost || outcome == LevelOutcome::Lost;
        simWon = simWon || outcome != LevelOutcome::Lost;
    };
    sim.Level(level);
    VirtualPlay play(grid);
    VirtualPlay stepper(grid);
    play.Restart(false);
    PlayPosition position = stepper.Start();
    PlayPosition next;
    for (std::size_t tick = 0; tick < keys.size(); ++tick) {
        SCOPED_TRACE("tick " + std::to_string(tick));
        if (keys[tick] != 0) {
            sim.Key(keys[tick]);
        }
        sim.Wait(kPlayerTickMs);
        const PlayOutcome outcome = play.Advance(keys[tick]);
        stepper.Load(position);
        EXPECT_EQ(stepper.Step(keys[tick], next), outcome);
        EXPECT_EQ(outcome == PlayOutcome::Lost, simLost);
        EXPECT_EQ(outcome == PlayOutcome::Won, simWon);
        const std::string expected = Describe(sim.game().state());
        EXPECT_EQ(Describe(play.game().state()), expected);
        EXPECT_EQ(Describe(stepper.game().state()), expected);
        if (outcome != PlayOutcome::Playing || ::testing::Test::HasFailure()) {
            return outcome;
        }
        position = next;
    }
    return PlayOutcome::Playing;
}

class VirtualPlayOnShippedLevel : public ::testing::TestWithParam<int> {
protected:
    VirtualPlayOnShippedLevel() : media_(MakeTempFolder()) {
        fs::copy(Utf8Path(GRB_BIN_DIR) / "Media", media_, fs::copy_options::recursive);
    }
    ~VirtualPlayOnShippedLevel() override {
        std::error_code error;
        fs::remove_all(media_, error);
    }

    fs::path media_;
};

// The shipped winning scripts dig holes, trap enemies and see them sent back to the top row;
// random play from points along them meets the rest, losses included.
TEST_P(VirtualPlayOnShippedLevel, PlaysAsGrbsimDoes) {
    const int level = GetParam();
    const std::vector<int> solution = ScriptKeys(
        ReadFile(Utf8Path(GRB_LEVELS_DIR) / "solutions" / (std::to_string(level) + ".txt")));
    EXPECT_EQ(ComparePlay(media_, level, solution), PlayOutcome::Won);
    std::mt19937 random(static_cast<std::uint32_t>(level));
    const int keys[] = {0, kKeyLeft, kKeyRight, kKeyUp, kKeyDown, kKeySpace, kKeySpace};
    for (int branch = 0; branch < 6 && !HasFailure(); ++branch) {
        std::vector<int> played(
            solution.begin(),
            solution.begin() + static_cast<std::ptrdiff_t>(random() % solution.size()));
        for (int tick = 0; tick < 300; ++tick) {
            played.push_back(keys[random() % std::size(keys)]);
        }
        ComparePlay(media_, level, played);
    }
}

INSTANTIATE_TEST_SUITE_P(Built, VirtualPlayOnShippedLevel, ::testing::ValuesIn(ShippedLevels()),
                         [](const auto& test) { return "Level" + std::to_string(test.param); });

}  // namespace
}  // namespace grb::test
