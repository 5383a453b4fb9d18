// The player's options file, Options.ini beside Config.ini: how full screen is made, the window's
// zoom, the five play keys and the sound and music switches, as readable "name=value" lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "KeyChoice.h"

namespace grb {

class GameFolders;

inline constexpr std::string_view kOptionsFile = "Options.ini";

// How full screen is made: the display switched to 640 × 480, or the picture scaled to the
// screen as it is.
enum class FullScreenKind { Switch, Scaled };

inline constexpr int kLargestZoom = 4;

// Where the window's top left stood on the desktop, in the desktop's pixels.
struct WindowPlace {
    int x = 0;
    int y = 0;
    bool operator==(const WindowPlace&) const = default;
};

struct PlayerOptions {
    FullScreenKind fullScreen = FullScreenKind::Switch;
    // The window's size as a multiple of the game's own; 0 while the player has chosen none.
    int zoom = 0;
    PlayKeys keys;
    // The game's sounds and its music, each on or off («Параметры → Звуки», «Музыка»).
    bool sounds = true;
    bool music = true;
    // Where the window stood when the game last closed; none before.
    std::optional<WindowPlace> place;

    bool operator==(const PlayerOptions&) const = default;
};

// The player's Options.ini; the defaults where it is missing. A damaged value gives its default
// (any fault in the keys gives all five default keys, so that no key is left doing two things),
// and `problem`, unless null, says which file and what was wrong; an unreadable file gives all
// the defaults. `problem` is emptied when there is nothing to say.
PlayerOptions ReadPlayerOptions(const GameFolders& folders, std::string* problem);

// Writes the options over the player's Options.ini as a whole: a failed write keeps the old file.
// Lines of names the game does not know are kept. False on failure, with the reason in `error`.
bool WritePlayerOptions(const GameFolders& folders, const PlayerOptions& options,
                        std::error_code& error);
// What the player is told when WritePlayerOptions failed for `error`.
std::string PlayerOptionsWriteProblem(const GameFolders& folders, const std::error_code& error);

// The file's text for the options, `kept` (lines of the old file, each with its line end) after
// the game's own.
std::string PlayerOptionsText(const PlayerOptions& options, std::string_view kept = {});

}  // namespace grb
