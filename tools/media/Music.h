// The background tune of the game, composed here as note tables.
#pragma once

#include <cstdint>
#include <vector>

namespace grb::media {

// "BackGround.mid": a format 1 General MIDI file in C major at 150 beats a minute, 48 bars
// (76.8 seconds) in A-B-A form whose last bar turns back to the first, so it loops cleanly.
std::vector<std::uint8_t> MakeBackgroundMidi();

}  // namespace grb::media
