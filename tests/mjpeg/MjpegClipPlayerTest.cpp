// The Motion-JPEG clip player: the first frame over the whole widget, the frames in turn at the
// clip's rate, round and round while the clip can be seen, and the clips it cannot open.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <sstream>

#include "Avi.h"
#include "ClipFiles.h"
#include "MediaFailure.h"
#include "MjpegClipPlayer.h"

namespace grb::test {
namespace {

using Frames = std::vector<std::vector<std::uint8_t>>;

// Frames are 32 by 24, but the widget is set to three times as wide and twice as high, so a frame
// covering it all must have been stretched rather than drawn at its own size.
constexpr int kWidth = 32;
constexpr int kHeight = 24;
constexpr int kFramesPerSecond = 20;
// 50 ms at 20 frames a second; the waits below are counted in multiples of this.
constexpr int kFrameMs = 1000 / kFramesPerSecond;

// By Distance, the closest two of these are 180 apart and each is at least 280 from black, well
// clear of the threshold of 30 that FrameShown uses.
const QColor kColours[] = {QColor(200, 40, 40), QColor(40, 180, 60), QColor(50, 70, 200),
                           QColor(220, 200, 40)};
// Negative, so FrameShown can return them alongside an index into kColours without clashing.
constexpr int kBlack = -1;
constexpr int kOther = -2;

// Sum of the absolute channel differences: 0 for equal colours, at most 765; e.g. (200,40,40)
// against black gives 280.
int Distance(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
}

std::vector<std::uint8_t> Solid(int colour) {
    return SolidJpeg(kColours[colour], kWidth, kHeight);
}

// Frame numbers as text for a failure message, e.g. {0, 2, 0} gives "0 2 0 ".
std::string Describe(const std::vector<int>& frames) {
    std::ostringstream text;
    for (const int frame : frames) {
        text << frame << " ";
    }
    return text.str();
}

// Handles events until `done` holds or the time is up; whether it held.
bool WaitFor(const std::function<bool()>& done, int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    // done is checked before any wait, so a condition that already holds returns true at once
    // without handling events.
    while (!done()) {
        if (timer.elapsed() > milliseconds) {
            return false;
        }
        // qWait handles events in 5 ms steps so the player's timers and painting run meanwhile;
        // the deadline can be overshot by about one step.
        QTest::qWait(5);
    }
    return true;
}

class MjpegClipPlayerTest : public testing::Test {
protected:
    // The player is a child of window, so it is seen only once a test shows window; each test
    // picks that moment.
    MjpegClipPlayerTest() { clip->setGeometry(0, 0, kWidth * 3, kHeight * 2); }

    std::filesystem::path WriteClip(const std::string& name, const Frames& frames) {
        return folder.Write(name, media::EncodeAvi({.width = kWidth,
                                                    .height = kHeight,
                                                    .framesPerSecond = kFramesPerSecond,
                                                    .jpegFrames = frames}));
    }

    // The four colours in turn.
    std::filesystem::path FourColours() {
        return WriteClip("colours.avi", {Solid(0), Solid(1), Solid(2), Solid(3)});
    }

    // Which of kColours fills the middle of the widget, else kBlack or kOther.
    int FrameShown() const {
        // grab() paints the widget into a pixmap, so this reads what the player drew even while
        // the window is hidden; only the centre pixel is looked at.
        const QColor shown =
            clip->grab().toImage().pixelColor(clip->width() / 2, clip->height() / 2);
        // Black is tried before the colours, and anything matching neither comes back as kOther.
        if (Distance(shown, Qt::black) < 30) {
            return kBlack;
        }
        for (int i = 0; i < static_cast<int>(std::size(kColours)); ++i) {
            if (Distance(shown, kColours[i]) < 30) {
                return i;
            }
        }
        return kOther;
    }

