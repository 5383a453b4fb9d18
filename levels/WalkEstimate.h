// The solver's guess of how many player ticks a position still needs, and which positions can
// no longer be won, worked out on the board as the player's moves see it (enemies left out).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "LevelCheck.h"
#include "VirtualPlay.h"

namespace grb {

class WalkEstimate {
public:
    // `appleCells` as VirtualPlay::AppleCells gives them.
    WalkEstimate(const LevelGrid& level, const std::vector<int>& appleCells);
    ~WalkEstimate();

    struct Estimate {
        bool deadEnd = false;
        // The dead end is sure whatever the enemies and holes do: no apple is left to take and
        // the way out is still shut, so the hidden ladder never shows. Other dead ends are
        // worked out on the board without enemies and with the holes filled, where a player
        // standing on an enemy's head or walking from one hole into another has no place.
        bool certain = false;
        int left = 0;  // ticks still to make, roughly; each apple left counts for a long walk
    };
    Estimate Evaluate(const PlayPosition& position);

    // Whether the hole just dug (the last of position.holes) is worth keeping in the search:
    // it lies on a shortest way to the goal, or an enemy may fall into it before it refills.
    bool HoleMayHelp(const PlayPosition& position);

private:
    static constexpr int kCells = kColumns * kRows;
    struct MoveGraph;
    struct BoardInfo;

    BoardInfo& Board(const PlayPosition& position);

    std::vector<int> appleCells_;
    std::vector<int> topLadders_;        // ladders showing in the top row from the start
    std::vector<int> topHidden_;         // hidden ladders in the top row
    std::unique_ptr<MoveGraph> before_;  // hidden ladders count as empty
    std::unique_ptr<MoveGraph> after_;   // hidden ladders shown
    std::unordered_map<std::uint64_t, std::unique_ptr<BoardInfo>> boards_;
    std::array<int, kCells> scratch_{};
};

}  // namespace grb
