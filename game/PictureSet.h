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

// The player's colours: olive-khaki cap and clothes, brown hair, tan face and hands, dark shoes.
// The logo clip draws its climber in them too.
namespace player_colours {
inline constexpr Rgb kCap = MakeRgb(120, 116, 52);
inline constexpr Rgb kCapShade = MakeRgb(84, 80, 32);  // and the brim
inline constexpr Rgb kHair = MakeRgb(96, 56, 24);
inline constexpr Rgb kSkin = MakeRgb(226, 182, 132);
inline constexpr Rgb kSkinShade = MakeRgb(190, 142, 98);
inline constexpr Rgb kEye = MakeRgb(20, 20, 20);
inline constexpr Rgb kKhaki = MakeRgb(160, 150, 84);
inline constexpr Rgb kKhakiShade = MakeRgb(112, 106, 52);  // folds, far limbs
inline constexpr Rgb kBelt = MakeRgb(70, 48, 20);
inline constexpr Rgb kShoe = MakeRgb(52, 36, 26);
inline constexpr Rgb kSole = MakeRgb(16, 12, 10);
}  // namespace player_colours

// The set, built once on first use.
const PictureSet& Pictures();

}  // namespace grb
