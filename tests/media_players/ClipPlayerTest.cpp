// The clip player: an AVI decoded and played in a loop, and the files it cannot open.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QTest>
#include <cstdlib>
#include <functional>
#include <memory>

#include "ClipPlayer.h"
#include "MediaFailure.h"
#include "MediaTestFiles.h"

namespace grb::test {
namespace {

constexpr int kWidth = 65;
constexpr int kHeight = 161;
constexpr int kFramesPerSecond = 10;
constexpr int kFrames = 8;

// Each frame a colour of its own.
QColor FrameColour(int index) {
    return QColor::fromHsv(index * 360 / kFrames, 200, 220);
}

bool IsFrameColour(QColor colour) {
    for (int i = 0; i < kFrames; ++i) {
        const QColor frame = FrameColour(i);
        if (std::abs(frame.red() - colour.red()) + std::abs(frame.green() - colour.green()) +
                std::abs(frame.blue() - colour.blue()) <
            30) {
            return true;
        }
    }
    return false;
}

std::vector<std::uint8_t> JpegFrame(int index) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(FrameColour(index));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "JPG"));
    return std::vector<std::uint8_t>(jpeg.begin(), jpeg.end());
}

// A Motion-JPEG AVI of kFrames frames, with its index.
std::vector<std::uint8_t> MotionJpegAvi() {
    std::vector<std::vector<std::uint8_t>> frames;
    std::size_t largest = 0;
    for (int i = 0; i < kFrames; ++i) {
        frames.push_back(JpegFrame(i));
        largest = std::max(largest, frames.back().size());
    }
    const auto bufferSize = static_cast<std::uint32_t>(largest + 8);
    Bytes mainHeader;
    mainHeader.U32(1000000 / kFramesPerSecond)
        .U32(bufferSize * kFramesPerSecond)
        .U32(0)
        .U32(0x10)  // has an index
        .U32(kFrames)
        .U32(0)
        .U32(1)
        .U32(bufferSize)
        .U32(kWidth)
        .U32(kHeight)
        .U32(0)
        .U32(0)
        .U32(0)
        .U32(0);
    Bytes streamHeader;
    streamHeader.Tag("vids")
        .Tag("MJPG")
        .U32(0)
        .U16(0)
        .U16(0)
        .U32(0)
        .U32(1)
        .U32(kFramesPerSecond)
        .U32(0)
        .U32(kFrames)
        .U32(bufferSize)
        .U32(0xFFFFFFFF)
        .U32(0)
        .U16(0)
        .U16(0)
        .U16(kWidth)
        .U16(kHeight);
    Bytes bitmapInfo;
    bitmapInfo.U32(40)
        .U32(kWidth)
        .U32(kHeight)
        .U16(1)
        .U16(24)
        .Tag("MJPG")
        .U32(kWidth * kHeight * 3)
        .U32(0)
        .U32(0)
        .U32(0)
        .U32(0);
    Bytes streamList;
    streamList.Tag("strl").Chunk("strh", streamHeader).Chunk("strf", bitmapInfo);
    Bytes headerList;
    headerList.Tag("hdrl").Chunk("avih", mainHeader).Chunk("LIST", streamList);

    Bytes movie;
    Bytes index;
    movie.Tag("movi");
    for (const auto& frame : frames) {
        // Offsets count from the "movi" tag.
        index.Tag("00dc")
            .U32(0x10)
            .U32(static_cast<std::uint32_t>(movie.size()))
            .U32(static_cast<std::uint32_t>(frame.size()));
        movie.Chunk("00dc", Bytes().Append(frame));
    }
    Bytes body;
    body.Tag("AVI ").Chunk("LIST", headerList).Chunk("LIST", movie).Chunk("idx1", index);
    return Bytes().Chunk("RIFF", body).bytes();
}

// Handles events until `done` holds or the time is up; whether it held.
bool WaitFor(const std::function<bool()>& done, int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > milliseconds) {
            return false;
        }
        QTest::qWait(20);
    }
    return true;
}

class ClipPlayerTest : public testing::Test {
protected:
    ScratchFolder folder;
    QWidget window;
    ClipPlayer* clip = MakeClipPlayer(&window);
    QMediaPlayer* media = clip->findChild<QMediaPlayer*>();
    std::string folderName = folder.Path("x").parent_path().filename().string();
};