    // The frames shown from now on, each time the picture changes, until there are `count`.
    std::vector<int> FramesInTurn(std::size_t count) const {
        // The frame on show now is the first entry; after that, only changes are recorded, so a
        // frame that stays on screen counts once.
        std::vector<int> seen = {FrameShown()};
        WaitFor(
            [&] {
                const int frame = FrameShown();
                if (frame != seen.back()) {
                    seen.push_back(frame);
                }
                // Stops at exactly count; if the 3000 ms run out first, fewer frames come back and
                // the caller's comparison fails.
                return seen.size() == count;
            },
            3000);
        return seen;
    }

    ScratchFolder folder;
    QWidget window;
    ClipPlayer* clip = MakeMjpegClipPlayer(&window);
};

TEST_F(MjpegClipPlayerTest, ShowsTheFirstFrameOverTheWholeWidgetThenTheOthersRoundAndRound) {
    window.show();
    // With no clip opened, the widget is black.
    EXPECT_EQ(FrameShown(), kBlack) << "before a clip";
    clip->Open(FourColours());
    // The clock starts before Play, so the elapsed time checked below covers the four frames shown
    // in turn.
    QElapsedTimer clock;
    clock.start();
    clip->Play();

    QImage first;
    const std::vector<std::uint8_t> firstJpeg = Solid(0);
    // Solid(0) is decoded here, so the expected colour is the red that JPEG gives back, not the
    // colour that was encoded.
    ASSERT_TRUE(first.loadFromData(firstJpeg.data(), static_cast<int>(firstJpeg.size()), "JPG"));
    const QColor decoded = first.pixelColor(kWidth / 2, kHeight / 2);
    const QImage shown = clip->grab().toImage();
    // Two opposite corners and the centre: a frame drawn at its own 32 by 24 size would leave the
    // far corner of the 96 by 48 widget uncovered.
    for (QPoint at : {QPoint(0, 0), QPoint(shown.width() - 1, shown.height() - 1),
                      QPoint(shown.width() / 2, shown.height() / 2)}) {
        EXPECT_LE(Distance(shown.pixelColor(at), decoded), 6)
            << at.x() << "," << at.y() << " " << shown.pixelColor(at).name().toStdString()
            << " for " << decoded.name().toStdString();
    }

    // The five frames seen from just after Play must run 0 to 3 and then come back to 0.
    const std::vector<int> seen = FramesInTurn(5);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 0})) << Describe(seen);
    // Each of the four frames stays for its 50 ms before the first comes round again.
    EXPECT_GE(clock.elapsed(), 4 * kFrameMs * 9 / 10);
}

// A clip nobody can see is not decoded: it waits while its window is hidden, and plays on from
// where it was once shown.
TEST_F(MjpegClipPlayerTest, PlaysOnlyWhileItCanBeSeen) {
    clip->Open(FourColours());
    clip->Play();
    // WaitFor timing out here means the frame stayed at 0 for six frame times, 300 ms, although
    // Play was called.
    EXPECT_FALSE(WaitFor([&] { return FrameShown() != 0; }, 6 * kFrameMs))
        << "played before its window showed";

    window.show();
    EXPECT_TRUE(WaitFor([&] { return FrameShown() == 1; }, 2000)) << "never moved on";
    window.hide();
    // still is whichever frame the hide caught; the wait above already saw frame 1 on screen.
    const int still = FrameShown();
    EXPECT_FALSE(WaitFor([&] { return FrameShown() != still; }, 6 * kFrameMs))
        << "played on while hidden";

    window.show();
    // The modulo wraps around: hidden on frame 3, the clip must go on to frame 0.
    EXPECT_TRUE(WaitFor([&] { return FrameShown() == (still + 1) % 4; }, 2000))
        << "did not play on from " << still;
}

TEST_F(MjpegClipPlayerTest, ABrokenFrameLeavesTheOneBeforeItOnTheScreen) {
    window.show();
    // Bytes no JPEG decoder accepts, placed as the middle frame of three.
    const std::string notAPicture = "these bytes are no picture";
    clip->Open(WriteClip(
        "broken.avi",
        {Solid(0), std::vector<std::uint8_t>(notAPicture.begin(), notAPicture.end()), Solid(2)}));
    clip->Play();
    const std::vector<int> seen = FramesInTurn(4);
    // The broken frame's turn leaves frame 0 on screen, so the only changes recorded are 0 to 2
    // and back: 0, 2, 0, 2.
    EXPECT_EQ(seen, (std::vector<int>{0, 2, 0, 2})) << Describe(seen);
}

