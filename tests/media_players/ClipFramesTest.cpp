// Decoded frames to pictures: every YUV layout the decoder hands over, at an odd size.
#include <gtest/gtest.h>

#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <cstdlib>
#include <vector>

#include "ClipFrames.h"

namespace grb::test {
namespace {

using Pattern = std::vector<uchar>;

// A frame of the logo's odd size whose planes repeat the given byte patterns, top half and
// bottom half.
QVideoFrame MakeFrame(QVideoFrameFormat::PixelFormat pixelFormat,
                      QVideoFrameFormat::ColorRange range, QVideoFrameFormat::ColorSpace space,
                      const std::vector<Pattern>& top, const std::vector<Pattern>& bottom) {
    QVideoFrameFormat format(QSize(65, 161), pixelFormat);
    format.setColorRange(range);
    format.setColorSpace(space);
    QVideoFrame frame(format);
    EXPECT_TRUE(frame.map(QVideoFrame::WriteOnly));
    EXPECT_EQ(frame.planeCount(), static_cast<int>(top.size()));
    for (int plane = 0; plane < frame.planeCount(); ++plane) {
        const int rows = static_cast<int>(frame.mappedBytes(plane) / frame.bytesPerLine(plane));
        for (int row = 0; row < rows; ++row) {
            const Pattern& pattern = (row < rows / 2 ? top : bottom)[plane];
            uchar* line = frame.bits(plane) + row * frame.bytesPerLine(plane);
            for (int i = 0; i < frame.bytesPerLine(plane); ++i) {
                line[i] = pattern[i % pattern.size()];
            }
        }
    }
    frame.unmap();
    return frame;
}

bool Near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
           std::abs(a.blue() - b.blue()) <= 3;
}

TEST(ClipFrameImage, ConvertsEachLayoutColourSpaceAndRange) {
    using F = QVideoFrameFormat;
    const QColor red(255, 0, 0);
    const QColor blue(0, 0, 255);
    const QColor grey(128, 128, 128);
    // Pure red over pure blue in each encoding.
    const struct {
        const char* name;
        F::PixelFormat format;
        F::ColorRange range;
        F::ColorSpace space;
        std::vector<Pattern> top, bottom;
        QColor topColour, bottomColour;
    } cases[] = {
        {"YUV420P",
         F::Format_YUV420P,
         F::ColorRange_Video,
         F::ColorSpace_BT601,
         {{81}, {90}, {240}},
         {{41}, {240}, {110}},
         red,
         blue},
        {"YUV420P full range",
         F::Format_YUV420P,
         F::ColorRange_Full,
         F::ColorSpace_BT601,
         {{76}, {85}, {255}},
         {{29}, {255}, {107}},
         red,
         blue},
        {"YUV420P BT.709",
         F::Format_YUV420P,
         F::ColorRange_Video,
         F::ColorSpace_BT709,
         {{63}, {102}, {240}},
         {{32}, {240}, {118}},
         red,
         blue},
        {"YV12",
         F::Format_YV12,
         F::ColorRange_Video,
         F::ColorSpace_BT601,
         {{81}, {240}, {90}},
         {{41}, {110}, {240}},
         red,
         blue},
        {"YUV422P",
         F::Format_YUV422P,
         F::ColorRange_Video,
         F::ColorSpace_BT601,
         {{81}, {90}, {240}},
         {{41}, {240}, {110}},
         red,
         blue},
        {"NV12",
         F::Format_NV12,
         F::ColorRange_Video,
         F::ColorSpace_BT601,
         {{81}, {90, 240}},
         {{41}, {240, 110}},
         red,
         blue},
        {"NV21",
         F::Format_NV21,
         F::ColorRange_Video,
         F::ColorSpace_BT601,
         {{81}, {240, 90}},
         {{41}, {110, 240}},
         red,
         blue},
        {"YUYV",
         F::Format_YUYV,
         F::ColorRange_Video,
         F::ColorSpace_BT601,
         {{81, 90, 81, 240}},
         {{41, 240, 41, 110}},
         red,
         blue},
        {"UYVY",
         F::Format_UYVY,
         F::ColorRange_Video,
         F::ColorSpace_BT601,
         {{90, 81, 240, 81}},
         {{240, 41, 110, 41}},
         red,
         blue},
        {"grey",
         F::Format_YUV420P,
         F::ColorRange_Full,
         F::ColorSpace_BT601,
         {{128}, {128}, {128}},
         {{128}, {128}, {128}},
         grey,
         grey},
        {"BGRA",
         F::Format_BGRA8888,
         F::ColorRange_Full,
         F::ColorSpace_BT601,
         {{0, 0, 255, 255}},
         {{255, 0, 0, 255}},
         red,
         blue},
        {"RGBA",
         F::Format_RGBA8888,
         F::ColorRange_Full,
         F::ColorSpace_BT601,
         {{255, 0, 0, 255}},
         {{0, 0, 255, 255}},
         red,
         blue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = ClipFrameImage(MakeFrame(c.format, c.range, c.space, c.top, c.bottom));
        ASSERT_EQ(image.size(), QSize(65, 161));
        for (QPoint at : {QPoint(0, 0), QPoint(64, 0), QPoint(33, 40)}) {
            EXPECT_TRUE(Near(image.pixelColor(at), c.topColour))
                << at.x() << "," << at.y() << " " << image.pixelColor(at).name().toStdString();
        }
        for (QPoint at : {QPoint(0, 160), QPoint(64, 160), QPoint(33, 120)}) {
            EXPECT_TRUE(Near(image.pixelColor(at), c.bottomColour))
                << at.x() << "," << at.y() << " " << image.pixelColor(at).name().toStdString();
        }
    }
}

TEST(ClipFrameImage, GivesNothingForAnEmptyFrameOrAnUnknownFormat) {
    EXPECT_TRUE(ClipFrameImage(QVideoFrame()).isNull());
    QVideoFrame p010(QVideoFrameFormat(QSize(64, 64), QVideoFrameFormat::Format_P010));
    EXPECT_TRUE(ClipFrameImage(p010).isNull());
}

}  // namespace
}  // namespace grb::test
