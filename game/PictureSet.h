// Picture2: the 17 tile and figure pictures the board is drawn from.
#pragma once

#include <array>

#include "Surface.h"

namespace grb {

inline constexpr int kPictureCount = 17;
using PictureSet = std::array<Picture, kPictureCount>;

// Picture indices of the figures; the pose toggle (0 or 1) is added to each.
inline constexpr int kPlayerLeft = 5;
inline constexpr int kPlayerRight = 7;
inline constexpr int kPlayerClimb = 9;
inline constexpr int kEnemyLeft = 11;
inline constexpr int kEnemyRight = 13;
inline constexpr int kEnemyClimb = 15;
inline constexpr int kPlayerStart = 6;
inline constexpr int kEnemyStart = 11;

// The set, built once on first use.
const PictureSet& Pictures();

}  // namespace grb
