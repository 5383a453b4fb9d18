// The level solver: searches for key presses that win a level, playing through the game's own
// rules in virtual time, and writes them as a grbsim script.
#include "Solver.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <queue>

#include "WalkEstimate.h"

namespace grb {

namespace {

constexpr int kActions[] = {0, kKeyLeft, kKeyRight, kKeyUp, kKeyDown, kKeySpace};
constexpr int kSpaceAction = 5;

std::uint64_t Mix(std::uint64_t hash, std::uint64_t value) {
    hash ^= value + 0x9E3779B97F4A7C15ULL + (hash << 6) + (hash >> 2);
    return hash * 0xFF51AFD7ED558CCDULL;
}

// A set of 64-bit fingerprints, open addressing; 0 marks a free slot.
class SeenSet {
public:
    SeenSet() : slots_(std::size_t{1} << 18, 0) {}

    // True when `key` was not in the set yet.
    bool Insert(std::uint64_t key) {
        key |= 1;
        if ((size_ + 1) * 4 > slots_.size() * 3) {
            Grow();
        }
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = (key ^ key >> 31) & mask;; at = (at + 1) & mask) {
            if (slots_[at] == key) {
                return false;
            }
            if (slots_[at] == 0) {
                slots_[at] = key;
                ++size_;
                return true;
            }
        }
    }

private:
    void Grow() {
        std::vector<std::uint64_t> old(slots_.size() * 2, 0);
        old.swap(slots_);
        size_ = 0;
        for (const std::uint64_t key : old) {
            if (key != 0) {
                Insert(key);
            }
        }
    }

    std::vector<std::uint64_t> slots_;
    std::size_t size_ = 0;
};

// Positions packed into 32-bit words, one after another, in blocks that never move.
class PositionStore {
public:
    std::uint64_t Add(const PlayPosition& p) {
        const std::size_t size = 3 + 2 * p.taken.size() + p.enemies.size() + 2 * p.holes.size();
        if (blocks_.empty() || used_ + size > kBlock) {
            blocks_.push_back(std::make_unique<std::uint32_t[]>(std::max(kBlock, size)));
            used_ = 0;
        }
        const std::uint64_t at = (blocks_.size() - 1) << 32 | used_;
        std::uint32_t* w = blocks_.back().get() + used_;
        used_ += size;
        *w++ = static_cast<std::uint32_t>(p.ms);
        *w++ = static_cast<std::uint16_t>(p.player) |
               static_cast<std::uint32_t>(static_cast<std::uint8_t>(p.facing)) << 16 |
               static_cast<std::uint32_t>(static_cast<std::uint8_t>(p.frame)) << 24;
        *w++ = static_cast<std::uint16_t>(p.applesLeft) |
               static_cast<std::uint32_t>(p.revealed) << 16 |
               static_cast<std::uint32_t>(p.holes.size()) << 17;
        for (const std::uint64_t word : p.taken) {
            *w++ = static_cast<std::uint32_t>(word);
            *w++ = static_cast<std::uint32_t>(word >> 32);
        }
        for (const PlayPosition::Enemy& enemy : p.enemies) {
            *w++ = static_cast<std::uint16_t>(enemy.cell) |
                   static_cast<std::uint32_t>(static_cast<std::uint8_t>(enemy.frame)) << 16;
        }
        for (const PlayPosition::Hole& hole : p.holes) {
            *w++ = static_cast<std::uint16_t>(hole.cell) |
                   static_cast<std::uint32_t>(hole.refillMs - hole.dugMs) << 16;
            *w++ = static_cast<std::uint32_t>(hole.dugMs);
        }
        return at;
    }

