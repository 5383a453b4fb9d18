// ClipFrames: a decoded video frame turned into a picture to paint.
#include "ClipFrames.h"

#include <QVideoFrameFormat>
#include <algorithm>

namespace grb {

namespace {

// One mapped plane, read with every index kept inside it whatever its padding.
class Plane {
public:
    Plane(const QVideoFrame& frame, int plane)
        : bits_(frame.bits(plane)),
          bytesPerLine_(std::max(1, frame.bytesPerLine(plane))),
          rows_(frame.mappedBytes(plane) / bytesPerLine_) {}

    bool Empty() const { return bits_ == nullptr || rows_ <= 0; }

    int At(int row, int column) const {
        row = std::clamp(row, 0, rows_ - 1);
        column = std::clamp(column, 0, bytesPerLine_ - 1);
        return bits_[static_cast<qsizetype>(row) * bytesPerLine_ + column];
    }

private:
    const uchar* bits_;
    int bytesPerLine_;
    int rows_;
};

// Where a pixel's Y, U and V bytes are: in which plane, at which row and column.
struct YuvLayout {
    int uPlane, vPlane;    // 0 for packed formats
    int chromaShiftX;      // log2 of the horizontal chroma subsampling
    int chromaShiftY;      // log2 of the vertical one
    int chromaStep;        // bytes from one chroma sample to the next in its row
    int uOffset, vOffset;  // of the first chroma sample in its row
    int lumaStep;          // bytes from one Y to the next
    int lumaOffset;        // of the first Y
};

bool LayoutOf(QVideoFrameFormat::PixelFormat format, YuvLayout& layout) {
    switch (format) {
        case QVideoFrameFormat::Format_YUV420P:
            layout = {1, 2, 1, 1, 1, 0, 0, 1, 0};
            return true;
        case QVideoFrameFormat::Format_YV12:
            layout = {2, 1, 1, 1, 1, 0, 0, 1, 0};
            return true;
        case QVideoFrameFormat::Format_YUV422P:
            layout = {1, 2, 1, 0, 1, 0, 0, 1, 0};
            return true;
        case QVideoFrameFormat::Format_NV12:
            layout = {1, 1, 1, 1, 2, 0, 1, 1, 0};
            return true;
        case QVideoFrameFormat::Format_NV21:
            layout = {1, 1, 1, 1, 2, 1, 0, 1, 0};
            return true;
        case QVideoFrameFormat::Format_YUYV:
            layout = {0, 0, 1, 0, 4, 1, 3, 2, 0};
            return true;
        case QVideoFrameFormat::Format_UYVY:
            layout = {0, 0, 1, 0, 4, 0, 2, 2, 1};
            return true;
        default:
            return false;
    }
}

// YUV to RGB for the frame's colour space and range.
class YuvToRgb {
public:
    explicit YuvToRgb(const QVideoFrameFormat& format) {
        const bool hd = format.colorSpace() == QVideoFrameFormat::ColorSpace_BT709;
        const double kr = hd ? 0.2126 : 0.299;
        const double kb = hd ? 0.0722 : 0.114;
        const double kg = 1.0 - kr - kb;
        full_ = format.colorRange() == QVideoFrameFormat::ColorRange_Full;
        const double chroma = full_ ? 1.0 : 255.0 / 224.0;
        luma_ = full_ ? 1.0 : 255.0 / 219.0;
        rv_ = 2.0 * (1.0 - kr) * chroma;
        gu_ = -2.0 * kb * (1.0 - kb) / kg * chroma;
        gv_ = -2.0 * kr * (1.0 - kr) / kg * chroma;
        bu_ = 2.0 * (1.0 - kb) * chroma;
    }

    QRgb operator()(int y, int u, int v) const {
        const double l = (y - (full_ ? 0 : 16)) * luma_;
        const double cb = u - 128;
        const double cr = v - 128;
        return qRgb(Channel(l + rv_ * cr), Channel(l + gu_ * cb + gv_ * cr), Channel(l + bu_ * cb));
    }

private:
    static int Channel(double value) { return std::clamp(static_cast<int>(value + 0.5), 0, 255); }

    bool full_;
    double luma_, rv_, gu_, gv_, bu_;
};

QImage FromYuv(const QVideoFrame& frame, const YuvLayout& layout) {
    const Plane luma(frame, 0);
    const Plane u(frame, layout.uPlane);
    const Plane v(frame, layout.vPlane);
    if (luma.Empty() || u.Empty() || v.Empty()) {
        return {};
    }
    const YuvToRgb toRgb(frame.surfaceFormat());
    QImage image(frame.width(), frame.height(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const int chromaRow = y >> layout.chromaShiftY;
        for (int x = 0; x < image.width(); ++x) {
            const int chroma = (x >> layout.chromaShiftX) * layout.chromaStep;
            line[x] = toRgb(luma.At(y, layout.lumaOffset + x * layout.lumaStep),
                            u.At(chromaRow, chroma + layout.uOffset),
                            v.At(chromaRow, chroma + layout.vOffset));
        }
    }
    return image;
}

}  // namespace

QImage ClipFrameImage(const QVideoFrame& frame) {
    if (!frame.isValid() || frame.width() <= 0 || frame.height() <= 0) {
        return {};
    }
    QVideoFrame mapped(frame);
    if (!mapped.map(QVideoFrame::ReadOnly)) {
        return {};
    }
    QImage image;
    YuvLayout layout{};
    if (LayoutOf(mapped.pixelFormat(), layout)) {
        image = FromYuv(mapped, layout);
    } else if (const QImage::Format rgb =
                   QVideoFrameFormat::imageFormatFromPixelFormat(mapped.pixelFormat());
               rgb != QImage::Format_Invalid && mapped.bits(0) != nullptr &&
               mapped.mappedBytes(0) >= qsizetype{mapped.bytesPerLine(0)} * mapped.height()) {
        // Packed RGB is only copied out of the decoder's memory.
        image = QImage(mapped.bits(0), mapped.width(), mapped.height(), mapped.bytesPerLine(0), rgb)
                    .convertToFormat(QImage::Format_RGB32);
    }
    mapped.unmap();
    return image;
}

}  // namespace grb
