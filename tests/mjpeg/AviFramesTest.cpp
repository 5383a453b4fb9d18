// The Motion-JPEG AVI reader: the logo clip and the layouts other writers use read back frame for
// frame, and damaged files are refused without reading past their end.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <functional>
#include <optional>

#include "Avi.h"
#include "AviFrames.h"
#include "Clip.h"
#include "ClipFiles.h"
#include "MediaFailure.h"

namespace grb::test {
namespace {

using Frames = std::vector<std::vector<std::uint8_t>>;
using std::chrono::microseconds;

constexpr std::string_view kDamaged = "файл повреждён или обрезан";

Frames FramesOf(const AviFrames& clip) {
    Frames frames;
    for (std::size_t i = 0; i < clip.frames.size(); ++i) {
        const auto frame = clip.Frame(i);
        frames.emplace_back(frame.begin(), frame.end());
    }
    return frames;
}

// The failure's code and text when the bytes are refused; nothing when they read.
std::optional<MediaFailure> Refusal(const std::vector<std::uint8_t>& bytes) {
    try {
        ReadAviFrames(bytes);
        return std::nullopt;
    } catch (const MediaFailure& failure) {
        return failure;
    }
}

TEST(AviFramesTest, TheLogoClipReadsBackWithItsSizeRateAndEveryFrame) {
    const AviFrames clip = ReadAviFrames(media::MakeLogoClip());
    EXPECT_EQ(clip.width, media::kClipWidth);
    EXPECT_EQ(clip.height, media::kClipHeight);
    EXPECT_EQ(clip.frameTime, microseconds(66667));  // 15 frames a second
    ASSERT_EQ(clip.frames.size(), std::size_t{media::kClipFrames});
    for (std::size_t i = 0; i < clip.frames.size(); ++i) {
        const auto jpeg = clip.Frame(i);
        QImage frame;
        ASSERT_TRUE(frame.loadFromData(jpeg.data(), static_cast<int>(jpeg.size()), "JPG"))
            << "frame " << i;
        EXPECT_EQ(frame.size(), QSize(media::kClipWidth, media::kClipHeight)) << "frame " << i;
    }
}

TEST(AviFramesTest, OurWritersFramesComeBackByteForByteInOrder) {
    // Odd sizes, so that every other frame is followed by padding.
    const Frames written = {Filled(1, 0xA1), Filled(2, 0xB2), Filled(5, 0xC3), Filled(8, 0xD4)};
    const AviFrames clip = ReadAviFrames(
        media::EncodeAvi({.width = 7, .height = 5, .framesPerSecond = 25, .jpegFrames = written}));
    EXPECT_EQ(FramesOf(clip), written);
    EXPECT_EQ(clip.width, 7);
    EXPECT_EQ(clip.height, 5);
    EXPECT_EQ(clip.frameTime, microseconds(40000));
}

// Layouts of 'movi' that other writers use; the index is never needed (these files have none).
TEST(AviFramesTest, FindsTheVideoFramesWhereverTheWriterPutThem) {
    const auto a = Filled(3, 0xAA);
    const auto b = Filled(4, 0xBB);
    const auto c = Filled(5, 0xCC);
    struct Case {
        const char* name;
        bool audioFirst;
        Riff movie;
        Frames frames;
    };
    const Case cases[] = {
        {"in 'rec ' lists",
         false,
         Riff()
             .List("rec ", Riff().Chunk("00dc", a).Chunk("00dc", b))
             .List("rec ", Riff().Chunk("00dc", c)),
         {a, b, c}},
        {"among JUNK, as 'db' chunks, the last odd one unpadded",
         false,
         Riff()
             .Chunk("JUNK", Filled(3, 0))
             .Chunk("00dc", a)
             .Chunk("JUNK", Riff())
             .Chunk("00db", b)
             .Chunk("ix00", Filled(6, 0))
             .Chunk("00dc", Riff(c), false),
         {a, b, c}},
        {"as the second stream, between audio chunks",
         true,
         Riff()
             .Chunk("00wb", Filled(7, 1))
             .Chunk("01dc", a)
             .Chunk("00wb", Filled(7, 2))
             .Chunk("01db", b),
         {a, b}},
        {"with empty chunks, each holding the frame before it",
         false,
         Riff().Chunk("00dc", Riff()).Chunk("00dc", a).Chunk("00dc", Riff()).Chunk("00dc", b),
         {a, a, b}},
    };
    for (const Case& test : cases) {
        HandMadeAvi avi;
        avi.audioFirst = test.audioFirst;
        avi.movie = test.movie;
        EXPECT_EQ(FramesOf(ReadAviFrames(avi.Bytes())), test.frames) << test.name;
    }
}

TEST(AviFramesTest, TakesTheSizeAndFrameTimeFromTheStreamOrElseTheMainHeader) {
    struct Case {
        const char* name;
        std::uint32_t microsecondsPerFrame, scale, rate;
        std::int32_t width, height;  // the stream's
        microseconds frameTime;
        int expectedWidth, expectedHeight;
    };
    // The main header says 4 x 3.
    const Case cases[] = {
        {"the stream's exact rate over the header's rounding", 33366, 1001, 30000, 4, 3,
         microseconds(33367), 4, 3},
        {"NTSC rate alone", 0, 1001, 30000, 4, 3, microseconds(33367), 4, 3},
        {"no scale: the header's time", 66667, 0, 15, 4, 3, microseconds(66667), 4, 3},
        {"a rate past belief: the header's time", 50000, 1, 1000000, 4, 3, microseconds(50000), 4,
         3},
        {"a picture stored top row first", 40000, 1, 25, 6, -5, microseconds(40000), 6, 5},
        {"a stream without a size: the header's", 40000, 1, 25, 0, 0, microseconds(40000), 4, 3},
    };
    for (const Case& test : cases) {
        HandMadeAvi avi;
        avi.microsecondsPerFrame = test.microsecondsPerFrame;
        avi.scale = test.scale;
        avi.rate = test.rate;
        avi.width = test.width;
        avi.height = test.height;
        avi.movie.Chunk("00dc", Filled(4, 1));
        const AviFrames clip = ReadAviFrames(avi.Bytes());
        EXPECT_EQ(clip.frameTime, test.frameTime) << test.name;
        EXPECT_EQ(clip.width, test.expectedWidth) << test.name;
        EXPECT_EQ(clip.height, test.expectedHeight) << test.name;
    }
}

// Our own writer's clip of three tiny frames, with its 'idx1' at the end.
std::vector<std::uint8_t> SmallClip() {
    return media::EncodeAvi({.width = 4,
                             .height = 3,
                             .framesPerSecond = 10,
                             .jpegFrames = {Filled(3, 0xA1), Filled(6, 0xB2), Filled(4, 0xC3)}});
}

std::size_t Find(const std::vector<std::uint8_t>& bytes, std::string_view tag, int which = 1) {
    auto at = bytes.begin();
    for (int i = 0; i < which; ++i) {
        at = std::search(i == 0 ? bytes.begin() : at + 1, bytes.end(), tag.begin(), tag.end());
    }
    EXPECT_NE(at, bytes.end()) << tag;
    return static_cast<std::size_t>(at - bytes.begin());
}

void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

void PutTag(std::vector<std::uint8_t>& bytes, std::size_t at, std::string_view tag) {
    std::copy(tag.begin(), tag.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

// Cut short with the RIFF's size made to agree, so that the damage shows only inside.
std::vector<std::uint8_t> CutAgreeing(std::vector<std::uint8_t> bytes, std::size_t size) {
    bytes.resize(size);
    Put32(bytes, 4, static_cast<std::uint32_t>(size - 8));
    return bytes;
}

TEST(AviFramesTest, EveryCutOfAClipIsRefused) {
    const std::vector<std::uint8_t> whole = SmallClip();
    ASSERT_TRUE(!Refusal(whole));
    for (std::size_t size = 0; size < whole.size(); ++size) {
        const auto refusal = Refusal(std::vector<std::uint8_t>(
            whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)));
        ASSERT_TRUE(refusal) << "cut to " << size;
        EXPECT_EQ(refusal->code(), kErrorBadFileFormat) << "cut to " << size;
    }
}

TEST(AviFramesTest, DamagedClipsAreRefusedSayingWhy) {
    const std::vector<std::uint8_t> clip = SmallClip();
    const auto changed = [&](const std::function<void(std::vector<std::uint8_t>&)>& change) {
        std::vector<std::uint8_t> bytes = clip;
        change(bytes);
        return bytes;
    };
    const auto handMade = [](const std::function<void(HandMadeAvi&)>& change) {
        HandMadeAvi avi;
        avi.movie.Chunk("00dc", Filled(4, 1));
        change(avi);
        return avi.Bytes();
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string_view reason;
    };
    const Case cases[] = {
        {"no bytes", {}, "неизвестный формат"},
        {"a wave file", changed([](auto& b) { PutTag(b, 8, "WAVE"); }), "неизвестный формат"},
        {"RIFF larger than the file", changed([](auto& b) { Put32(b, 4, 0xFFFFFFF0); }), kDamaged},
        {"cut in the main header", CutAgreeing(clip, Find(clip, "avih") + 20), kDamaged},
        {"cut in the middle of a frame", CutAgreeing(clip, Find(clip, "00dc", 2) + 10), kDamaged},
        {"cut in a chunk's size", CutAgreeing(clip, Find(clip, "idx1") + 6), kDamaged},
        {"a frame larger than 'movi'",
         changed([&](auto& b) { Put32(b, Find(clip, "00dc") + 4, 0x7FFFFFF0); }), kDamaged},
        {"'movi' larger than the file",
         changed([&](auto& b) { Put32(b, Find(clip, "movi") - 4, 0xFFFFFFF0); }), kDamaged},
        {"a list too short for its type",
         changed([&](auto& b) { Put32(b, Find(clip, "hdrl") - 4, 2); }), kDamaged},
        {"a main header too short", changed([&](auto& b) {
             // Its first 8 bytes, the rest of its place made JUNK.
             const std::size_t avih = Find(clip, "avih");
             Put32(b, avih + 4, 8);
             PutTag(b, avih + 16, "JUNK");
             Put32(b, avih + 20, 56 - 16);
         }),
         kDamaged},
        {"a stream without its header",
         changed([&](auto& b) { PutTag(b, Find(clip, "strh"), "strx"); }), kDamaged},
        {"stray bytes at the end of 'movi'",
         handMade([](HandMadeAvi& avi) { avi.movie.U8(1).U8(2).U8(3); }), kDamaged},
        {"'rec ' lists nested past sense", handMade([](HandMadeAvi& avi) {
             for (int i = 0; i < 50; ++i) {
                 avi.movie = Riff().List("rec ", avi.movie);
             }
         }),
         kDamaged},
        {"no headers", changed([&](auto& b) { PutTag(b, Find(clip, "hdrl"), "hdrx"); }),
         "в нём нет видеопотока"},
        {"an audio stream only", changed([&](auto& b) { PutTag(b, Find(clip, "vids"), "auds"); }),
         "в нём нет видеопотока"},
        {"another compression", changed([&](auto& b) { PutTag(b, Find(clip, "MJPG", 2), "H264"); }),
         "видео сжато не в MJPG, а в H264"},
        {"no size anywhere", handMade([](HandMadeAvi& avi) {
             avi.width = avi.height = 0;
             avi.fileWidth = avi.fileHeight = 0;
         }),
         "неверный размер кадра"},
        {"a size past belief", handMade([](HandMadeAvi& avi) { avi.width = 100000; }),
         "неверный размер кадра"},
        {"no frame time", handMade([](HandMadeAvi& avi) {
             avi.microsecondsPerFrame = 0;
             avi.rate = 0;
         }),
         "неверная частота кадров"},
        {"no 'movi'", changed([&](auto& b) { PutTag(b, Find(clip, "movi"), "movx"); }),
         "в нём нет кадров"},
        {"'movi' without frames",
         handMade([](HandMadeAvi& avi) { avi.movie = Riff().Chunk("JUNK", Filled(10, 0)); }),
         "в нём нет кадров"},
        {"only another stream's frames",
         handMade([](HandMadeAvi& avi) { avi.movie = Riff().Chunk("01dc", Filled(10, 0)); }),
         "в нём нет кадров"},
    };
    for (const Case& test : cases) {
        const auto refusal = Refusal(test.bytes);
        ASSERT_TRUE(refusal) << test.name;
        EXPECT_EQ(refusal->code(), kErrorBadFileFormat) << test.name;
        EXPECT_EQ(refusal->what(), test.reason) << test.name;
    }
}

TEST(AviFramesTest, ReadsAFileOrSaysWhyNot) {
    ScratchFolder folder;
    const std::string in = folder.Name() + "/";
    std::filesystem::create_directories(folder.Path("logo.avi"));  // a folder, not a file
    std::vector<std::uint8_t> cut = SmallClip();
    cut.resize(cut.size() / 2);
    struct Case {
        std::filesystem::path file;
        int code;  // 0 when it reads
        std::string text;
    };
    const Case cases[] = {
        // Where a player keeps his games: a folder named in Russian, with a space.
        {folder.Write("Мои игры/логотип.avi", SmallClip()), 0, ""},
        {folder.Path("missing.avi"), kErrorFileNotFound, "Файл не найден: " + in + "missing.avi"},
        {folder.Path("logo.avi"), kErrorFileAccess, "Нет доступа к файлу " + in + "logo.avi"},
        {folder.Write("cut.avi", cut), kErrorBadFileFormat,
         "Не удалось открыть видеоролик " + in + "cut.avi: " + std::string(kDamaged)},
    };
    for (const Case& test : cases) {
        try {
            const AviFrames clip = ReadAviFile(test.file);
            EXPECT_EQ(test.code, 0) << test.file << " read";
            EXPECT_EQ(clip.frames.size(), 3u) << test.file;
        } catch (const MediaFailure& failure) {
            EXPECT_EQ(failure.code(), test.code) << test.file;
            EXPECT_EQ(failure.what(), test.text) << test.file;
        }
    }
}

}  // namespace
}  // namespace grb::test
