// Fuzz harness: arbitrary bytes as a level file, loaded and then played for half a minute of
// game time.
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "Files.h"
#include "FuzzSupport.h"
#include "Game.h"
#include "Messages.h"

namespace grb::fuzz {
namespace {

// The enemy tick compares every enemy with every other one in each of up to as many passes as
// there are enemies, so its cost grows with the cube of their number. Levels with more enemies
// than this (five times the most a shipped level has, three console additions of ten) are
// loaded, but not played here.
constexpr int kMaxEnemiesPlayed = 30;
// Steps of 100 ms: a player tick every 2, an enemy tick every 3, a hole tick every step; half
// a minute of play, in which holes are dug and refill several times over.
constexpr int kSteps = 300;
// The rules only ever write tile codes into the board: it is checked now and then.
constexpr int kStepsBetweenBoardChecks = 25;
// A level lost or won is started again once: loading over a board that has been played on is
// what a restart adds, and each further one would only load the same bytes again.
constexpr int kMaxRestarts = 1;

GRB_NOT_FUZZED void CheckBoard(const GameState& s) {
    for (const auto& column : s.intBoard) {
        for (std::int16_t cell : column) {
            Check(cell >= Empty && cell <= HiddenLadder, "a board cell holds no tile code");
        }
    }
}

// Everything the rules index with must stay on the board, and each list one longer than its
// count (slot 0 is never used).
GRB_NOT_FUZZED void CheckFigures(const GameState& s) {
    Check(IsOnGrid(s.intPlayerX, s.intPlayerY), "the player is off the grid");
    Check(s.intPlayerFrame == 0 || s.intPlayerFrame == 1, "the player's pose is not 0 or 1");
    Check(s.intEnemyCount >= 0, "the enemy count is negative");
    Check(s.Enemies.size() == static_cast<std::size_t>(s.intEnemyCount) + 1,
          "the enemy list does not match the enemy count");
    for (int i = 1; i <= s.intEnemyCount; ++i) {
        Check(IsOnGrid(s.Enemies[i].intX, s.Enemies[i].intY), "an enemy is off the grid");
        Check(s.Enemies[i].intFrame == 0 || s.Enemies[i].intFrame == 1,
              "an enemy's pose is not 0 or 1");
    }
    Check(s.intHoleCount >= 0, "the hole count is negative");
    Check(s.Holes.size() == static_cast<std::size_t>(s.intHoleCount) + 1,
          "the hole list does not match the hole count");
    for (int i = 1; i <= s.intHoleCount; ++i) {
        Check(IsOnGrid(s.Holes[i].intX, s.Holes[i].intY), "a hole is off the grid");
    }
}

// Keys from the bytes themselves, so that a saved input replays exactly.
class KeyStream {
public:
    explicit KeyStream(std::string_view bytes) : state_(HashOf(bytes)) {}
    std::int16_t Next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        static constexpr std::int16_t kKeys[] = {kKeyLeft, kKeyRight, kKeyUp,
                                                 kKeyDown, kKeySpace, 0};
        return kKeys[(state_ >> 33) % std::size(kKeys)];
    }

private:
    std::uint64_t state_;
};

GRB_NOT_FUZZED bool SameState(const GameState& a, const GameState& b) {
    if (a.intBoard != b.intBoard || a.intApplesLeft != b.intApplesLeft ||
        a.intPlayerX != b.intPlayerX || a.intPlayerY != b.intPlayerY ||
        a.intPlayerFrame != b.intPlayerFrame || a.intEnemyCount != b.intEnemyCount ||
        a.Enemies.size() != b.Enemies.size() || a.intHoleCount != b.intHoleCount ||
        a.Holes.size() != b.Holes.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.Enemies.size(); ++i) {
        const EnemyRec& x = a.Enemies[i];
        const EnemyRec& y = b.Enemies[i];
        if (x.intX != y.intX || x.intY != y.intY || x.intFrame != y.intFrame) {
            return false;
        }
    }
    for (std::size_t i = 0; i < a.Holes.size(); ++i) {
        if (a.Holes[i].intX != b.Holes[i].intX || a.Holes[i].intY != b.Holes[i].intY) {
            return false;
        }
    }
    return true;
}

// The level file as the game meets it: copied to the working copy, decoded there and read.
// The file stays as it was, a clean load leaves no working copy, and the load from the bytes
// alone ends exactly the same.
void LoadThroughFiles(Game& game, RecordingHost& host, std::string_view bytes) {
    const std::filesystem::path level = game.LevelPath(1);
    const Game::Snapshot before = game.TakeSnapshot();
    WriteBytes(level, bytes);
    game.LoadLevel(level);
    Check(ReadFileBytes(level) == std::string(bytes), "loading changed the level file itself");
    if (host.messages.empty()) {
        Check(!std::filesystem::exists(game.MediaPath("_ItLevel.grb")),
              "a level loaded without a message left its working copy behind");
    }
    const Game::Snapshot fromFile = game.TakeSnapshot();
    const std::vector<std::string> fileMessages = std::move(host.messages);
    game.Restore(before);
    host.messages.clear();
    game.LoadLevelBytes(bytes);
    Check(SameState(game.state(), fromFile.state) && host.messages == fileMessages,
          "the level file and its bytes loaded differently");
}

// The level is read from the bytes as LoadLevel reads its decoded working copy, without the
// files around it; one input in this many goes through the files as well.
constexpr std::uint64_t kThroughFilesEvery = 64;

void Start(Game& game, std::string_view bytes) {
    game.FreezeGame();
    game.LoadLevelBytes(bytes);
    game.ResumeGame();
}

}  // namespace
}  // namespace grb::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace grb;
    using namespace grb::fuzz;
    static ReusedGame reused([] {
        std::filesystem::path folder = ProcessFolder() / "Media";
        std::filesystem::create_directories(folder);
        return folder;
    }());
    const std::string_view bytes = AsText(data, size);

    ReusedGame::Use use(reused);
    Game& game = use.game();
    RecordingHost& host = use.host();
    game.module().intLevel = 1;
    game.module().intLevelCount = 3;

    game.FreezeGame();
    if (HashOf(bytes) % kThroughFilesEvery == 0) {
        LoadThroughFiles(game, host, bytes);
    } else {
        game.LoadLevelBytes(bytes);
    }
    CheckBoard(game.state());
    CheckFigures(game.state());
    Check(host.messages.size() <= 1, "one load showed more than one message");
    if (!host.messages.empty()) {
        Check(host.messages[0] == messages::LevelDamaged() ||
                  host.messages[0] == messages::LevelUnreadable(),
              "a failed load showed a message other than the two level messages");
    }

    if (game.state().intEnemyCount > kMaxEnemiesPlayed) {
        return 0;
    }
    game.ResumeGame();
    KeyStream keys(bytes);
    int restarts = 0;
    for (int step = 0; step < kSteps; ++step) {
        host.clock += 0.1f;
        if (step % 2 == 0) {
            game.state().intKeyCode = keys.Next();
            game.PlayerTick();
        }
        game.HoleTick();
        if (step % 3 == 0) {
            game.EnemyTick();
        }
        CheckFigures(game.state());
        if (step % kStepsBetweenBoardChecks == 0) {
            CheckBoard(game.state());
        }
        if (!game.IsRunning()) {
            if (++restarts > kMaxRestarts) {
                break;
            }
            Start(game, bytes);
            CheckFigures(game.state());
        }
    }
    CheckBoard(game.state());
    return 0;
}