    // Into `p`, whose taken and enemies already have the level's sizes.
    void Get(std::uint64_t at, PlayPosition& p) const {
        const std::uint32_t* w = blocks_[at >> 32].get() + (at & 0xFFFFFFFFu);
        p.ms = static_cast<std::int32_t>(w[0]);
        p.player = static_cast<std::int16_t>(w[1] & 0xFFFF);
        p.facing = static_cast<std::int8_t>(w[1] >> 16 & 0xFF);
        p.frame = static_cast<std::int8_t>(w[1] >> 24);
        p.applesLeft = static_cast<std::int16_t>(w[2] & 0xFFFF);
        p.revealed = (w[2] >> 16 & 1) != 0;
        p.holes.resize(w[2] >> 17);
        w += 3;
        for (std::uint64_t& word : p.taken) {
            word = w[0] | static_cast<std::uint64_t>(w[1]) << 32;
            w += 2;
        }
        for (PlayPosition::Enemy& enemy : p.enemies) {
            enemy = {static_cast<std::int16_t>(*w & 0xFFFF), static_cast<std::int8_t>(*w >> 16)};
            ++w;
        }
        for (PlayPosition::Hole& hole : p.holes) {
            hole.cell = static_cast<std::int16_t>(w[0] & 0xFFFF);
            hole.dugMs = static_cast<std::int32_t>(w[1]);
            hole.refillMs = hole.dugMs + static_cast<std::int32_t>(w[0] >> 16);
            w += 2;
        }
    }

private:
    static constexpr std::size_t kBlock = std::size_t{1} << 18;
    std::vector<std::unique_ptr<std::uint32_t[]>> blocks_;
    std::size_t used_ = 0;
};

// How one round of the search tells positions apart and which holes it keeps.
struct Stage {
    bool coarse;     // hole refills told apart by the second only
    bool pickyDigs;  // keep only the holes WalkEstimate::HoleMayHelp likes
    int share;       // percent of the budget
};

// Coarse first: it is the quickest on every level shipped. The finer rounds are there for a
// level that needs a hole's refill timed to the tick, or a hole dug where nothing suggests one.
constexpr Stage kStages[] = {{true, true, 40}, {false, true, 30}, {false, false, 30}};

// What tells two positions apart for the search: the player's place and facing, where the
// tick cycle stands (an enemy tick every 1.5 player ticks), the enemies' places, the apples
// taken, and each hole with when it refills, counted from now. Poses and the absolute time are
// left out; a fine round tells refills apart by the ticks they fall between.
std::uint64_t Fingerprint(const PlayPosition& p, bool coarse) {
    std::uint64_t hash = 1469598103934665603ULL;
    hash = Mix(hash, static_cast<std::uint64_t>(static_cast<std::uint16_t>(p.player)) |
                         static_cast<std::uint64_t>(p.facing) << 16 |
                         static_cast<std::uint64_t>(p.ms / kPlayerStepMs % 3) << 20 |
                         static_cast<std::uint64_t>(p.revealed) << 24);
    for (const std::uint64_t word : p.taken) {
        hash = Mix(hash, word);
    }
    for (const PlayPosition::Enemy& enemy : p.enemies) {
        hash = Mix(hash, static_cast<std::uint16_t>(enemy.cell));
    }
    for (const PlayPosition::Hole& hole : p.holes) {
        const std::int32_t wait = hole.refillMs - p.ms;
        const std::int32_t bucket = coarse ? (p.ms - hole.dugMs) / 1000
                                           : 2 * ((wait + 99) / 100) + (hole.refillMs % 100 == 0);
        hash = Mix(hash, static_cast<std::uint64_t>(static_cast<std::uint16_t>(hole.cell)) << 32 |
                             static_cast<std::uint32_t>(bucket));
    }
    return hash;
}

struct Node {
    std::uint64_t position;  // in the store
    std::int32_t parent;
    std::uint8_t action;
};

struct Entry {
    double priority;
    int left;
    int node;
    bool operator>(const Entry& other) const {
        return priority != other.priority ? priority > other.priority : node > other.node;
    }
};

class Search {
public:
    Search(const LevelGrid& level, const SolveOptions& options, SolveResult& result)
        : play_(level, options.clock),
          estimate_(level, play_.AppleCells()),
          options_(options),
          result_(result) {}

