// The game menu's level commands: start, replay, next level, pause and about.
#pragma once

#include <string>

#include "Game.h"
#include "Version.h"

namespace grb {

inline constexpr std::string_view kProductName = "VelgaNorK Grubbleton";

void Run(Game& game);
void ReRun(Game& game);
void JumpToNextLevel(Game& game);
void PauseGame(Game& game);
void About(Game& game, const VersionInfo& version = kVersion);

// Loads the level, shows the ready message and resumes; the caller has frozen the game.
void StartLevel(Game& game, int level);
std::string AboutText(const VersionInfo& version);

// Shows a message of our own without disturbing the game: a running game is held for the
// length of the message and resumed after it; a frozen one stays frozen.
void ShowMessageHoldingGame(Game& game, std::string_view text);

}  // namespace grb
