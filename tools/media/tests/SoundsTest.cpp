// Tests of the sound effects: WAV encoding, levels, and the six generated files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "MediaReading.h"
#include "Wav.h"

namespace grb::media {
namespace {

using testing::GeneratedFolder;
using testing::ParseWav;
using testing::ReadBytes;

double Dbfs(double level) {
    return 20.0 * std::log10(level / 32768.0);
}

TEST(Wav, EncodedSamplesReadBackWithAConsistentHeader) {
    const std::vector<std::int16_t> samples = {0, 1, -1, 32767, -32767, 1234};
    const testing::Bytes bytes = EncodeWav(samples, 8000);
    const testing::Wav wav = ParseWav(bytes);
    EXPECT_EQ(wav.riffSize + 8, bytes.size());
    EXPECT_EQ(wav.format, 1u);
    EXPECT_EQ(wav.channels, 1u);
    EXPECT_EQ(wav.sampleRate, 8000u);
    EXPECT_EQ(wav.byteRate, 16000u);
    EXPECT_EQ(wav.blockAlign, 2u);
    EXPECT_EQ(wav.bitsPerSample, 16u);
    EXPECT_EQ(wav.samples, samples);
}

TEST(Wav, NormalizingPutsThePeakAtTheLevelAndKeepsTheShape) {
    const float signal[] = {0.0f, 0.5f, -0.25f, -2.0f};
    const std::vector<std::int16_t> half = NormalizeToPcm(signal, -6.0206);  // half scale
    ASSERT_EQ(half.size(), 4u);
    EXPECT_EQ(half[0], 0);
    EXPECT_NEAR(half[3], -16384, 1);
    EXPECT_NEAR(half[1], 4096, 1);
    EXPECT_NEAR(half[2], -2048, 1);

    const float silence[] = {0.0f, 0.0f};
    EXPECT_EQ(NormalizeToPcm(silence, -3.0), (std::vector<std::int16_t>{0, 0}));
}

struct SoundCase {
    const char* file;
    double seconds;
};

class GeneratedSound : public ::testing::TestWithParam<SoundCase> {};

TEST_P(GeneratedSound, IsShortCleanPcmAtMinusThreeDecibels) {
    const SoundCase& sound = GetParam();
    const testing::Wav wav = ParseWav(ReadBytes(GeneratedFolder() / sound.file));
    EXPECT_EQ(wav.format, 1u);
    EXPECT_EQ(wav.channels, 1u);
    EXPECT_EQ(wav.sampleRate, 22050u);
    EXPECT_EQ(wav.bitsPerSample, 16u);
    EXPECT_EQ(wav.byteRate, 44100u);
    EXPECT_EQ(wav.blockAlign, 2u);
    ASSERT_FALSE(wav.samples.empty());

    const double seconds = static_cast<double>(wav.samples.size()) / wav.sampleRate;
    EXPECT_NEAR(seconds, sound.seconds, sound.seconds * 0.1);

    int peak = 0;
    double energy = 0.0;
    for (std::int16_t s : wav.samples) {
        peak = std::max(peak, std::abs(static_cast<int>(s)));
        energy += static_cast<double>(s) * s;
    }
    EXPECT_NEAR(Dbfs(peak), -3.0, 0.5) << "peak level";
    EXPECT_LT(peak, 32767) << "clipped";
    // Loud enough throughout to be a sound rather than one spike in silence.
    const double rms = std::sqrt(energy / static_cast<double>(wav.samples.size()));
    EXPECT_GT(Dbfs(rms), -30.0);

    // Starts and stops at silence, so nothing clicks.
    EXPECT_LT(std::abs(static_cast<int>(wav.samples.front())), 100);
    EXPECT_LT(std::abs(static_cast<int>(wav.samples.back())), 100);
}

INSTANTIATE_TEST_SUITE_P(Sounds, GeneratedSound,
                         ::testing::Values(SoundCase{"LetterType.wav", 0.08},
                                           SoundCase{"Apple.wav", 0.15}, SoundCase{"Dig.wav", 0.25},
                                           SoundCase{"Final.wav", 0.8}, SoundCase{"Win.wav", 1.5},
                                           SoundCase{"Defeat.wav", 1.2}),
                         [](const ::testing::TestParamInfo<SoundCase>& sound) {
                             std::string name = sound.param.file;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace grb::media
