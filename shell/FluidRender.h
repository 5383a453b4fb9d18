// FluidRender: a MIDI file rendered to memory through the synthesizer the music plays on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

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

}  // namespace grb
