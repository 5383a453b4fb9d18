// The hidden command console opened by Tab.
#pragma once

#include <string_view>
#include <vector>

#include "Game.h"

namespace grb {

// Freezes the game, asks for a command word, runs it and resumes the game in every case.
void RunConsole(Game& game);
// Runs one entered text: the whole text, lower-cased, must equal a command word.
void RunConsoleCommand(Game& game, std::string_view text);
// The command words, in the order they are tested.
std::vector<std::string_view> ConsoleCommandWords();

}  // namespace grb
