// The media players' module: what the program finds in it once it has loaded it.
#pragma once

#include <memory>
#include <string>

class QWidget;

namespace grb {

class ClipPlayer;
class MusicPlayer;
class SoundPlayer;

// The module's players, made on the program's interface thread.
struct MediaPlayers {
    std::unique_ptr<SoundPlayer> (*makeSoundPlayer)();
    std::unique_ptr<MusicPlayer> (*makeMusicPlayer)();
    ClipPlayer* (*makeClipPlayer)(QWidget* parent);
};

// The module's file name, and the function in it that hands out its players.
inline constexpr const char* kMediaModuleName = "grubbleton-media.so";
inline constexpr const char* kMediaModuleEntry = "grb_media_players_1";
using MediaModuleEntry = const MediaPlayers* (*)();

// Loads the module (once) from beside the program, or from the private library folder of an
// installed game; null when it cannot be found or loaded, with the reason in `whyNot`.
const MediaPlayers* LoadMediaPlayers(std::string* whyNot = nullptr);

}  // namespace grb
