// The media players' module: hands the program its sound, music and clip players.
#include "MediaModule.h"
#include "Gamepad.h"

#include <QWidget>

#include "ClipPlayer.h"
#include "MjpegClipPlayer.h"
#include "MusicPlayer.h"
#include "SoundPlayer.h"

namespace grb {

// The clip's frames are JPEG pictures, which Qt reads itself.
ClipPlayer* MakeClipPlayer(QWidget* parent) {
    return MakeMjpegClipPlayer(parent);
}

}  // namespace grb

namespace {

std::unique_ptr<grb::SoundPlayer> NewSoundPlayer() {
    return grb::MakeSoundPlayer();
}
std::unique_ptr<grb::MusicPlayer> NewMusicPlayer() {
    return grb::MakeMusicPlayer();
}
grb::ClipPlayer* NewClipPlayer(QWidget* parent) {
    return grb::MakeClipPlayer(parent);
}

}  // namespace

extern "C" __declspec(dllexport) const grb::MediaPlayers* grb_media_players_2() {
    static const grb::MediaPlayers players{&NewSoundPlayer, &NewMusicPlayer, &NewClipPlayer,
                                           &grb::OpenGamepad};
    return &players;
}
