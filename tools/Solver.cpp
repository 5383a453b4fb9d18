// The level solver: searches for key presses that win a level, playing through the same rules
// as the game in virtual time, and writes them as a grbsim script.
#include "Solver.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <queue>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "LevelCheck.h"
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

// A hash of every cell of the board, eight bytes at a time.
std::uint64_t BoardHash(const BoardCells& cells) {
    static_assert(sizeof(BoardCells) % sizeof(std::uint64_t) == 0);
    const auto* bytes = reinterpret_cast<const unsigned char*>(cells.data());
    std::uint64_t hash = 0x243F6A8885A308D3ULL;
    for (std::size_t at = 0; at < sizeof(BoardCells); at += sizeof(std::uint64_t)) {
        std::uint64_t word;
        std::memcpy(&word, bytes + at, sizeof word);
        hash = (hash ^ word) * 0x9E3779B97F4A7C15ULL;
        hash ^= hash >> 29;
    }
    return hash;
}

// What tells two positions apart for the search: the player's place and facing, the enemies'
// places, the holes and how old they are, the board, and where the tick cycle stands. Poses
// and the absolute time are left out. Hole ages count in steps of 1 / agesPerSecond seconds:
// coarse steps merge positions that differ only in how soon a hole refills.
std::uint64_t Fingerprint(const GameState& s, float clock, int steps, float agesPerSecond) {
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
                             static_cast<std::uint64_t>(age * agesPerSecond));
    }
    return Mix(hash, BoardHash(s.intBoard));
}

constexpr int kCells = kColumns * kRows;
constexpr int kUnreached = 1 << 20;

// What each kind of move costs the walk estimate, in player ticks: a dig takes a turn, the
// dig itself, the step aside and the drop.
int MoveCost(PlayerMove move) {
    return move == PlayerMove::Dig ? 4 : 1;
}

// The player's moves over every cell of a board, both ways round. A cell has at most six
// moves out (two walks, two digs, a climb and a step down) and six in.
struct MoveGraph {
    struct Edge {
        std::int16_t cell;
        std::int16_t cost;
    };
    std::array<std::array<Edge, 6>, kCells> out;
    std::array<std::array<Edge, 6>, kCells> in;
    std::array<std::uint8_t, kCells> outCount{};
    std::array<std::uint8_t, kCells> inCount{};

    explicit MoveGraph(const BoardCells& cells) {
        for (int from = 0; from < kCells; ++from) {
            ForEachPlayerMove(
                cells, from / kRows, from % kRows, [&](PlayerMove move, int column, int row) {
                    const int to = column * kRows + row;
                    const auto cost = static_cast<std::int16_t>(MoveCost(move));
                    out[from][outCount[from]++] = {static_cast<std::int16_t>(to), cost};
                    in[to][inCount[to]++] = {static_cast<std::int16_t>(from), cost};
                });
        }
    }
};

// Dial's shortest paths from `sources` over the graph's edges into each cell (`reverse`) or
// out of it; costs are 1 to 4, so five rotating buckets are enough.
void Distances(const MoveGraph& graph, const std::vector<int>& sources, bool reverse,
               std::array<int, kCells>& distance) {
    distance.fill(kUnreached);
    std::array<std::vector<int>, 5> buckets;
    for (const int source : sources) {
        distance[source] = 0;
        buckets[0].push_back(source);
    }
    std::size_t pending = sources.size();
    for (int d = 0; pending > 0; ++d) {
        std::vector<int>& bucket = buckets[d % 5];
        for (std::size_t i = 0; i < bucket.size(); ++i) {
            const int cell = bucket[i];
            --pending;
            if (distance[cell] != d) {
                continue;
            }
            const auto& edges = reverse ? graph.in[cell] : graph.out[cell];
            const int count = reverse ? graph.inCount[cell] : graph.outCount[cell];
            for (int e = 0; e < count; ++e) {
                const int next = edges[e].cell;
                const int cost = d + edges[e].cost;
                if (cost < distance[next]) {
                    distance[next] = cost;
                    buckets[cost % 5].push_back(next);
                    ++pending;
                }
            }
        }
        bucket.clear();
    }
}

// What the estimate knows of one board as the player's moves see it: how far each cell is
// from the nearest goal (an apple while apples are left, else the way out), and from which
// cells every apple left can still be reached.
struct BoardInfo {
    explicit BoardInfo(const BoardCells& cells) : graph(cells) {}
    MoveGraph graph;
    std::vector<int> apples;
    std::array<int, kCells> toGoal;
    std::array<std::int8_t, kCells> verdict{};  // 0 not asked yet, 1 all apples reachable, 2 not
};

