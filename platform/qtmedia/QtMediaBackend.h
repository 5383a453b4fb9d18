// The media backend of Qt Multimedia that the sound and clip players run on.
#pragma once

namespace grb {

// Qt's FFmpeg media backend decodes the clip here, whatever the environment asks for: the
// GStreamer one of Qt 6.4 may lack the codecs, and where one of GStreamer's own elements is
// missing it crashes as the first media player is made. Takes effect only before Qt
// Multimedia's first use: the media module calls it as it hands out its players. Quiets the
// media libraries' routine messages on the terminal too (MediaLog.h).
void UseFfmpegMediaBackend();

}  // namespace grb
