// The music: MIDI files checked, played through the General MIDI soundfont, and heard offline.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdlib>
#include <span>

#include "FluidRender.h"
#include "FluidSetup.h"
#include "MediaFailure.h"
#include "MediaTestFiles.h"
#include "MusicLoop.h"
#include "MusicPlayer.h"

namespace grb::test {
namespace {

// A MIDI variable-length quantity.
Bytes& VarLen(Bytes& bytes, std::uint32_t value) {
    std::vector<std::uint8_t> groups{static_cast<std::uint8_t>(value & 0x7F)};
    while ((value >>= 7) != 0) {
        groups.push_back(static_cast<std::uint8_t>(0x80 | (value & 0x7F)));
    }
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
        bytes.U8(*it);
    }
    return bytes;
}

// Each event: ticks since the one before, then its bytes.
struct Event {
    std::uint32_t delta;
    std::vector<std::uint8_t> bytes;
};

Bytes Track(const std::vector<Event>& events) {
    Bytes body;
    for (const Event& event : events) {
        VarLen(body, event.delta).Append(event.bytes);
    }
    VarLen(body, 0).Append({0xFF, 0x2F, 0x00});
    return Bytes().Tag("MTrk").B32(static_cast<std::uint32_t>(body.size())).Append(body.bytes());
}

// Two seconds at 120 beats a minute: a rising piano arpeggio over kick and snare.
std::vector<std::uint8_t> LittleTune() {
    constexpr std::uint32_t kBeat = 480;
    std::vector<Event> piano{{0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}}, {0, {0xC0, 0}}};
    std::vector<Event> drums;
    const std::uint8_t notes[] = {60, 64, 67, 72};
    for (int beat = 0; beat < 4; ++beat) {
        piano.push_back({0, {0x90, notes[beat], 100}});
        piano.push_back({kBeat, {0x80, notes[beat], 64}});
        const std::uint8_t drum = beat % 2 == 0 ? 36 : 38;
        drums.push_back({0, {0x99, drum, 110}});
        drums.push_back({kBeat, {0x89, drum, 64}});
    }
    return Bytes()
        .Tag("MThd")
        .B32(6)
        .B16(1)
        .B16(2)
        .B16(kBeat)
        .Append(Track(piano).bytes())
        .Append(Track(drums).bytes())
        .bytes();
}

