// The game's folders on this system: the Media folder found from the program's own place, the
// player's files in his XDG folders, and working copies that copies of the game running at the
// same time never share.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "GameFolders.h"

namespace grb {

// Chooses once, at start: the Media folder beside the program (or `media`, when the user named
// one) if it is there, else the installed one found relative to the program; see PlanFolders.
std::unique_ptr<GameFolders> ChooseGameFolders(
    const std::optional<std::filesystem::path>& media = std::nullopt);

// What this system says about the program's place, the user and his folders.
FolderFacts SystemFolderFacts();
// Folders over a plan, with this system's locks: loads in the portable layout, where the one
// working copy is shared, wait for each other, also between processes.
std::unique_ptr<GameFolders> MakeSystemFolders(FolderPlan plan);

// The folder of the running program's executable, links resolved.
std::filesystem::path ProgramFolder();
// A helper program of the game's: beside the program, else where the package installs it.
std::filesystem::path HelperProgram(std::string_view name);

}  // namespace grb
