// The media backend of Qt Multimedia that the sound and clip players run on.
#include "QtMediaBackend.h"

#include <QByteArray>
#include <QtGlobal>

namespace grb {

void UseFfmpegMediaBackend() {
    qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

}  // namespace grb