double Rms(std::span<const std::int16_t> samples) {
    double sum = 0;
    for (std::int16_t s : samples) {
        sum += double(s) * s;
    }
    return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

// Rendered music is heard all along, and is not distorted.
void ExpectSoundFor(const std::filesystem::path& midiFile, int seconds) {
    const std::vector<std::int16_t> samples = RenderMidiFile(midiFile, seconds);
    ASSERT_EQ(samples.size(), std::size_t(2 * kMusicSampleRate * seconds));
    std::size_t clipped = 0;
    for (std::int16_t s : samples) {
        clipped += s >= 32767 || s <= -32767;
    }
    EXPECT_LT(clipped, samples.size() / 1000) << "clipped samples";
    EXPECT_GT(Rms(samples), 300.0);
    // Two-second windows, so that the tune's repeats are heard too.
    const std::size_t window = 2 * 2 * kMusicSampleRate;
    for (std::size_t at = 0; at + window <= samples.size(); at += window) {
        EXPECT_GT(Rms(std::span(samples).subspan(at, window)), 100.0)
            << "silent from second " << at / (2 * kMusicSampleRate);
    }
}

TEST(RenderMidiFile, ATuneSoundsAndRepeats) {
    ScratchFolder folder;
    ExpectSoundFor(folder.Write("tune.mid", LittleTune()), 10);
}

// The music is synthesized once and played from memory: it must sound exactly as the
// synthesizer looping the file itself, through the end of the first round and the start of the
// second, and the tune goes on when it is too long to keep.
TEST(RenderMidiFile, PlaysFromMemoryWhatTheSynthesizerLoopingTheFileSounds) {
    ScratchFolder folder;
    const std::filesystem::path tune = folder.Write("tune.mid", LittleTune());
    // Four beats at 120 a minute.
    EXPECT_NEAR(double(MidiFileLoopFrames(tune)), 2.0 * kMusicSampleRate, 64.0);

    const std::vector<std::int16_t> live = RenderMidiFile(tune, 4.5, 1);
    const std::vector<std::int16_t> fromMemory = RenderMidiFile(tune, 4.5);
    ASSERT_EQ(fromMemory.size(), live.size());
    // Two rounds and a little of the third: the first two rounds are the same samples.
    const std::size_t twoRounds = 2 * 2 * std::size_t(2 * kMusicSampleRate);
    for (std::size_t i = 0; i < twoRounds; ++i) {
        ASSERT_EQ(fromMemory[i], live[i]) << "at frame " << i / 2;
    }
    EXPECT_GT(Rms(std::span(fromMemory).subspan(twoRounds)), 300.0);
}

// The little tune on a music loop, and its first second as the synthesizer renders it.
struct LittleTuneLoop {
    ScratchFolder folder;
    std::filesystem::path tune = folder.Write("tune.mid", LittleTune());
    std::vector<std::int16_t> expected = RenderMidiFile(tune, 1);
    FluidSynthesizer synthesizer;
    std::vector<std::int16_t> firstFrames;
    FluidPlayer player = StartMidiFile(synthesizer, tune, PlayerRounds::Forever, &firstFrames);
    MusicLoop loop{synthesizer, std::move(player), std::move(firstFrames)};

    // The loop's output equals the first second's samples, frame by frame.
    void ExpectTheFirstSecond(const std::vector<float>& left, const std::vector<float>& right) {
        ASSERT_EQ(expected.size(), 2 * left.size());
        for (std::size_t i = 0; i < left.size(); ++i) {
            ASSERT_EQ(left[i], float(expected[2 * i]) / 32768.0f) << "left, frame " << i;
            ASSERT_EQ(right[i], float(expected[2 * i + 1]) / 32768.0f) << "right, frame " << i;
        }
    }
};

// A sound server's output asks for a second of music the moment it opens, before the worker has
// rendered that much: the second must be the music, not mostly silence with the music after it.
TEST(MusicLoop, AFirstReadAheadOfTheWorkerGetsTheMusicNotSilence) {
    LittleTuneLoop music;
    std::vector<float> left(kMusicSampleRate);
    std::vector<float> right(kMusicSampleRate);
    music.loop.Read(kMusicSampleRate, left.data(), right.data());
    music.ExpectTheFirstSecond(left, right);
}

// Paused, the music is silent and stays where it was: going on, it plays on from there.
TEST(MusicLoop, APausedTuneIsSilentAndGoesOnWhereItWasHeld) {
    LittleTuneLoop music;
    const int half = kMusicSampleRate / 2;
    std::vector<float> left(std::size_t(kMusicSampleRate), 1.0f);
    std::vector<float> right(std::size_t(kMusicSampleRate), 1.0f);
    music.loop.Read(half, left.data(), right.data());
    music.loop.SetPaused(true);
    std::vector<float> heldLeft(std::size_t(half), 1.0f);
    std::vector<float> heldRight(std::size_t(half), 1.0f);
    music.loop.Read(half, heldLeft.data(), heldRight.data());
    EXPECT_EQ(std::count(heldLeft.begin(), heldLeft.end(), 0.0f), half) << "heard while paused";
    EXPECT_EQ(std::count(heldRight.begin(), heldRight.end(), 0.0f), half) << "heard while paused";
    music.loop.SetPaused(false);
    music.loop.Read(half, left.data() + half, right.data() + half);
    music.ExpectTheFirstSecond(left, right);
}

TEST(RenderMidiFile, ATuneLongerThanMemoryHoldsGoesOnLive) {
    ScratchFolder folder;
    const std::filesystem::path tune = folder.Write("tune.mid", LittleTune());
    const std::size_t halfSecond = kMusicSampleRate / 2;
    const std::vector<std::int16_t> samples = RenderMidiFile(tune, 6, halfSecond);
    const std::size_t window = 2 * std::size_t(kMusicSampleRate);
    for (std::size_t at = 0; at + window <= samples.size(); at += window) {
        EXPECT_GT(Rms(std::span(samples).subspan(at, window)), 100.0)
            << "silent from second " << at / (2 * kMusicSampleRate);
    }
}

TEST(RenderMidiFile, TheGamesBackgroundMusicSounds) {
    const char* media = std::getenv("GRB_MEDIA_DIR");
    const std::filesystem::path music =
        std::filesystem::path(media ? media : "") / "BackGround.mid";
    if (media == nullptr || !std::filesystem::exists(music)) {
        GTEST_SKIP() << "GRB_MEDIA_DIR holds no BackGround.mid";
    }
    ExpectSoundFor(music, 10);
}

TEST(MusicPlayer, RefusesMissingAndNonMidiFilesNamingThem) {
    ScratchFolder folder;
    const std::string folderName = folder.Path("x").parent_path().filename().string();
    // A header promising a track that never comes: the file checks as MIDI, the player refuses.
    const std::vector<std::uint8_t> headerOnly =
        Bytes().Tag("MThd").B32(6).B16(0).B16(1).B16(480).bytes();
    const struct {
        std::filesystem::path file;
        int code;
        std::string description;
    } cases[] = {
        {folder.Path("missing.mid"), kErrorFileNotFound,
         "Файл не найден: " + folderName + "/missing.mid"},
        {folder.Write("notes.mid", "do re mi"), kErrorBadFileFormat,
         "Неверный формат файла: " + folderName + "/notes.mid"},
        {folder.Write("header.mid", headerOnly), kErrorBadFileFormat,
         "Неверный формат файла: " + folderName + "/header.mid"},
    };
    const std::unique_ptr<MusicPlayer> player = MakeMusicPlayer();
    for (const auto& c : cases) {
        try {
            player->OpenAndPlay(c.file);
            ADD_FAILURE() << c.file << " played";
        } catch (const MediaFailure& failure) {
            EXPECT_EQ(failure.code(), c.code) << c.file;
            EXPECT_EQ(failure.what(), c.description);
        }
        player->Stop();
    }
}

// No General MIDI soundfont, or one that cannot be read: the synthesizer is refused with a
// reason the intro shows, and the soundfont found is named.
TEST(FluidSynthesizer, IsRefusedWithoutAReadableSoundfont) {
    ScratchFolder folder;
    const std::filesystem::path damaged = folder.Write("damaged.sf2", "RIFF....sfbk noise");
    const struct {
        const char* name;
        std::vector<std::filesystem::path> soundfonts;
        std::string description;
    } cases[] = {
        {"none installed",
         {folder.Path("missing.sf2"), folder.Path("")},
         "Не удалось запустить синтезатор музыки: не найден звуковой банк General MIDI"},
        {"damaged",
         {folder.Path("missing.sf2"), damaged},
         "Не удалось запустить синтезатор музыки: не читается звуковой банк " + damaged.string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            const FluidSynthesizer synthesizer(c.soundfonts);
            ADD_FAILURE() << "a synthesizer was made";
        } catch (const MediaFailure& failure) {
            EXPECT_EQ(failure.code(), kErrorPlayerUnavailable);
            EXPECT_EQ(failure.what(), c.description);
        }
    }
}

// Without a sound device the music plays to nobody; the player comes and goes all the same.
TEST(MusicPlayer, PlaysStopsAndPlaysAgainWhateverTheDevice) {
    ScratchFolder folder;
    const std::filesystem::path tune = folder.Write("tune.mid", LittleTune());
    const std::unique_ptr<MusicPlayer> player = MakeMusicPlayer();
    player->Stop();
    player->OpenAndPlay(tune);
    player->OpenAndPlay(tune);
    player->Stop();
    player->Stop();
    EXPECT_THROW(player->OpenAndPlay(folder.Path("missing.mid")), MediaFailure);
    player->OpenAndPlay(tune);
    // The player goes while the music plays.
}

}  // namespace
}  // namespace grb::test
