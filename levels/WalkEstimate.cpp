// The solver's guess of how many player ticks a position still needs, and which positions can
// no longer be won, worked out on the board as the player's moves see it (enemies left out).
//
// The moves of ForEachPlayerMove do not tell an apple from an empty cell, and open holes lie in
// brick cells of the level, which the moves count as brick anyway (a hole refills, a trapped
// enemy in one is a bridge, and a hole the player wants to drop through can be dug again). So
// the player's moves differ only before and after the hidden ladder shows: two move graphs
// serve every position. What depends on the apples left is kept per set of apples.
#include "WalkEstimate.h"

#include <algorithm>
#include <cstdlib>

namespace grb {

namespace {

constexpr int kUnreached = 1 << 20;
constexpr int kLeg = 200;  // an apple left counts for more than any walk across the board
// Where the board without enemies and holes has no way to the nearest goal, the steps to it as
// the crow flies, along the rows and columns: the search that still plays out dead ends orders
// them by that.
int StraightWalk(int from, const std::vector<int>& goals) {
    int best = kUnreached;
    for (const int goal : goals) {
        best = std::min(
            best, std::abs(goal / kRows - from / kRows) + std::abs(goal % kRows - from % kRows));
    }
    return best == kUnreached ? 0 : best;
}

// What each kind of move costs the walk estimate, in player ticks: a dig takes a turn, the
// dig itself, the step aside and the drop.
int MoveCost(PlayerMove move) {
    return move == PlayerMove::Dig ? 4 : 1;
}

}  // namespace

// The player's moves over every cell of a board, both ways round. A cell has at most six moves
// out (two walks, two digs, a climb and a step down) and six in.
struct WalkEstimate::MoveGraph {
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

    // Dial's shortest paths from `sources` over the edges into each cell (`reverse`) or out of
    // it; costs are 1 to 4, so five rotating buckets are enough.
    void Distances(const std::vector<int>& sources, bool reverse,
                   std::array<int, kCells>& distance) const {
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
                const auto& edges = reverse ? in[cell] : out[cell];
                const int count = reverse ? inCount[cell] : outCount[cell];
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
};

// One set of apples left: how far each cell is from the nearest goal (an apple while the way
// out is shut, else a ladder in the top row), and from which cells every apple left can still
// be reached.
struct WalkEstimate::BoardInfo {
    std::vector<std::uint64_t> taken;
    bool revealed = false;
    bool exitOpen = false;
    std::vector<int> apples;
    std::vector<int> exits;  // ladders in the top row
    std::array<int, kCells> toGoal{};
    std::array<std::int8_t, kCells> verdict{};  // 0 not asked yet, 1 all apples reachable, 2 not
};

WalkEstimate::WalkEstimate(const LevelGrid& level, const std::vector<int>& appleCells)
    : appleCells_(appleCells) {
    BoardCells before = level.cells;
    for (auto& column : before) {
        for (std::int16_t& cell : column) {
            if (cell == Apple) {
                cell = Empty;
            }
        }
    }
    before_ = std::make_unique<MoveGraph>(before);
    after_ = std::make_unique<MoveGraph>(RevealedBoard(level.cells));
    for (int column = 0; column < kColumns; ++column) {
        if (level.cells[column][0] == Ladder) {
            topLadders_.push_back(column * kRows);
        } else if (level.cells[column][0] == HiddenLadder) {
            topHidden_.push_back(column * kRows);
        }
    }
}

WalkEstimate::~WalkEstimate() = default;

WalkEstimate::BoardInfo& WalkEstimate::Board(const PlayPosition& p) {
    constexpr std::size_t kKept = 4096;
    std::uint64_t key = p.revealed ? 0x9E3779B97F4A7C15ULL : 0x243F6A8885A308D3ULL;
    for (const std::uint64_t word : p.taken) {
        key = (key ^ word) * 0xFF51AFD7ED558CCDULL;
        key ^= key >> 29;
    }
    auto found = boards_.find(key);
    if (found != boards_.end() && found->second->taken == p.taken &&
        found->second->revealed == p.revealed) {
        return *found->second;
    }
    if (boards_.size() >= kKept) {
        boards_.clear();
    }
    auto board = std::make_unique<BoardInfo>();
    board->taken = p.taken;
    board->revealed = p.revealed;
    for (std::size_t i = 0; i < appleCells_.size(); ++i) {
        if ((p.taken[i / 64] >> (i % 64) & 1) == 0) {
            board->apples.push_back(appleCells_[i]);
        }
    }
    board->exits = topLadders_;
    if (p.revealed) {
        board->exits.insert(board->exits.end(), topHidden_.begin(), topHidden_.end());
    }
    board->exitOpen = !board->exits.empty();
    const MoveGraph& graph = p.revealed ? *after_ : *before_;
    graph.Distances(board->exitOpen ? board->exits : board->apples, true, board->toGoal);
    BoardInfo& kept = *board;
    boards_[key] = std::move(board);
    return kept;
}

WalkEstimate::Estimate WalkEstimate::Evaluate(const PlayPosition& p) {
    BoardInfo& board = Board(p);
    const int near = board.toGoal[p.player];
    Estimate estimate;
    if (board.exitOpen) {
        estimate.deadEnd = near == kUnreached;
        // and the last press up
        estimate.left = (near == kUnreached ? StraightWalk(p.player, board.exits) : near) + 1;
        return estimate;
    }
    // With the level's apple count as the board's, every apple left must still be taken.
    if (board.verdict[p.player] == 0) {
        bool reachable = true;
        if (p.applesLeft == static_cast<int>(board.apples.size())) {
            const MoveGraph& graph = p.revealed ? *after_ : *before_;
            graph.Distances({p.player}, false, scratch_);
            for (const int apple : board.apples) {
                reachable = reachable && scratch_[apple] != kUnreached;
            }
        }
        board.verdict[p.player] = reachable ? 1 : 2;
    }
    estimate.certain = board.apples.empty();
    estimate.deadEnd = estimate.certain || board.verdict[p.player] == 2 || near == kUnreached;
    estimate.left = (near == kUnreached ? StraightWalk(p.player, board.apples) : near) +
                    kLeg * static_cast<int>(board.apples.size());
    return estimate;
}

bool WalkEstimate::HoleMayHelp(const PlayPosition& p) {
    constexpr int kReach = 10;  // columns an enemy walks in well under a hole's life
    const BoardInfo& board = Board(p);
    const int hole = p.holes.back().cell;
    const int hx = hole / kRows;
    const int hy = hole % kRows;
    const int px = p.player / kRows;
    const int through = board.toGoal[hole];
    if (through != kUnreached && MoveCost(PlayerMove::Dig) + through <= board.toGoal[p.player]) {
        return true;
    }
    for (const PlayPosition::Enemy& enemy : p.enemies) {
        const int ex = enemy.cell / kRows;
        const int ey = enemy.cell % kRows;
        const bool beyond = (ex - hx) * (hx - px) > 0;
        if ((ey == hy - 1 && beyond && std::abs(ex - hx) <= kReach) || (ex == hx && ey < hy)) {
            return true;
        }
    }
    return false;
}

}  // namespace grb
