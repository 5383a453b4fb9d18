// FluidRender: a MIDI file rendered to memory through the synthesizer the music plays on.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace grb {

inline constexpr int kMusicSampleRate = 44100;

// The first `seconds` of the music as the player would sound them: interleaved 16-bit stereo
// at kMusicSampleRate, repeating the file when it is shorter. Throws MediaFailure as
// MusicPlayer::OpenAndPlay does.
std::vector<std::int16_t> RenderMidiFile(const std::filesystem::path& midiFile, double seconds);

}  // namespace grb
