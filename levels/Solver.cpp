// The level solver: searches for key presses that win a level, playing through the game's own
// rules in virtual time, and writes them as a grbsim script.
#include "Solver.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

#include "WalkEstimate.h"

namespace grb {

namespace {

constexpr int kActions[] = {0, kKeyLeft, kKeyRight, kKeyUp, kKeyDown, kKeySpace};
constexpr int kSpaceAction = 5;

std::uint64_t Mix(std::uint64_t hash, std::uint64_t value) {
    hash ^= value + 0x9E3779B97F4A7C15ULL + (hash << 6) + (hash >> 2);
    return hash * 0xFF51AFD7ED558CCDULL;
}

// The bytes a vector of `T` holds once `size` elements are in it, growing by doubling; while
// it grows, the old and the new storage are both held.
template <typename T>
std::size_t VectorBytesWith(const std::vector<T>& v, std::size_t size) {
    if (size <= v.capacity()) {
        return v.capacity() * sizeof(T);
    }
    return (v.capacity() + std::max(size, 2 * v.capacity())) * sizeof(T);
}

template <typename T>
void GrowFor(std::vector<T>& v, std::size_t size) {
    if (size > v.capacity()) {
        v.reserve(std::max(size, 2 * v.capacity()));
    }
}

// A set of 64-bit fingerprints, open addressing; 0 marks a free slot.
class SeenSet {
public:
    SeenSet() : slots_(kFirstSlots, 0) {}

    static constexpr std::size_t kFirstSlots = std::size_t{1} << 16;

    std::size_t Bytes() const { return slots_.size() * sizeof(std::uint64_t); }
    // The bytes held while one more fingerprint goes in, a growth included.
    std::size_t BytesWithOneMore() const { return NeedsGrowth() ? 3 * Bytes() : Bytes(); }

