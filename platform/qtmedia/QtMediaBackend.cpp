// The media backend of Qt Multimedia that the sound and clip players run on.
#include "QtMediaBackend.h"

#include <QByteArray>
#include <QtGlobal>

#include "MediaLog.h"

namespace grb {

void UseFfmpegMediaBackend() {
    qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    QuietMediaLibraries();
}

}  // namespace grb
