// What the media libraries say on the terminal: the game's real media errors, not their routine.
#pragma once

namespace grb {

// Sorts the media libraries' messages into logging categories by what they are about, and turns
// off the routine ones by default:
//   grb.media.ffmpeg          FFmpeg on the game's files: a damaged clip's decoding errors (on)
//   grb.media.ffmpeg.hwaccel  FFmpeg trying the machine's hardware decoders, which the game
//                             never needs: Qt Multimedia tries them for every clip (off)
//   grb.media.soundserver     Qt Multimedia finding no PulseAudio server; the game's sounds
//                             then stay silent and its music goes to the card (off)
// and Qt Multimedia's uncategorised debug output (the rule default.debug=false). FFmpeg then
// logs errors only, unless the rules ask for more of it; the VA-API library too, unless
// LIBVA_MESSAGING_LEVEL says otherwise. The rules of QT_LOGGING_RULES (or QT_LOGGING_CONF) win
// over these. Takes effect for what follows: called before Qt Multimedia's first use; again is
// harmless.
void QuietMediaLibraries();

}  // namespace grb
