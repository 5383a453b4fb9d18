// The WAV reader: the PCM sounds it plays, and the files it turns down.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "MediaTestFiles.h"
#include "WavFile.h"

namespace grb::test {
namespace {

// The parts of a WAV file a case changes; the rest is a well-formed file.
struct WavParts {
    std::string riff = "RIFF";
    std::string wave = "WAVE";
    std::uint16_t formatTag = 1;
    std::uint16_t channels = 1;
    std::uint32_t sampleRate = 11025;
    std::uint16_t bitsPerSample = 8;
    std::vector<std::uint8_t> samples = {0x80, 0x90, 0x70, 0x80};
    std::optional<std::uint32_t> dataLength = std::nullopt;  // when the header lies about it
    bool otherChunkFirst = false;                            // an odd-length chunk before "fmt "
    bool dataBeforeFormat = false;
    bool noData = false;
    bool extensible = false;  // the format in WAVE_FORMAT_EXTENSIBLE dress
};

std::vector<std::uint8_t> MakeWav(const WavParts& parts) {
    const auto blockAlign = static_cast<std::uint16_t>(parts.channels * parts.bitsPerSample / 8);
    Bytes format;
    format.U16(parts.extensible ? 0xFFFE : parts.formatTag)
        .U16(parts.channels)
        .U32(parts.sampleRate)
        .U32(parts.sampleRate * blockAlign)
        .U16(blockAlign)
        .U16(parts.bitsPerSample);
    if (parts.extensible) {
        format.U16(22).U16(parts.bitsPerSample).U32(parts.channels == 1 ? 4 : 3);
        format.U16(parts.formatTag).U16(0).U32(0x00100000).U32(0xAA000080).U32(0x719B3800);
    }
    Bytes data;
    data.Append(parts.samples);
    Bytes body;
    body.Tag(parts.wave);
    if (parts.otherChunkFirst) {
        body.Chunk("LIST", Bytes().Tag("INFO").U8('x'));
    }
    if (parts.dataBeforeFormat) {
        body.Chunk("data", data);
    }
    body.Chunk("fmt ", format);
    if (!parts.noData && !parts.dataBeforeFormat) {
        body.Tag("data")
            .U32(parts.dataLength.value_or(static_cast<std::uint32_t>(data.size())))
            .Append(parts.samples);
    }
    return Bytes()
        .Tag(parts.riff)
        .U32(static_cast<std::uint32_t>(body.size()))
        .Append(body.bytes())
        .bytes();
}

TEST(ParseWav, ReadsPcmOfEightAndSixteenBitsMonoAndStereo) {
    const std::vector<std::uint8_t> fourFrames16Stereo = {1, 2,  3,  4,  5,  6,  7,  8,
                                                          9, 10, 11, 12, 13, 14, 15, 16};
    const struct {
        const char* name;
        WavParts parts;
        std::vector<std::uint8_t> samples;
    } cases[] = {
        {"8-bit mono", {.sampleRate = 8000}, {0x80, 0x90, 0x70, 0x80}},
        {"8-bit stereo", {.channels = 2, .sampleRate = 22050}, {0x80, 0x90, 0x70, 0x80}},
        {"16-bit mono", {.sampleRate = 44100, .bitsPerSample = 16}, {0x80, 0x90, 0x70, 0x80}},
        {"16-bit stereo",
         {.channels = 2, .sampleRate = 48000, .bitsPerSample = 16, .samples = fourFrames16Stereo},
         fourFrames16Stereo},
        {"a half frame at the end is dropped",
         {.channels = 2, .bitsPerSample = 16, .samples = {1, 2, 3, 4, 5, 6}},
         {1, 2, 3, 4}},
        {"other chunks are passed over", {.otherChunkFirst = true}, {0x80, 0x90, 0x70, 0x80}},
        {"extensible format of PCM",
         {.channels = 2, .bitsPerSample = 16, .extensible = true},
         {0x80, 0x90, 0x70, 0x80}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<WavSound> sound = ParseWav(MakeWav(c.parts));
        ASSERT_TRUE(sound.has_value());
        EXPECT_EQ(sound->channels, c.parts.channels);
        EXPECT_EQ(sound->sampleRate, static_cast<int>(c.parts.sampleRate));
        EXPECT_EQ(sound->bitsPerSample, c.parts.bitsPerSample);
        EXPECT_EQ(sound->samples, c.samples);
    }
}

TEST(ParseWav, TurnsDownWhatItCannotPlay) {
    const struct {
        const char* name;
        WavParts parts;
    } cases[] = {
        {"data cut short", {.dataLength = 400}},
        {"no data", {.noData = true}},
        {"data before its format", {.dataBeforeFormat = true}},
        {"less than a frame of data", {.bitsPerSample = 16, .samples = {1}}},
        {"not RIFF", {.riff = "RIFX"}},
        {"not WAVE", {.wave = "AVI "}},
        {"ADPCM", {.formatTag = 2}},
        {"floating point", {.formatTag = 3, .bitsPerSample = 32}},
        {"extensible but not PCM", {.formatTag = 3, .bitsPerSample = 16, .extensible = true}},
        {"24 bits", {.bitsPerSample = 24, .samples = {1, 2, 3}}},
        {"three channels", {.channels = 3, .samples = {1, 2, 3}}},
        {"no frames a second", {.sampleRate = 0}},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(ParseWav(MakeWav(c.parts)).has_value()) << c.name;
    }
    const std::vector<std::uint8_t> good = MakeWav({});
    for (std::size_t length = 0; length < good.size(); ++length) {
        EXPECT_FALSE(ParseWav(std::span(good).first(length)).has_value()) << length << " bytes";
    }
}

TEST(ReadWavFile, ReadsAFileAndNothingFromAMissingOneOrAFolder) {
    ScratchFolder folder;
    const auto sound = ReadWavFile(folder.Write("beep.wav", MakeWav({})));
    ASSERT_TRUE(sound.has_value());
    EXPECT_EQ(sound->samples, WavParts{}.samples);
    EXPECT_FALSE(ReadWavFile(folder.Path("missing.wav")).has_value());
    EXPECT_FALSE(ReadWavFile(folder.Path("")).has_value());
}

}  // namespace
}  // namespace grb::test
