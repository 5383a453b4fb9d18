// For the music's tests: a MIDI file rendered to memory through the synthesizer and the loop the
// music plays on, and a look inside the loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "FluidSetup.h"
#include "MusicLoop.h"

namespace grb {

inline constexpr int kMusicSampleRate = 44100;

// The first `seconds` of the music as the player sounds them: interleaved 16-bit stereo at
// kMusicSampleRate, repeating the file when it is shorter. A tune longer than
// `mostFramesInMemory` (0: the player's own limit) is synthesized live past them. Throws
// MediaFailure as MusicPlayer::OpenAndPlay does.
std::vector<std::int16_t> RenderMidiFile(const std::filesystem::path& midiFile, double seconds,
                                         std::size_t mostFramesInMemory = 0);

// Frames in one round of the music (the file played once).
std::size_t MidiFileLoopFrames(const std::filesystem::path& midiFile);

// What the loop keeps to itself.
class MusicLoopProbe {
public:
    // A loop that keeps at most `mostFrames` of the tune in memory.
    static std::unique_ptr<MusicLoop> Make(const FluidSynthesizer& synthesizer, FluidPlayer player,
                                           std::vector<std::int16_t> firstFrames,
                                           std::size_t mostFrames);
    // Blocks until the worker has rendered all it will.
    static void WaitUntilRendered(MusicLoop& loop);
    // Frames in one round of the tune; 0 until the worker has found its end.
    static std::size_t LoopFrames(MusicLoop& loop);
};

}  // namespace grb
