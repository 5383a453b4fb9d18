// The media players' module: hands the program its sound, music and clip players.
#include "MediaModule.h"
#include "Gamepad.h"

#include <QWidget>
#include <QtGlobal>

#include "ClipPlayer.h"
#include "MusicPlayer.h"
#include "QtMediaBackend.h"
#include "SoundPlayer.h"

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

extern "C" __attribute__((visibility("default"))) const grb::MediaPlayers* grb_media_players_2() {
    // The sound server's client library writes its own notes to the terminal, among them
    // "Failed to load cookie file" for each connection from a home it cannot write: they go to
    // the system log instead, unless the player chose where they go.
    if (!qEnvironmentVariableIsSet("PULSE_LOG_SYSLOG") &&
        !qEnvironmentVariableIsSet("PULSE_LOG_JOURNAL") &&
        !qEnvironmentVariableIsSet("PULSE_LOG_FILE")) {
        qputenv("PULSE_LOG_SYSLOG", "1");
    }
    grb::UseFfmpegMediaBackend();
    static const grb::MediaPlayers players{&NewSoundPlayer, &NewMusicPlayer, &NewClipPlayer,
                                           &grb::OpenGamepad};
    return &players;
}
