// ClipFrames: a decoded video frame turned into a picture to paint.
#pragma once

#include <QImage>
#include <QVideoFrame>

namespace grb {

// The frame as an RGB32 image, or a null image for a pixel format it does not know. Converts
// the planar and packed YUV formats itself: Qt's own conversion, where no graphics API is at
// hand, writes past the end of the image for frames of odd width.
QImage ClipFrameImage(const QVideoFrame& frame);

}  // namespace grb