// Ticks still to make, roughly: to the nearest apple while apples are left, else to the top of
// a ladder in the top row; each apple left counts for more than any walk across the board, so
// that taking one always brings the goal nearer. Enemies are left out. Open holes count as
// brick: they refill, a trapped enemy in one is a bridge, and a hole the player wants to drop
// through can be dug again. A dead end is a state from which an apple left, or the way out
// once they are all taken, can no longer be reached. The boards met in a search differ only by
// the apples taken, so what is worked out for one is kept.
class Estimator {
public:
    struct Estimate {
        bool deadEnd = false;
        int left = 0;
        const BoardInfo* board = nullptr;
    };

    Estimate Evaluate(const GameState& s) {
        constexpr int kLeg = 200;
        BoardCells cells = s.intBoard;
        for (int i = 1; i <= s.intHoleCount; ++i) {
            cells[s.Holes[i].intX / kCellSize][s.Holes[i].intY / kCellSize] = Brick;
        }
        BoardInfo& board = Board(cells);
        const int player = (s.intPlayerX / kCellSize) * kRows + s.intPlayerY / kCellSize;
        Estimate estimate;
        estimate.board = &board;
        if (board.verdict[player] == 0) {
            bool reachable = true;
            if (!board.apples.empty()) {
                Distances(board.graph, {player}, false, scratch_);
                for (const int apple : board.apples) {
                    reachable = reachable && scratch_[apple] != kUnreached;
                }
            }
            board.verdict[player] = reachable ? 1 : 2;
        }
        const int near = board.toGoal[player];
        estimate.deadEnd = board.verdict[player] == 2 || near == kUnreached;
        const int apples = static_cast<int>(board.apples.size());
        estimate.left = near + kLeg * apples + (apples == 0 ? 1 : 0);
        return estimate;
    }

private:
    BoardInfo& Board(const BoardCells& cells) {
        constexpr std::size_t kKept = 4096;
        const std::uint64_t key = BoardHash(cells);
        auto found = boards_.find(key);
        if (found != boards_.end()) {
            return *found->second;
        }
        if (boards_.size() >= kKept) {
            boards_.clear();
        }
        auto board = std::make_unique<BoardInfo>(cells);
        for (int cell = 0; cell < kCells; ++cell) {
            if (cells[cell / kRows][cell % kRows] == Apple) {
                board->apples.push_back(cell);
            }
        }
        std::vector<int> goals = board->apples;
        if (goals.empty()) {
            for (int column = 0; column < kColumns; ++column) {
                if (cells[column][0] == Ladder) {
                    goals.push_back(column * kRows);
                }
            }
        }
        Distances(board->graph, goals, true, board->toGoal);
        return *boards_.emplace(key, std::move(board)).first->second;
    }

    std::unordered_map<std::uint64_t, std::unique_ptr<BoardInfo>> boards_;
    std::array<int, kCells> scratch_;
};

// A fresh hole is worth keeping in the search when it lies on a shortest way to the goal, or
// when an enemy may fall into it before it refills: one walking toward the player along his
// row from beyond the hole, or one above it in its column. Holes dug for nothing only
// multiply the positions to look at.
bool HoleMayHelp(const GameState& s, const BoardInfo& board) {
    constexpr int kReach = 10;  // columns an enemy walks in well under a hole's life
    const HoleRec& hole = s.Holes[s.intHoleCount];
    const int hx = hole.intX / kCellSize;
    const int hy = hole.intY / kCellSize;
    const int px = s.intPlayerX / kCellSize;
    const int player = px * kRows + s.intPlayerY / kCellSize;
    const int through = board.toGoal[hx * kRows + hy];
    if (through != kUnreached && MoveCost(PlayerMove::Dig) + through <= board.toGoal[player]) {
        return true;
    }
    for (int i = 1; i <= s.intEnemyCount; ++i) {
        const int ex = s.Enemies[i].intX / kCellSize;
        const int ey = s.Enemies[i].intY / kCellSize;
        const bool beyond = (ex - hx) * (hx - px) > 0;
        if ((ey == hy - 1 && beyond && std::abs(ex - hx) <= kReach) || (ex == hx && ey < hy)) {
            return true;
        }
    }
    return false;
}