    // True when `key` was not in the set yet.
    bool Insert(std::uint64_t key) {
        key |= 1;
        if (NeedsGrowth()) {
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
    bool NeedsGrowth() const { return (size_ + 1) * 4 > slots_.size() * 3; }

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
    static std::size_t Words(const PlayPosition& p) {
        return 3 + 2 * p.taken.size() + p.enemies.size() + 2 * p.holes.size();
    }
    std::size_t Bytes() const { return bytes_ + blocks_.capacity() * sizeof(blocks_[0]); }
    // The bytes held once a position of `words` words is in, a new block included.
    std::size_t BytesWith(std::size_t words) const {
        if (!blocks_.empty() && used_ + words <= kBlock) {
            return Bytes();
        }
        return Bytes() + std::max(kBlock, words) * sizeof(std::uint32_t) +
               (blocks_.size() == blocks_.capacity() ? 2 * blocks_.capacity() + 1 : 0) *
                   sizeof(blocks_[0]);
    }

    std::uint64_t Add(const PlayPosition& p) {
        const std::size_t size = Words(p);
        if (blocks_.empty() || used_ + size > kBlock) {
            bytes_ += std::max(kBlock, size) * sizeof(std::uint32_t);
            blocks_.push_back(std::make_unique<std::uint32_t[]>(std::max(kBlock, size)));
            used_ = 0;
        }
        const std::uint64_t at = std::uint64_t{blocks_.size() - 1} << 32 | used_;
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
    static constexpr std::size_t kBlock = std::size_t{1} << 16;
    std::vector<std::unique_ptr<std::uint32_t[]>> blocks_;
    std::size_t used_ = 0;
    std::size_t bytes_ = 0;  // in the blocks
};

// How one round of the search tells positions apart and which holes it keeps.
struct Stage {
    bool coarse;     // hole refills told apart by the second only
    bool pickyDigs;  // keep only the holes WalkEstimate::HoleMayHelp likes
    // Tells apart every position that can play out differently and keeps every one: dead
    // ends are played last instead of dropped. Played out to the end, it proves no win exists.
    bool exact;
    // Player ticks of the enemy tick's cycle told apart: 3, or 1 for a round that takes a
    // position for one it has seen whatever the enemies' timing (unless the handicap is on).
    int cycle;
    // Ticks added to a position for each enemy close to the player: a round that keeps
    // away from the enemies where it can, and so walks into fewer traps.
    double crowding;
    int share;  // percent of each pass of the budget, of the positions or of the time
};

// A level the search wins at all it mostly wins soon, and one round's way of telling positions
// apart or ordering them wins some levels in a few thousand positions that another does not win
// in millions. So several short coarse rounds come first, each differing from the last: the
// timing of the enemies told apart or not, enemies kept away from or not. The finer rounds are
// there for a level that needs a hole's refill timed to the tick, or a hole dug where nothing
// suggests one; the last one also settles a small level that cannot be won.
// The shares were tuned as shares of a count of positions, and serve as shares of a time alike:
// a position costs about the same in every round (most of it is the game's own ticks), so a
// round's share of the time is close to the same share of the positions. And the last round,
// whatever the rounds before it did, has 30 % of every pass to settle a small level.
constexpr Stage kStages[] = {
    {true, true, false, 3, 0.0, 20},  {true, true, false, 1, 0.0, 15},
    {true, true, false, 3, 2.0, 15},  {true, true, false, 1, 2.0, 10},
    {false, true, false, 3, 0.0, 10}, {false, false, true, 3, 0.0, 30},
};

// Player ticks in a full cycle of what the play depends on besides the position itself: the
// enemy tick comes every 1.5 player ticks, the handicap drops every fifth key, and the game's
// single-precision clock, by which a hole's refill is timed, rounds alike every 125 ms while it
// stays between the same powers of two. Fifteen ticks (3 s) cover all three.
constexpr int kFullCycle = 15;

// What tells two positions apart for the search: the player's place and facing, where the
// tick cycle stands, the enemies' places, the apples taken, and each hole with when it
// refills, counted from now. Poses and the absolute time are left out (they draw the figures
// and nothing else); a fine round tells refills apart by the ticks they fall between, which are
// 100 ms apart at the closest, and by a refill on a tick itself.
std::uint64_t Fingerprint(const PlayPosition& p, bool coarse, int cycle) {
    std::uint64_t hash = 1469598103934665603ULL;
    hash = Mix(hash, static_cast<std::uint64_t>(static_cast<std::uint16_t>(p.player)) |
                         static_cast<std::uint64_t>(p.facing) << 16 |
                         static_cast<std::uint64_t>(p.ms / kPlayerStepMs % cycle) << 20 |
                         static_cast<std::uint64_t>(p.revealed) << 28);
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
    int node;
    bool operator>(const Entry& other) const {
        return priority != other.priority ? priority > other.priority : node > other.node;
    }
};

// How close the enemies are to the player: 2 for each one a step away, 1 for each two steps
// away (counted along the rows and columns, walls or not).
int Crowding(const PlayPosition& p) {
    const int column = p.player / kRows;
    const int row = p.player % kRows;
    int crowding = 0;
    for (const PlayPosition::Enemy& enemy : p.enemies) {
        const int distance =
            std::abs(enemy.cell / kRows - column) + std::abs(enemy.cell % kRows - row);
        crowding += std::max(0, 3 - distance);
    }
    return crowding;
}

// Ticks added to a dead end the exact round still plays out: it waits behind the positions
// with a way on, but not behind all of them, since the board without enemies and holes that
// calls it a dead end can be wrong (a player may cross a gap on an enemy's head).
constexpr double kDeadEndPenalty = 100.0;

// How a round ended: it won; it was stopped (cancelled, out of memory); it played out every
// position there is and proved no win exists; it played out every position it kept, and more
// budget would play them again; or its budget ran out.
enum class RoundEnd { Won, Stopped, Exhausted, PlayedOut, OutOfBudget };

using Clock = std::chrono::steady_clock;
// Seconds beyond which a time limit is none (and the clock's count would overflow).
constexpr double kNoDeadline = 1e9;

// The rounds run in passes, every stage in turn in each with its share of the pass, and each
// pass with twice the budget of the one before, a pass that would leave less than the next needs
// taking all the rest. With the budget as one pass shared out, every round before the one that
// wins a level spends its share of the whole budget first, so the more budget, the longer an
// easy level takes. Worked out from the positions each round alone needs to win each level of
// the tuning set and the shipped levels: with 7 million positions shared out in one pass, the
// worst of them would take 2.6 million and all of them 10.0 million, with 14 million 5.0 and
// 13.8. A first pass of 2 million and passes twice as long after it win them all in the first
// pass, the worst in 0.82 million and all in 6.4 million, whatever the budget; a level that
// needs more gets it in the later passes. A budget of 3 million positions or less is a single
// pass, as the stages' shares were tuned. A time limit is passed through the same way, its first
// pass (1.25 s) about as long as 2 million positions took on a busy machine of two cores.
constexpr double kFirstPassStates = 2e6;
constexpr double kFirstPassSeconds = 1.25;

// The ends of the passes, counted from the start of the search, for a budget of `total`
// positions or seconds.
std::vector<double> PassEnds(double total, double first) {
    std::vector<double> ends;
    double end = 0.0;
    for (double size = first; end < total; size *= 2) {
        end = total - (end + size) < 2 * size ? total : end + size;
        ends.push_back(end);
    }
    return ends;
}

Clock::time_point After(Clock::time_point from, double seconds) {
    return seconds >= kNoDeadline ? Clock::time_point::max()
                                  : from + std::chrono::duration_cast<Clock::duration>(
                                               std::chrono::duration<double>(seconds));
}

// Where a round must stop: the positions played and the time since the search began, both
// counted from the start of the first round, so that a round ending early leaves the rest of
// its share to the next.
struct RoundLimit {
    std::size_t states;
    Clock::time_point deadline;
};

class Search {
public:
    Search(const LevelGrid& level, const SolveOptions& options, SolveResult& result,
           Clock::time_point started)
        : play_(level, options.clock),
          estimate_(level, play_.AppleCells()),
          options_(options),
          result_(result),
          started_(started),
          steadyClock_(SteadyClock()) {}

    // Whether the game's clock rounds alike through every 3 s of the longest play, so that
    // positions a whole cycle apart play out alike; a clock that passes midnight or a power
    // of two on the way does not.
    bool SteadyClock() const {
        const float first = play_.ClockAt(0);
        const float last = play_.ClockAt((options_.maxSteps + 1) * kPlayerStepMs + 10'000);
        return first < last && std::ilogb(first) == std::ilogb(last) && std::ilogb(first) < 23;
    }

    // One best-first round, weighted toward the estimate.
    RoundEnd Round(const Stage& stage, const RoundLimit& limit) {
        timedOut_ = false;
        deadline_ = limit.deadline;
        PositionStore store;
        std::vector<Node> nodes;
        SeenSet seen;
        std::vector<Entry> open;
        nodes.reserve(kFirstNodes);
        open.reserve(kFirstNodes);
        const int cycle = stage.exact || options_.handicap ? kFullCycle : stage.cycle;
        bool lossy = false;  // a position was left out that might have led to a win

        const PlayPosition& start = play_.Start();
        // What the round holds once `child` is in: every store at its size after the growth
        // one more position may cause, old and new storage both counted while a list moves.
        const auto bytesWith = [&](const PlayPosition& child) {
            return store.BytesWith(PositionStore::Words(child)) +
                   VectorBytesWith(nodes, nodes.size() + 1) +
                   VectorBytesWith(open, open.size() + 1) + seen.BytesWithOneMore();
        };
        const auto fits = [&](const PlayPosition& child) {
            const std::size_t bytes = bytesWith(child);
            if (bytes > options_.maxBytes) {
                result_.outOfMemory = true;
                return false;
            }
            result_.peakBytes = std::max(result_.peakBytes, bytes);
            return true;
        };
        if (!fits(start)) {
            return RoundEnd::Stopped;
        }
        PlayPosition current = start;
        PlayPosition child = start;
        nodes.push_back({store.Add(start), -1, 0});
        open.push_back({0.0, 0});
        seen.Insert(Fingerprint(start, stage.coarse, cycle));

        int best = 1 << 30;
        while (!open.empty() && result_.statesExplored < limit.states) {
            std::pop_heap(open.begin(), open.end(), std::greater<>{});
            const int index = open.back().node;
            open.pop_back();
            store.Get(nodes[static_cast<std::size_t>(index)].position, current);
            const int tick = current.ms / kPlayerStepMs + 1;  // the player tick played next
            if (tick > options_.maxSteps) {
                lossy = true;
                continue;
            }
            play_.Load(current);
            int actions = static_cast<int>(std::size(kActions));
            if (options_.handicap && tick % 5 == 0) {
                actions = 1;  // the key is not heard on this tick
            }
            for (int action = 0; action < actions; ++action) {
                if (++result_.statesExplored % 4096 == 0) {
                    if (Interrupted()) {
                        return RoundEnd::Stopped;
                    }
                    if (timedOut_) {
                        return RoundEnd::OutOfBudget;
                    }
                }
                const PlayOutcome outcome = play_.Step(kActions[action], child);
                if (action == 0 && !play_.KeyHeard()) {
                    actions = 1;  // every key plays out alike
                }
                // An enemy put back at the top after a refill lands in a column drawn from the
                // clock: positions merged across time no longer play out alike from there.
                lossy = lossy || play_.EnemyRespawned();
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
                    return RoundEnd::Won;
                }
                if (!fits(child)) {
                    return RoundEnd::Stopped;
                }
                if (!seen.Insert(Fingerprint(child, stage.coarse, cycle))) {
                    continue;
                }
                const WalkEstimate::Estimate estimate = estimate_.Evaluate(child);
                double penalty = 0.0;
                if (estimate.deadEnd) {
                    if (!stage.exact) {
                        lossy = lossy || !estimate.certain;
                        continue;
                    }
                    if (estimate.certain) {
                        continue;
                    }
                    penalty = kDeadEndPenalty;
                }
                if (stage.pickyDigs && action == kSpaceAction && !child.holes.empty() &&
                    child.holes.back().dugMs == child.ms && !estimate_.HoleMayHelp(child)) {
                    lossy = true;
                    continue;
                }
                if (options_.trace != nullptr && estimate.left < best) {
                    best = estimate.left;
                    Trace(child, best, tick);
                }
                penalty += stage.crowding * Crowding(child);
                GrowFor(nodes, nodes.size() + 1);
                GrowFor(open, open.size() + 1);
                nodes.push_back({store.Add(child), index, static_cast<std::uint8_t>(action)});
                open.push_back({tick + options_.weight * estimate.left + penalty,
                                static_cast<int>(nodes.size()) - 1});
                std::push_heap(open.begin(), open.end(), std::greater<>{});
            }
        }
        if (!open.empty()) {
            return RoundEnd::OutOfBudget;
        }
        // Every position the round kept was played out. Only a round that kept every one,
        // on a clock that plays a position alike a cycle later, with no enemy put back at the
        // top where the clock chooses, has shown there is no win.
        return stage.exact && !lossy && steadyClock_ ? RoundEnd::Exhausted : RoundEnd::PlayedOut;
    }

private:
    static constexpr std::size_t kFirstNodes = std::size_t{1} << 12;

    // Now and then: tells the progress, notes a deadline passed, and says whether the search
    // was cancelled.
    bool Interrupted() {
        const Clock::time_point now = Clock::now();
        timedOut_ = now >= deadline_;
        if (options_.progress) {
            double spent = 0.0;
            if (options_.maxSeconds > 0.0) {
                spent = std::chrono::duration<double>(now - started_).count() / options_.maxSeconds;
            }
            if (options_.maxStates > 0) {
                spent = std::max(spent, static_cast<double>(result_.statesExplored) /
                                            static_cast<double>(options_.maxStates));
            }
            options_.progress(std::min(spent, 1.0), result_.statesExplored);
        }
        if (options_.cancel != nullptr && options_.cancel->load(std::memory_order_relaxed)) {
            result_.cancelled = true;
            return true;
        }
        return false;
    }

    void Trace(const PlayPosition& p, int left, int tick) const {
        std::fprintf(options_.trace, "%zu positions: %d ticks to go, tick %d, player at %d,%d",
                     result_.statesExplored, left, tick, p.player / kRows, p.player % kRows);
        for (const PlayPosition::Enemy& enemy : p.enemies) {
            std::fprintf(options_.trace, " enemy at %d,%d", enemy.cell / kRows, enemy.cell % kRows);
        }
        std::fprintf(options_.trace, "\n");
    }

    VirtualPlay play_;
    WalkEstimate estimate_;
    const SolveOptions& options_;
    SolveResult& result_;
    Clock::time_point started_;
    Clock::time_point deadline_;
    bool timedOut_ = false;
    bool steadyClock_;
};

bool FiguresOnTheCells(const LevelGrid& level) {
    return IsOnGrid(level.playerX, level.playerY) &&
           std::all_of(level.enemies.begin(), level.enemies.end(),
                       [](const auto& enemy) { return IsOnGrid(enemy.first, enemy.second); });
}

// The rounds of the search, pass after pass, until one settles the level or the budget runs out.
void Play(Search& search, const SolveOptions& options, Clock::time_point started,
          SolveResult& result) {
    const bool counted = options.maxStates > 0;
    const bool timed = options.maxSeconds > 0.0 && options.maxSeconds < kNoDeadline;
    const Clock::time_point end =
        timed ? After(started, options.maxSeconds) : Clock::time_point::max();
    // The passes are of positions when those are counted (the same on every machine), else of
    // time; with neither limit, one pass until the memory runs out.
    const std::vector<double> passEnds =
        counted ? PassEnds(static_cast<double>(options.maxStates), kFirstPassStates)
        : timed ? PassEnds(options.maxSeconds, kFirstPassSeconds)
                : std::vector<double>{std::numeric_limits<double>::infinity()};
    std::array<bool, std::size(kStages)> playedOut{};
    double passStart = 0.0;
    for (std::size_t pass = 0; pass < passEnds.size(); passStart = passEnds[pass++]) {
        // The time left is shared among the pass's rounds as the positions are, so that
        // the last round of each has its share of it, whatever the rounds before it did.
        const Clock::time_point began = Clock::now();
        const Clock::time_point passEnd =
            counted || !timed ? end : std::min(end, After(started, passEnds[pass]));
        const double passSeconds = std::chrono::duration<double>(passEnd - began).count();
        bool played = false;
        int share = 0;  // percent of the pass the rounds so far may have spent
        for (std::size_t i = 0; i < std::size(kStages); ++i) {
            const Stage& stage = kStages[i];
            share += stage.share;
            if (playedOut[i]) {
                continue;  // more budget would play out the same positions again
            }
            played = true;
            RoundLimit limit{std::numeric_limits<std::size_t>::max(), Clock::time_point::max()};
            if (counted) {
                limit.states = static_cast<std::size_t>(passStart +
                                                        (passEnds[pass] - passStart) * share / 100);
            }
            if (timed) {
                limit.deadline =
                    i + 1 == std::size(kStages) ? passEnd : After(began, passSeconds * share / 100);
            }
            if (options.trace != nullptr) {
                std::fprintf(
                    options.trace, "pass %zu, round: hole refills told apart by the %s%s%s%s%s\n",
                    pass + 1, stage.coarse ? "second" : "tick",
                    stage.pickyDigs ? ", picky digs" : "", stage.exact ? ", every position" : "",
                    stage.cycle == 1 && !stage.exact ? ", enemy timing merged" : "",
                    stage.crowding > 0.0 ? ", away from enemies" : "");
            }
            switch (search.Round(stage, limit)) {
                case RoundEnd::Won:
                case RoundEnd::Stopped:
                    return;
                case RoundEnd::Exhausted:
                    result.impossible = true;
                    return;
                case RoundEnd::PlayedOut:
                    playedOut[i] = true;
                    break;
                case RoundEnd::OutOfBudget:
                    break;
            }
            if (Clock::now() >= end) {
                result.outOfTime = true;
                return;
            }
        }
        if (!played) {
            return;  // every round played out every position it keeps
        }
    }
}

}  // namespace

SolveOptions PositionBudget(std::size_t positions) {
    SolveOptions options;
    options.maxStates = positions;
    options.maxSeconds = 0.0;
    return options;
}

SolveResult SolveLevel(const LevelGrid& level, const SolveOptions& options) {
    const Clock::time_point started = Clock::now();
    SolveResult result;
    if (FiguresOnTheCells(level)) {
        result.ruledOut = ProblemRulingOutAWin(level);
    }
    if (result.ruledOut) {
        result.impossible = true;
    } else if (FiguresOnTheCells(level)) {
        Search search(level, options, result, started);
        Play(search, options, started, result);
    }
    result.seconds = std::chrono::duration<double>(Clock::now() - started).count();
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
