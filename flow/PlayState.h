// The state of play as JSON: what grbsim prints and what the window logs when a level ends, so
// that the two can be compared.
#pragma once

#include <string>
#include <string_view>

#include "GameState.h"

namespace grb {

// Text as a JSON string literal, bytes above 127 passed through unchanged.
std::string JsonString(std::string_view text);

// The board's cells column by column, the player, the apples left, the enemies and the open
// holes, as the members of a JSON object (without its braces).
std::string PlayStateJson(const GameState& state);

}  // namespace grb
