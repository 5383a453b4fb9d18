// A writer of Motion-JPEG AVI clips: one video stream of ready-made JPEG frames.
#pragma once

#include <cstdint>
#include <vector>

namespace grb::media {

struct AviClip {
    int width = 0;
    int height = 0;
    int framesPerSecond = 0;
    std::vector<std::vector<std::uint8_t>> jpegFrames;
};

// The bytes of a RIFF 'AVI ' file: 'hdrl' with the main and stream headers, 'movi' with one
// '00dc' chunk per frame, and an 'idx1' index marking every frame as a key frame.
std::vector<std::uint8_t> EncodeAvi(const AviClip& clip);

}  // namespace grb::media