    // One best-first round, weighted toward the estimate; true when it has ended the search
    // (won or cancelled).
    bool Round(const Stage& stage, std::size_t budget) {
        PositionStore store;
        std::vector<Node> nodes;
        SeenSet seen;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;

        const PlayPosition& start = play_.Start();
        PlayPosition current = start;
        PlayPosition child = start;
        nodes.push_back({store.Add(start), -1, 0});
        open.push({0.0, 0, 0});
        seen.Insert(Fingerprint(start, stage.coarse));

        const std::size_t stop = result_.statesExplored + budget;
        int best = 1 << 30;
        while (!open.empty() && result_.statesExplored < stop) {
            const int index = open.top().node;
            open.pop();
            store.Get(nodes[static_cast<std::size_t>(index)].position, current);
            const int steps = current.ms / kPlayerStepMs + 1;
            if (steps > options_.maxSteps) {
                continue;
            }
            play_.Load(current);
            int actions = static_cast<int>(std::size(kActions));
            for (int action = 0; action < actions; ++action) {
                if (++result_.statesExplored % 4096 == 0 && Interrupted()) {
                    return true;
                }
                const PlayOutcome outcome = play_.Step(kActions[action], child);
                if (action == 0 && !play_.KeyHeard()) {
                    actions = 1;  // every key plays out alike
                }
                if (outcome == PlayOutcome::Lost) {
                    continue;
                }
                if (outcome == PlayOutcome::Won) {
                    result_.keys.push_back(kActions[action]);
                    for (int at = index; at > 0; at = nodes[static_cast<std::size_t>(at)].parent) {
                        result_.keys.push_back(
                            kActions[nodes[static_cast<std::size_t>(at)].action]);
                    }
                    std::reverse(result_.keys.begin(), result_.keys.end());
                    result_.solved = true;
                    return true;
                }
                if (!seen.Insert(Fingerprint(child, stage.coarse))) {
                    continue;
                }
                const WalkEstimate::Estimate estimate = estimate_.Evaluate(child);
                if (estimate.deadEnd) {
                    continue;
                }
                if (stage.pickyDigs && action == kSpaceAction && !child.holes.empty() &&
                    child.holes.back().dugMs == child.ms && !estimate_.HoleMayHelp(child)) {
                    continue;
                }
                if (options_.trace != nullptr && estimate.left < best) {
                    best = estimate.left;
                    Trace(child, best, steps);
                }
                nodes.push_back({store.Add(child), index, static_cast<std::uint8_t>(action)});
                open.push({steps + options_.weight * estimate.left, estimate.left,
                           static_cast<int>(nodes.size()) - 1});
            }
        }
        return false;
    }

private:
    bool Interrupted() {
        if (options_.progress) {
            options_.progress(result_.statesExplored);
        }
        if (options_.cancel != nullptr && options_.cancel->load(std::memory_order_relaxed)) {
            result_.cancelled = true;
            return true;
        }
        return false;
    }

    void Trace(const PlayPosition& p, int left, int steps) const {
        std::fprintf(options_.trace, "%zu positions: %d ticks to go, tick %d, player at %d,%d",
                     result_.statesExplored, left, steps, p.player / kRows, p.player % kRows);
        for (const PlayPosition::Enemy& enemy : p.enemies) {
            std::fprintf(options_.trace, " enemy at %d,%d", enemy.cell / kRows, enemy.cell % kRows);
        }
        std::fprintf(options_.trace, "\n");
    }

    VirtualPlay play_;
    WalkEstimate estimate_;
    const SolveOptions& options_;
    SolveResult& result_;
};

bool FiguresOnTheCells(const LevelGrid& level) {
    return IsOnGrid(level.playerX, level.playerY) &&
           std::all_of(level.enemies.begin(), level.enemies.end(),
                       [](const auto& enemy) { return IsOnGrid(enemy.first, enemy.second); });
}

}  // namespace

SolveResult SolveLevel(const LevelGrid& level, const SolveOptions& options) {
    const auto started = std::chrono::steady_clock::now();
    SolveResult result;
    if (FiguresOnTheCells(level)) {
        Search search(level, options, result);
        std::size_t spent = 0;
        for (const Stage& stage : kStages) {
            spent += options.maxStates * static_cast<std::size_t>(stage.share) / 100;
            if (options.trace != nullptr) {
                std::fprintf(options.trace, "round: hole refills told apart by the %s%s\n",
                             stage.coarse ? "second" : "tick",
                             stage.pickyDigs ? ", picky digs" : "");
            }
            if (search.Round(stage, spent - std::min(spent, result.statesExplored))) {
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
            script += "wait " + std::to_string(idle * kPlayerStepMs) + "\n";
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
        script += std::string("key ") + name + "\nwait " + std::to_string(kPlayerStepMs) + "\n";
    }
    flush();
    return script;
}

}  // namespace grb