// How one round of the search tells positions apart and which holes it keeps.
struct Stage {
    float agesPerSecond;
    bool pickyDigs;  // keep only the holes HoleMayHelp likes
    int share;       // percent of the budget
};

// Coarse first: it is the quickest on every level shipped. The finer rounds are there for a
// level that needs a hole's exact age, or a hole dug where nothing suggests one.
constexpr Stage kStages[] = {{1.0f, true, 40}, {10.0f, true, 30}, {10.0f, false, 30}};

// One best-first search over key presses, weighted toward the estimate; stops when it wins,
// when nothing is left to look at, or after `budget` more positions.
void Search(Simulator& sim, Outcome& outcome, const Simulator::Snapshot& start,
            const SolveOptions& options, const Stage& stage, std::size_t budget,
            SolveResult& result) {
    std::vector<Trail> trail;
    std::unordered_set<std::uint64_t> seen;
    using Entry = std::pair<double, int>;  // priority, node
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    std::vector<std::unique_ptr<Node>> nodes;
    auto estimator = std::make_unique<Estimator>();

    sim.Restore(start);
    nodes.push_back(std::make_unique<Node>(Node{start, -1, 0}));
    trail.push_back({-1, 0});
    open.push({0.0, 0});
    seen.insert(Fingerprint(sim.game().state(), sim.host().Clock(), 0, stage.agesPerSecond));

    const std::size_t stop = result.statesExplored + budget;
    int best = kUnreached;
    while (!open.empty() && result.statesExplored < stop) {
        const int index = open.top().second;
        open.pop();
        std::unique_ptr<Node> node = std::move(nodes[index]);
        if (!node || node->steps >= options.maxSteps) {
            continue;
        }
        const int holesBefore = node->snapshot.game.state.intHoleCount;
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
                return;
            }
            const GameState& s = sim.game().state();
            if (!seen.insert(Fingerprint(s, sim.host().Clock(), steps, stage.agesPerSecond))
                     .second) {
                continue;
            }
            const Estimator::Estimate estimate = estimator->Evaluate(s);
            if (estimate.deadEnd) {
                continue;
            }
            if (stage.pickyDigs && key == kKeySpace && s.intHoleCount > holesBefore &&
                !HoleMayHelp(s, *estimate.board)) {
                continue;
            }
            if (options.trace != nullptr && estimate.left < best) {
                best = estimate.left;
                std::fprintf(options.trace,
                             "%zu positions: %d ticks to go, tick %d, player at %d,%d",
                             result.statesExplored, best, steps, s.intPlayerX / kCellSize,
                             s.intPlayerY / kCellSize);
                for (int i = 1; i <= s.intEnemyCount; ++i) {
                    std::fprintf(options.trace, " enemy at %d,%d", s.Enemies[i].intX / kCellSize,
                                 s.Enemies[i].intY / kCellSize);
                }
                std::fprintf(options.trace, "\n");
            }
            const double priority = steps + options.weight * estimate.left;
            nodes.resize(trail.size());
            nodes[child] = std::make_unique<Node>(Node{sim.TakeSnapshot(), index, steps});
            open.push({priority, child});
        }
    }
}

}  // namespace

SolveResult SolveLevel(const SolveOptions& options) {
    const auto started = std::chrono::steady_clock::now();
    SolveResult result;
    Simulator sim(SimOptions{options.media, options.seed, options.clock});
    sim.game().SetDrawing(false);
    Outcome outcome = Outcome::Playing;
    sim.host().onMessage = [&](const std::string& text) {
        if (text == messages::kLevelLost) {
            outcome = Outcome::Lost;
        } else if ((text == messages::kAllLevelsWon ||
                    text.rfind(std::string(messages::kNextLevelAllowed), 0) == 0) &&
                   outcome != Outcome::Lost) {
            outcome = Outcome::Won;
        }
    };
    sim.Level(options.level);
    if (sim.game().IsRunning()) {
        const Simulator::Snapshot start = sim.TakeSnapshot();
        std::size_t spent = 0;
        for (const Stage& stage : kStages) {
            spent += options.maxStates * static_cast<std::size_t>(stage.share) / 100;
            if (options.trace != nullptr) {
                std::fprintf(options.trace, "round: hole ages per %.1f s%s\n",
                             1.0 / stage.agesPerSecond, stage.pickyDigs ? ", picky digs" : "");
            }
            Search(sim, outcome, start, options, stage, spent - result.statesExplored, result);
            if (result.solved) {
                break;
            }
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
