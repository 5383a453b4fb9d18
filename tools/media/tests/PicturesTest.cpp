// Tests of the still pictures: sizes, formats, transparency and backgrounds.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include "MediaReading.h"

namespace grb::media {
namespace {

QImage Load(const char* file, const char* format) {
    const testing::Bytes bytes = testing::ReadBytes(testing::GeneratedFolder() / file);
    QImage image;
    EXPECT_TRUE(image.loadFromData(bytes.data(), static_cast<int>(bytes.size()), format)) << file;
    return image;
}

// Share of pixels that are not (nearly) the given colour.
double CoveredShare(const QImage& image, QRgb background) {
    int covered = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qRed(background)) + std::abs(qGreen(p) - qGreen(background)) +
                    std::abs(qBlue(p) - qBlue(background)) >
                60) {
                ++covered;
            }
        }
    }
    return static_cast<double>(covered) / (image.width() * image.height());
}

TEST(Pictures, FilesHaveTheirFormatsAndSizes) {
    const struct {
        const char* file;
        const char* format;
        QSize size;
    } cases[] = {
        {"Orva1.jpg", "JPEG", {500, 361}},
        {"Orva2.jpg", "JPEG", {500, 361}},
        {"VelgaNorKLogo.png", "PNG", {100, 100}},
        {"Grubbleton.png", "PNG", {64, 64}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Load(c.file, c.format).size(), c.size) << c.file;
    }
}

TEST(Pictures, ScreenshotsShowTwoDifferentBusyScreens) {
    const QImage first = Load("Orva1.jpg", "JPEG");
    const QImage second = Load("Orva2.jpg", "JPEG");
    ASSERT_EQ(first.size(), second.size());
    // The active title bar is blue.
    for (const QImage* shot : {&first, &second}) {
        const QRgb title = shot->pixel(300, 5);
        EXPECT_LT(qRed(title), 60);
        EXPECT_GT(qBlue(title), 90);
    }
    // Below the bars, the two windows show different things.
    int differing = 0;
    for (int y = 70; y < 330; ++y) {
        for (int x = 0; x < 500; ++x) {
            differing += qGray(first.pixel(x, y)) / 32 != qGray(second.pixel(x, y)) / 32;
        }
    }
    EXPECT_GT(differing, 500 * 260 / 10);
}

TEST(Pictures, MakerLogoIsDrawnOnBlack) {
    const QImage logo = Load("VelgaNorKLogo.png", "PNG");
    for (QPoint corner : {QPoint(0, 0), QPoint(99, 0), QPoint(0, 99), QPoint(99, 99)}) {
        EXPECT_EQ(logo.pixel(corner) & 0xFFFFFF, 0u);
    }
    const double share = CoveredShare(logo, qRgb(0, 0, 0));
    EXPECT_GT(share, 0.15);
    EXPECT_LT(share, 0.8);
    // The name fills the lower part.
    EXPECT_GT(CoveredShare(logo.copy(0, 80, 100, 20), qRgb(0, 0, 0)), 0.1);
}

TEST(Pictures, IconHasATransparentBackgroundAndAnOpaqueMiddle) {
    const QImage icon = Load("Grubbleton.png", "PNG");
    ASSERT_TRUE(icon.hasAlphaChannel());
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(icon.pixel(63, 0)), 0) << "above the ladder";
    EXPECT_EQ(qAlpha(icon.pixel(0, 30)), 0);
    EXPECT_EQ(qAlpha(icon.pixel(25, 26)), 255) << "the apple";
    EXPECT_EQ(qAlpha(icon.pixel(20, 50)), 255) << "the bricks";
}

}  // namespace
}  // namespace grb::media