TEST_F(MjpegClipPlayerTest, AnotherClipShowsItsFirstFrameAndWaitsToBePlayed) {
    window.show();
    clip->Open(FourColours());
    clip->Play();
    // The first clip must be playing, on its second frame, before it is replaced.
    ASSERT_TRUE(WaitFor([&] { return FrameShown() == 1; }, 2000));
    clip->Open(WriteClip("other.avi", {Solid(3), Solid(2)}));
    // Checked straight after Open with no wait: Open itself shows the new clip's first frame.
    EXPECT_EQ(FrameShown(), 3);
    // No change for four frame times shows that the new clip does not play, although the old one
    // was playing.
    EXPECT_FALSE(WaitFor([&] { return FrameShown() != 3; }, 4 * kFrameMs)) << "played before Play";
    clip->Play();
    EXPECT_TRUE(WaitFor([&] { return FrameShown() == 2; }, 2000));
}

// A clip that fails to open stops the one before it and leaves the widget black.
TEST_F(MjpegClipPlayerTest, ClipsItCannotOpenSayWhyAndShowNothing) {
    window.show();
    // Failure texts name a file by its folder's name and its own, e.g. "<folder>/missing.avi".
    const std::string in = folder.Name() + "/";
    std::vector<std::uint8_t> cut = media::EncodeAvi({.width = kWidth,
                                                      .height = kHeight,
                                                      .framesPerSecond = 10,
                                                      .jpegFrames = {Solid(0), Solid(1)}});
    // Dropping the last 30 bytes cuts into the end of the clip, so the file is no longer whole.
    cut.resize(cut.size() - 30);
    const std::string notAPicture = "these bytes are no picture";
    // A folder with a clip's name, used for the access failure.
    std::filesystem::create_directories(folder.Path("folder.avi"));
    struct Case {
        std::filesystem::path file;
        int code;
        std::string text;
    };
    // Each case pairs a file with the error code and the exact message its failure must carry.
    const Case cases[] = {
        {folder.Path("missing.avi"), kErrorFileNotFound, "Файл не найден: " + in + "missing.avi"},
        {folder.Path("folder.avi"), kErrorFileAccess, "Нет доступа к файлу " + in + "folder.avi"},
        {folder.Write("cut.avi", cut), kErrorBadFileFormat,
         "Не удалось открыть видеоролик " + in + "cut.avi: файл повреждён или обрезан"},
        {WriteClip("first-broken.avi",
                   {std::vector<std::uint8_t>(notAPicture.begin(), notAPicture.end()), Solid(1)}),
         kErrorBadFileFormat,
         "Не удалось открыть видеоролик " + in + "first-broken.avi: ошибка декодера"},
    };
    // Each case first plays the four-colour clip, so the checks after it also show that the failed
    // Open stopped that clip.
    for (const Case& test : cases) {
        clip->Open(FourColours());
        clip->Play();
        try {
            clip->Open(test.file);
            // Reached only if Open returned without throwing.
            ADD_FAILURE() << test.file << " opened";
        } catch (const MediaFailure& failure) {
            EXPECT_EQ(failure.code(), test.code) << test.file;
            EXPECT_EQ(failure.what(), test.text) << test.file;
        }
        // Black at once and still black after three frame times: the earlier clip neither stays on
        // screen nor plays on.
        EXPECT_EQ(FrameShown(), kBlack) << test.file;
        EXPECT_FALSE(WaitFor([&] { return FrameShown() != kBlack; }, 3 * kFrameMs))
            << test.file << ": the clip before it played on";
    }
}

}  // namespace
}  // namespace grb::test
