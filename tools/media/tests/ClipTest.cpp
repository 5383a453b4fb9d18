// Tests of the AVI writer and of the animated logo clip.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <map>

#include "Avi.h"
#include "Clip.h"
#include "MediaReading.h"
#include "MediaSet.h"
#include "PictureSet.h"

namespace grb::media {
namespace {

using testing::Bytes;
using testing::Le16;
using testing::Le32;
using testing::RiffChunk;
using testing::Tag;

struct AviLayout {
    std::uint32_t microsecondsPerFrame = 0;
    std::uint32_t totalFrames = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::string streamType;
    std::string handler;
    std::uint32_t scale = 0;
    std::uint32_t rate = 0;
    std::uint32_t length = 0;
    std::uint32_t bitmapWidth = 0;
    std::uint32_t bitmapHeight = 0;
    std::string compression;
    std::vector<Bytes> frames;  // the '00dc' chunks of 'movi', in order
    int indexMismatches = 0;    // index entries that do not point at their frame
};

// Reads the headers, frames and index, following every 'idx1' offset back into 'movi'.
AviLayout ReadAvi(const Bytes& bytes) {
    const RiffChunk riff = testing::ParseRiff(bytes);
    EXPECT_EQ(riff.listType, "AVI ");
    const RiffChunk* hdrl = riff.Find("hdrl");
    const RiffChunk* movi = riff.Find("movi");
    const RiffChunk* idx1 = riff.Find("idx1");
    if (hdrl == nullptr || movi == nullptr || idx1 == nullptr) {
        ADD_FAILURE() << "hdrl, movi or idx1 missing";
        return {};
    }
    const RiffChunk* avih = hdrl->Find("avih");
    const RiffChunk* strl = hdrl->Find("strl");
    const RiffChunk* strh = strl != nullptr ? strl->Find("strh") : nullptr;
    const RiffChunk* strf = strl != nullptr ? strl->Find("strf") : nullptr;
    if (avih == nullptr || strh == nullptr || strf == nullptr) {
        ADD_FAILURE() << "avih, strh or strf missing";
        return {};
    }
    EXPECT_EQ(avih->size, 56u);
    EXPECT_EQ(strf->size, 40u);
    EXPECT_NE(Le32(bytes, avih->dataAt + 12) & 0x10, 0u) << "AVIF_HASINDEX";

    AviLayout avi;
    avi.microsecondsPerFrame = Le32(bytes, avih->dataAt);
    avi.totalFrames = Le32(bytes, avih->dataAt + 16);
    avi.width = Le32(bytes, avih->dataAt + 32);
    avi.height = Le32(bytes, avih->dataAt + 36);
    avi.streamType = Tag(bytes, strh->dataAt);
    avi.handler = Tag(bytes, strh->dataAt + 4);
    avi.scale = Le32(bytes, strh->dataAt + 20);
    avi.rate = Le32(bytes, strh->dataAt + 24);
    avi.length = Le32(bytes, strh->dataAt + 32);
    avi.bitmapWidth = Le32(bytes, strf->dataAt + 4);
    avi.bitmapHeight = Le32(bytes, strf->dataAt + 8);
    avi.compression = Tag(bytes, strf->dataAt + 16);

    for (const RiffChunk& chunk : movi->children) {
        EXPECT_EQ(chunk.id, "00dc");
        avi.frames.emplace_back(
            bytes.begin() + static_cast<std::ptrdiff_t>(chunk.dataAt),
            bytes.begin() + static_cast<std::ptrdiff_t>(chunk.dataAt + chunk.size));
    }
    EXPECT_EQ(idx1->size, 16 * avi.frames.size());
    const std::size_t moviTag = movi->dataAt - 4;
    for (std::size_t i = 0; i < idx1->size / 16 && i < avi.frames.size(); ++i) {
        const std::size_t entry = idx1->dataAt + 16 * i;
        const std::size_t chunk = moviTag + Le32(bytes, entry + 8);
        const bool matches = Tag(bytes, entry) == "00dc" && (Le32(bytes, entry + 4) & 0x10) &&
                             chunk + 8 <= bytes.size() && Tag(bytes, chunk) == "00dc" &&
                             Le32(bytes, chunk + 4) == Le32(bytes, entry + 12) &&
                             Le32(bytes, entry + 12) == avi.frames[i].size() &&
                             chunk + 8 == movi->children[i].dataAt;
        avi.indexMismatches += matches ? 0 : 1;
    }
    return avi;
}

// Odd-sized frames need a pad byte after them, which neither the chunk size nor the index
// may count, and which must not shift where the index says the next frame is.
TEST(Avi, OddSizedFramesArePaddedAndIndexed) {
    AviClip clip;
    clip.width = 5;
    clip.height = 7;
    clip.framesPerSecond = 10;
    clip.jpegFrames = {{1, 2, 3}, {4, 5, 6, 7}, {8}};
    const AviLayout avi = ReadAvi(EncodeAvi(clip));
    EXPECT_EQ(avi.microsecondsPerFrame, 100000u);
    EXPECT_EQ(avi.totalFrames, 3u);
    EXPECT_EQ(avi.width, 5u);
    EXPECT_EQ(avi.height, 7u);
    EXPECT_EQ(avi.streamType, "vids");
    EXPECT_EQ(avi.handler, "MJPG");
    EXPECT_EQ(avi.compression, "MJPG");
    EXPECT_EQ(avi.rate / avi.scale, 10u);
    EXPECT_EQ(avi.length, 3u);
    EXPECT_EQ(avi.bitmapWidth, 5u);
    EXPECT_EQ(avi.bitmapHeight, 7u);
    EXPECT_EQ(avi.frames, clip.jpegFrames);
    EXPECT_EQ(avi.indexMismatches, 0);
}

TEST(Avi, RefusesAClipWithoutFrames) {
    AviClip clip;
    clip.width = 5;
    clip.height = 7;
    clip.framesPerSecond = 10;
    EXPECT_THROW(EncodeAvi(clip), std::invalid_argument);
}

TEST(LogoClip, IsAThreeToFiveSecondMotionJpegLoopAtFifteenFrames) {
    const AviLayout avi =
        ReadAvi(testing::ReadBytes(testing::GeneratedFolder() / "GrubbletonLogo.avi"));
    EXPECT_EQ(avi.width, 65u);
    EXPECT_EQ(avi.height, 161u);
    EXPECT_EQ(avi.bitmapWidth, 65u);
    EXPECT_EQ(avi.bitmapHeight, 161u);
    EXPECT_EQ(avi.handler, "MJPG");
    EXPECT_EQ(avi.compression, "MJPG");
    EXPECT_EQ(avi.rate / avi.scale, 15u);
    EXPECT_EQ(avi.rate % avi.scale, 0u);
    EXPECT_NEAR(avi.microsecondsPerFrame, 66667u, 1u);
    EXPECT_EQ(avi.totalFrames, avi.frames.size());
    EXPECT_EQ(avi.length, avi.frames.size());
    EXPECT_EQ(avi.indexMismatches, 0);
    const double seconds = static_cast<double>(avi.frames.size()) / 15.0;
    EXPECT_GE(seconds, 3.0);
    EXPECT_LE(seconds, 5.0);

    for (const Bytes& frame : avi.frames) {
        QImage image;
        ASSERT_TRUE(image.loadFromData(frame.data(), static_cast<int>(frame.size()), "JPEG"));
        ASSERT_EQ(image.size(), QSize(65, 161));
        // The top and bottom edges melt into the black splash screen.
        EXPECT_LT(qGray(image.pixel(32, 0)), 24);
        EXPECT_LT(qGray(image.pixel(32, 160)), 24);
    }
}

// Played in a loop, the frame after the last is the first again: drawing one frame past the
// end must give exactly the first frame, while neighbouring frames move.
TEST(LogoClip, AnimationComesRoundToItsFirstFrame) {
    EnsureGuiApplication();
    const QImage first = DrawClipFrame(0);
    EXPECT_EQ(DrawClipFrame(kClipFrames), first);
    EXPECT_EQ(DrawClipFrame(2 * kClipFrames + 7), DrawClipFrame(7));
    for (int frame = 1; frame < kClipFrames; ++frame) {
        EXPECT_NE(DrawClipFrame(frame), DrawClipFrame(frame - 1)) << frame;
    }
}

// The climber is the game's own player figure: every colour his climbing picture is drawn in
// (clothes and their shade, cap, hair, hands, belt, shoes) is worn in the clip as well. Only
// the near-black soles are left out, as they would not show in the dark shaft.
TEST(LogoClip, ClimberWearsThePlayerFiguresColours) {
    EnsureGuiApplication();
    const grb::Picture& climb = grb::Pictures()[grb::kPlayerClimb];
    const grb::Rgb background = climb.At(0, 0);
    std::map<grb::Rgb, int> inks;
    for (const grb::Rgb colour : climb.pixels) {
        inks[colour] += colour != background ? 1 : 0;
    }
    const auto channel = [](unsigned value, int shift) { return int((value >> shift) & 0xFF); };
    for (int frame : {0, kClipFrames / 2}) {
        const QImage image = DrawClipFrame(frame).convertToFormat(QImage::Format_RGB32);
        for (const auto& [colour, count] : inks) {
            const int brightest =
                std::max({channel(colour, 16), channel(colour, 8), channel(colour, 0)});
            if (count < 4 || brightest < 40) {
                continue;
            }
            int worn = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb pixel = image.pixel(x, y);
                    const bool close = std::abs(qRed(pixel) - channel(colour, 16)) <= 8 &&
                                       std::abs(qGreen(pixel) - channel(colour, 8)) <= 8 &&
                                       std::abs(qBlue(pixel) - channel(colour, 0)) <= 8;
                    worn += close ? 1 : 0;
                }
            }
            EXPECT_GE(worn, 3) << "frame " << frame << ": colour " << std::hex << colour;
        }
    }
}

}  // namespace
}  // namespace grb::media