TEST_F(ClipPlayerTest, PlaysAMotionJpegAviOverAndOverFillingTheWidget) {
    ASSERT_NE(media, nullptr);
    clip->setGeometry(0, 0, kWidth * 3, kHeight * 2);
    window.show();
    EXPECT_EQ(clip->grab().toImage().pixelColor(10, 10), QColor(Qt::black)) << "before playing";
    clip->Open(folder.Write("logo.avi", MotionJpegAvi()));
    EXPECT_EQ(media->mediaStatus(), QMediaPlayer::LoadedMedia);
    EXPECT_EQ(media->metaData().value(QMediaMetaData::Resolution).toSize(), QSize(kWidth, kHeight));
    clip->Play();
    EXPECT_TRUE(WaitFor([&] { return media->position() > 0; }, 3000)) << "never moved";
    EXPECT_EQ(media->playbackState(), QMediaPlayer::PlayingState);
    // The clip lasts 0.8 s: its position goes back to the start as it repeats.
    qint64 furthest = 0;
    EXPECT_TRUE(WaitFor(
        [&] {
            const qint64 position = media->position();
            furthest = std::max(furthest, position);
            return position < furthest - 200;
        },
        4000))
        << "never repeated, furthest " << furthest;
    EXPECT_EQ(media->playbackState(), QMediaPlayer::PlayingState);
    // A frame covers the widget, corners and all.
    const QImage shown = clip->grab().toImage();
    for (QPoint at : {QPoint(0, 0), QPoint(shown.width() - 1, shown.height() - 1),
                      QPoint(shown.width() / 2, shown.height() / 2)}) {
        EXPECT_TRUE(IsFrameColour(shown.pixelColor(at)))
            << at.x() << "," << at.y() << " " << shown.pixelColor(at).name().toStdString();
    }
}

// A clip nobody can see is not decoded, even when its window goes just as the clip ends; shown
// again, it plays on.
TEST_F(ClipPlayerTest, AHiddenClipStaysStillUntilShownAgain) {
    ASSERT_NE(media, nullptr);
    window.show();
    clip->Open(folder.Write("logo.avi", MotionJpegAvi()));
    clip->Play();
    bool hidden = false;
    QObject::connect(media, &QMediaPlayer::mediaStatusChanged, &window,
                     [&](QMediaPlayer::MediaStatus status) {
                         if (status == QMediaPlayer::EndOfMedia && !hidden) {
                             hidden = true;
                             window.hide();
                         }
                     });
    ASSERT_TRUE(WaitFor([&] { return hidden; }, 4000)) << "never reached its end";
    // Two lengths of the clip: a clip that started again would be playing by now.
    QTest::qWait(1600);
    EXPECT_NE(media->playbackState(), QMediaPlayer::PlayingState);
    window.show();
    EXPECT_TRUE(
        WaitFor([&] { return media->playbackState() == QMediaPlayer::PlayingState; }, 3000));
}

// A game in ~/Игры/my games plays its clip all the same.
TEST_F(ClipPlayerTest, AClipInAFolderNamedInRussianWithASpaceOpens) {
    std::filesystem::create_directories(folder.Path("Мои игры"));
    clip->Open(folder.Write("Мои игры/логотип.avi", MotionJpegAvi()));
    EXPECT_EQ(media->mediaStatus(), QMediaPlayer::LoadedMedia);
    clip->Play();
    EXPECT_TRUE(WaitFor([&] { return media->position() > 0; }, 3000)) << "never moved";
}

TEST_F(ClipPlayerTest, AMissingFileIsNotFound) {
    try {
        clip->Open(folder.Path("logo.avi"));
        ADD_FAILURE() << "opened";
    } catch (const MediaFailure& failure) {
        EXPECT_EQ(failure.code(), kErrorFileNotFound);
        EXPECT_EQ(failure.what(), "Файл не найден: " + folderName + "/logo.avi");
    }
}

TEST_F(ClipPlayerTest, AFileThatIsNoClipFailsInTime) {
    std::vector<std::uint8_t> cut = MotionJpegAvi();
    cut.resize(200);
    const std::filesystem::path files[] = {
        folder.Write("garbage.avi", "these bytes are no video, whatever the name says"),
        folder.Write("empty.avi", ""),
        folder.Write("cut.avi", cut),
    };
    for (const auto& file : files) {
        QElapsedTimer timer;
        timer.start();
        try {
            clip->Open(file);
            ADD_FAILURE() << file << " opened";
        } catch (const MediaFailure& failure) {
            EXPECT_EQ(failure.code(), kErrorBadFileFormat) << file;
            const std::string opening =
                "Не удалось открыть видеоролик " + folderName + "/" + file.filename().string();
            EXPECT_EQ(std::string(failure.what()).substr(0, opening.size()), opening);
        }
        EXPECT_LT(timer.elapsed(), 7000) << file;
    }
    // The player is not the worse for it.
    clip->Open(folder.Write("logo.avi", MotionJpegAvi()));
    EXPECT_EQ(media->mediaStatus(), QMediaPlayer::LoadedMedia);
}

}  // namespace
}  // namespace grb::test
