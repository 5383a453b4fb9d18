// MjpegClipPlayer: the logo clip played without Qt Multimedia, its JPEG frames decoded by Qt's
// own image reader.
#pragma once

#include <QWidget>

#include "ClipPlayer.h"

namespace grb {

// A clip player for Motion-JPEG AVI clips. Where Qt has no JPEG reader (its imageformats
// plugin is missing), opening a clip fails, naming why.
ClipPlayer* MakeMjpegClipPlayer(QWidget* parent);

}  // namespace grb
