// Tests of the MIDI writer and of the background tune it writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "MediaReading.h"
#include "Midi.h"

namespace grb::media {
namespace {

using testing::GeneratedFolder;
using testing::ParseMidi;
using testing::ReadBytes;

TEST(Midi, VariableLengthQuantities) {
    const struct {
        std::uint32_t value;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {0x00, {0x00}},
        {0x7F, {0x7F}},
        {0x80, {0x81, 0x00}},
        {0x2000, {0xC0, 0x00}},
        {0x3FFF, {0xFF, 0x7F}},
        {0x4000, {0x81, 0x80, 0x00}},
        {0x1FFFFF, {0xFF, 0xFF, 0x7F}},
        {0x200000, {0x81, 0x80, 0x80, 0x00}},
        {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> out;
        AppendVarLen(out, c.value);
        EXPECT_EQ(out, c.bytes) << std::hex << c.value;
    }
    std::vector<std::uint8_t> out;
    EXPECT_THROW(AppendVarLen(out, 0x10000000), std::out_of_range);
}

// A note struck again the moment it ends must be released first, or it would be cut to
// nothing; settings added late still come before the notes they affect.
TEST(Midi, EventsAtOneTickKeepReleasesBeforeStrikesAndSettingsFirst) {
    MidiTrack track("test");
    track.Note(0, 480, 3, 60, 100);
    track.Note(480, 480, 3, 60, 90);
    track.Program(0, 3, 7);
    track.EndAt(1920);
    const std::vector<MidiTrack> tracks = {track};
    const testing::Midi midi = ParseMidi(EncodeMidiFile(tracks, 480));

    EXPECT_EQ(midi.format, 1);
    EXPECT_EQ(midi.trackCount, 1);
    EXPECT_EQ(midi.division, 480);
    EXPECT_EQ(midi.trackEnds, (std::vector<std::uint32_t>{1920}));
    EXPECT_EQ(midi.restruck, 0);
    EXPECT_EQ(midi.strayReleases, 0);
    EXPECT_EQ(midi.unreleased, 0);
    ASSERT_EQ(midi.notes.size(), 2u);
    for (const testing::MidiNote& note : midi.notes) {
        EXPECT_EQ(note.off - note.on, 480u);
        EXPECT_EQ(note.channel, 3);
    }
    ASSERT_FALSE(midi.order.empty());
    EXPECT_EQ(std::get<2>(midi.order.front()), 0xC3);
    EXPECT_EQ(midi.programs.at(3), 7);
}

TEST(Midi, EndOfTrackFollowsTheLastEventWhenThatIsLater) {
    MidiTrack track("late");
    track.Note(1000, 500, 0, 64, 80);
    track.EndAt(960);
    const std::vector<MidiTrack> tracks = {track};
    EXPECT_EQ(ParseMidi(EncodeMidiFile(tracks, 96)).trackEnds, (std::vector<std::uint32_t>{1500}));
}

TEST(Midi, TempoChangesTimeTheTicksAfterThem) {
    MidiTrack track("tempo");
    track.Tempo(0, 500000);
    track.Tempo(960, 250000);
    track.EndAt(1920);
    const std::vector<MidiTrack> tracks = {track};
    const testing::Midi midi = ParseMidi(EncodeMidiFile(tracks, 480));
    EXPECT_EQ(midi.tempos, (std::map<std::uint32_t, std::uint32_t>{{0, 500000}, {960, 250000}}));
    EXPECT_DOUBLE_EQ(midi.SecondsAt(1920), 1.5);
}

class BackgroundTune : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tune_ = new testing::Midi(ParseMidi(ReadBytes(GeneratedFolder() / "BackGround.mid")));
    }
    static void TearDownTestSuite() {
        delete tune_;
        tune_ = nullptr;
    }
    static testing::Midi* tune_;
};
testing::Midi* BackgroundTune::tune_ = nullptr;

TEST_F(BackgroundTune, IsAFormatOneFileWithATempoAndAllParts) {
    EXPECT_EQ(tune_->format, 1);
    EXPECT_GE(tune_->trackCount, 5);  // tempo, lead, bass, chords, drums at least
    EXPECT_EQ(static_cast<int>(tune_->trackEnds.size()), tune_->trackCount);
    ASSERT_FALSE(tune_->tempos.empty());
    EXPECT_EQ(tune_->tempos.begin()->first, 0u);

    std::set<int> programs;
    for (const auto& [channel, program] : tune_->programs) {
        EXPECT_NE(channel, 9) << "the drum channel takes no program";
        programs.insert(program);
    }
    EXPECT_GE(programs.size(), 3u);

    const auto drums = std::count_if(tune_->notes.begin(), tune_->notes.end(),
                                     [](const testing::MidiNote& n) { return n.channel == 9; });
    EXPECT_GT(drums, 100);
    std::set<int> pitchedChannels;
    for (const testing::MidiNote& note : tune_->notes) {
        if (note.channel != 9) {
            pitchedChannels.insert(note.channel);
        }
    }
    EXPECT_GE(pitchedChannels.size(), 3u);
}

TEST_F(BackgroundTune, EveryNoteIsReleasedOnceAndInsideTheLoop) {
    EXPECT_EQ(tune_->unreleased, 0);
    EXPECT_EQ(tune_->strayReleases, 0);
    EXPECT_EQ(tune_->restruck, 0);
    const std::uint32_t end = *std::max_element(tune_->trackEnds.begin(), tune_->trackEnds.end());
    for (const testing::MidiNote& note : tune_->notes) {
        EXPECT_LT(note.on, note.off);
        EXPECT_LE(note.off, end) << "a note hangs over the loop point";
    }
}

TEST_F(BackgroundTune, LastsOverAMinuteAndLoopsOnABarLine) {
    const std::uint32_t end = *std::max_element(tune_->trackEnds.begin(), tune_->trackEnds.end());
    const double seconds = tune_->SecondsAt(end);
    EXPECT_GE(seconds, 60.0);
    EXPECT_LE(seconds, 95.0);
    const auto bar = static_cast<std::uint32_t>(4 * tune_->division);
    EXPECT_EQ(end % bar, 0u);
    // Something sounds on the first beat, so the loop restarts with the tune, not a gap.
    EXPECT_TRUE(std::any_of(tune_->notes.begin(), tune_->notes.end(),
                            [](const testing::MidiNote& n) { return n.on == 0; }));
}

}  // namespace
}  // namespace grb::media
