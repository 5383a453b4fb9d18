// The game's folders on the system it runs on: the Media folder found from the program's own
// place, the player's files in his own folders, and working copies that copies of the game
// running at the same time never share. Each system gathers its facts, plans the folders by its
// own rules and locks the shared working copy its own way; choosing is the same everywhere.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "GameFolders.h"

namespace grb {

// What the choice looks at; the platform gathers it.
struct FolderFacts {
    std::filesystem::path programFolder;
    // A Media folder the user named (grbsim --media DIR) instead of the one found.
    std::optional<std::filesystem::path> media;
    // Where an installed game's Media folder lies, relative to the program's folder.
    std::vector<std::filesystem::path> installedMedia;
    // The value of an environment variable; nullopt when unset.
    std::function<std::optional<std::string>(const char*)> environment;
    // The user's home folder (absolute).
    std::filesystem::path home;
    std::function<bool(const std::filesystem::path&)> isFolder;
    std::function<bool(const std::filesystem::path&)> isWritable;
    // A folder of this user's alone (what $XDG_RUNTIME_DIR must be).
    std::function<bool(const std::filesystem::path&)> isPrivateFolder;
};

// The Media folder beside the program (or the one named) when it is there, else an installed
// one. Writable and not installed: everything in it, as it always was. Otherwise, on Linux, the
// player's files go to $XDG_DATA_HOME/grubbleton (~/.local/share/grubbleton) and working copies to
// $XDG_RUNTIME_DIR/grubbleton, else $XDG_CACHE_HOME/grubbleton (~/.cache/grubbleton), else
// the player's folder. Relative XDG paths are ignored, as the XDG base directory rules say.
FolderPlan PlanFolders(const FolderFacts& facts);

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
