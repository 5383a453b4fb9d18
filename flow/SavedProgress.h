// Saved progress: the level number kept in Saved.cfg in scrambled form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Game.h"

namespace grb {

// Fourteen digits that stand for the decimal point of the stored square root. No proper
// prefix of it equals a suffix, so it cannot be found overlapping the digits around it.
inline constexpr std::string_view kPointMarker = "40571928361702";
inline constexpr int kScaleFactor = 7013;

// The file's single item for a level: the square root of level times the scale factor,
// its point replaced by the marker.
std::string ScrambleLevel(int level);
// Back from the item to the level; nullopt when the result is not a 16-bit number.
std::optional<std::int16_t> UnscrambleLevel(std::string_view item);

void SaveLoadedLevel(Game& game);
void LoadSavedLevel(Game& game);

}  // namespace grb
