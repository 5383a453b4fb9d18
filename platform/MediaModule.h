// The media players' module: what the program finds in it once it has loaded it.
#pragma once

#include <memory>
#include <string>

class QWidget;

namespace grb {

class ClipPlayer;
class Gamepad;
class MusicPlayer;
class SoundPlayer;

// The module's players, made on the program's interface thread, and the game controller: the
// libraries behind them load with the module, after the first window is on the screen.
struct MediaPlayers {
    std::unique_ptr<SoundPlayer> (*makeSoundPlayer)();
    std::unique_ptr<MusicPlayer> (*makeMusicPlayer)();
    ClipPlayer* (*makeClipPlayer)(QWidget* parent);
    std::unique_ptr<Gamepad> (*openGamepad)();
};

// The function in the module that hands out its players.
inline constexpr const char* kMediaModuleEntry = "grb_media_players_2";
using MediaModuleEntry = const MediaPlayers* (*)();

// Loads the module (once) from beside the program, or from the private library folder of an
// installed game; null when it cannot be found or loaded, with the reason in `whyNot`. Each
// system loads its modules its own way.
const MediaPlayers* LoadMediaPlayers(std::string* whyNot = nullptr);

}  // namespace grb
