// The level solver: searches for key presses that win a level, playing through the same rules
// as the game in virtual time, and writes them as a grbsim script.
#include "Solver.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <queue>
#include <unordered_set>

#include "Messages.h"
#include "Simulator.h"

namespace grb {

namespace {

constexpr int kStepMs = 200;  // one player tick
constexpr int kActions[] = {0, kKeyLeft, kKeyRight, kKeyUp, kKeyDown, kKeySpace};

enum class Outcome { Playing, Won, Lost };

struct Node {
    Simulator::Snapshot snapshot;
    int parent;  // index into the trail
    int steps;
};

struct Trail {
    int parent;
    int key;
};

std::uint64_t Mix(std::uint64_t hash, std::uint64_t value) {
    hash ^= value + 0x9E3779B97F4A7C15ULL + (hash << 6) + (hash >> 2);
    return hash * 0xFF51AFD7ED558CCDULL;
}

// What tells two positions apart for the search: the player's place and facing, the enemies'
// places, the holes and how old they are, the board, and where the tick cycle stands. Poses
// and the absolute time are left out.
std::uint64_t Fingerprint(const GameState& s, float clock, int steps) {
    std::uint64_t hash = 1469598103934665603ULL;
    hash = Mix(hash, static_cast<std::uint64_t>(s.intPlayerX) << 16 |
                         static_cast<std::uint16_t>(s.intPlayerY));
    hash = Mix(hash, s.strPlayerDirection.size());
    hash = Mix(hash, static_cast<std::uint64_t>(steps % 3));
    for (int i = 1; i <= s.intEnemyCount; ++i) {
        hash = Mix(hash, static_cast<std::uint64_t>(s.Enemies[i].intX) << 16 |
                             static_cast<std::uint16_t>(s.Enemies[i].intY));
    }
    for (int i = 1; i <= s.intHoleCount; ++i) {
        const float age = SecondsBetween(s.Holes[i].sngDugAt, clock);
        hash = Mix(hash, static_cast<std::uint64_t>(s.Holes[i].intX) << 32 |
                             static_cast<std::uint64_t>(s.Holes[i].intY) << 16 |
                             static_cast<std::uint64_t>(age * 10.0f));
    }
    for (const auto& column : s.intBoard) {
        for (const std::int16_t cell : column) {
            hash = Mix(hash, static_cast<std::uint16_t>(cell));
        }
    }
    return hash;
}

bool Holds(const GameState& s, int column, int row) {
    if (row >= kRows - 1 || s.intBoard[column][row] == Ladder) {
        return true;
    }
    const int below = s.intBoard[column][row + 1];
    return below == Ladder || below == Brick;
}

// Moves from every cell to the player's, walking the board as it stands (no digging, no
// enemies): left, right, climbing, stepping down and falling where nothing holds him.
std::array<int, kColumns * kRows> WalkDistances(const GameState& s) {
    std::array<int, kColumns * kRows> distance;
    distance.fill(-1);
    std::array<int, kColumns * kRows> queue{};
    int head = 0;
    int tail = 0;
    const int start = (s.intPlayerX / kCellSize) * kRows + s.intPlayerY / kCellSize;
    distance[start] = 0;
    queue[tail++] = start;
    auto visit = [&](int from, int column, int row) {
        if (column < 0 || column >= kColumns || row < 0 || row >= kRows ||
            s.intBoard[column][row] == Brick) {
            return;
        }
        const int cell = column * kRows + row;
        if (distance[cell] < 0) {
            distance[cell] = distance[from] + 1;
            queue[tail++] = cell;
        }
    };
    while (head < tail) {
        const int cell = queue[head++];
        const int column = cell / kRows;
        const int row = cell % kRows;
        if (!Holds(s, column, row) && s.bolCheatGravitate) {
            visit(cell, column, row + 1);
            continue;
        }
        visit(cell, column - 1, row);
        visit(cell, column + 1, row);
        visit(cell, column, row + 1);
        if (s.intBoard[column][row] == Ladder) {
            visit(cell, column, row - 1);
        }
    }
    return distance;
}

// Moves still to make, roughly: to the nearest apple while apples are left, else to the top
// of a ladder in the top row. Each apple and the way out count for more than any walk across
// the board, so that taking an apple always brings the goal nearer.
int DistanceLeft(const GameState& s) {
    constexpr int kLeg = 80;
    constexpr int kUnreachable = 60;  // a cell the walk cannot reach (digging may)
    const std::array<int, kColumns * kRows> distance = WalkDistances(s);
    const int px = s.intPlayerX / kCellSize;
    const int py = s.intPlayerY / kCellSize;
    auto cost = [&](int column, int row) {
        const int walk = distance[column * kRows + row];
        return walk >= 0 ? walk : kUnreachable + std::abs(column - px) + std::abs(row - py);
    };
    int apples = 0;
    int nearest = 1 << 20;
    for (int column = 0; column < kColumns; ++column) {
        for (int row = 0; row < kRows; ++row) {
            if (s.intBoard[column][row] == Apple) {
                ++apples;
                nearest = std::min(nearest, cost(column, row));
            }
        }
    }
    if (apples > 0 && s.intApplesLeft > 0) {
        return nearest + kLeg * apples;
    }
    int exit = 1 << 20;
    for (int column = 0; column < kColumns; ++column) {
        if (s.intBoard[column][0] == Ladder) {
            exit = std::min(exit, cost(column, 0) + 1);
        }
    }
    return exit == (1 << 20) ? kLeg : exit;
}

}  // namespace

SolveResult SolveLevel(const SolveOptions& options) {
    const auto started = std::chrono::steady_clock::now();
    SolveResult result;
    Simulator sim(SimOptions{options.media, options.seed, options.clock});
    sim.game().SetDrawing(false);
    Outcome outcome = Outcome::Playing;
    sim.host().onMessage = [&](const std::string& text) {
        if (text.rfind(std::string(messages::kLevelLost), 0) == 0) {
            outcome = Outcome::Lost;
        } else if (text.find("Примите поздравления!") == 0 && outcome != Outcome::Lost) {
            outcome = Outcome::Won;
        }
    };
    sim.Level(options.level);
    if (!sim.game().IsRunning()) {
        return result;
    }

    std::vector<Trail> trail;
    std::unordered_set<std::uint64_t> seen;
    using Entry = std::pair<double, int>;  // priority, node
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    std::vector<std::unique_ptr<Node>> nodes;

    nodes.push_back(std::make_unique<Node>(Node{sim.TakeSnapshot(), -1, 0}));
    trail.push_back({-1, 0});
    open.push({0.0, 0});
    seen.insert(Fingerprint(sim.game().state(), sim.host().Clock(), 0));

    while (!open.empty() && result.statesExplored < options.maxStates) {
        const int index = open.top().second;
        open.pop();
        std::unique_ptr<Node> node = std::move(nodes[index]);
        if (!node || node->steps >= options.maxSteps) {
            continue;
        }
        for (const int key : kActions) {
            sim.Restore(node->snapshot);
            outcome = Outcome::Playing;
            if (key != 0) {
                sim.Key(key);
            }
            sim.Wait(kStepMs);
            ++result.statesExplored;
            if (outcome == Outcome::Lost) {
                continue;
            }
            const int steps = node->steps + 1;
            trail.push_back({index, key});
            const int child = static_cast<int>(trail.size()) - 1;
            if (outcome == Outcome::Won) {
                for (int at = child; at > 0; at = trail[at].parent) {
                    result.keys.push_back(trail[at].key);
                }
                std::reverse(result.keys.begin(), result.keys.end());
                result.solved = true;
                result.seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - started)
                        .count();
                return result;
            }
            if (!seen.insert(Fingerprint(sim.game().state(), sim.host().Clock(), steps)).second) {
                continue;
            }
            const double priority = steps + options.weight * DistanceLeft(sim.game().state());
            nodes.resize(trail.size());
            nodes[child] = std::make_unique<Node>(Node{sim.TakeSnapshot(), index, steps});
            open.push({priority, child});
        }
    }
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
}

std::string SolutionScript(int level, const std::vector<int>& keys) {
    std::string script = "level " + std::to_string(level) + "\n";
    int idle = 0;
    auto flush = [&] {
        if (idle > 0) {
            script += "wait " + std::to_string(idle * kStepMs) + "\n";
            idle = 0;
        }
    };
    for (const int key : keys) {
        if (key == 0) {
            ++idle;
            continue;
        }
        flush();
        const char* name = key == kKeyLeft    ? "left"
                           : key == kKeyRight ? "right"
                           : key == kKeyUp    ? "up"
                           : key == kKeyDown  ? "down"
                                              : "space";
        script += std::string("key ") + name + "\nwait " + std::to_string(kStepMs) + "\n";
    }
    flush();
    return script;
}

}  // namespace grb
