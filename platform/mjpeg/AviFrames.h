// AviFrames: the frames of a Motion-JPEG AVI clip, found by walking the file's chunks.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace grb {

// A clip as its file holds it: the frames stay compressed, each one a whole JPEG picture.
struct AviFrames {
    // Where one frame's JPEG lies in `bytes`.
    struct Range {
        std::size_t offset = 0;
        std::size_t size = 0;
    };

    int width = 0;
    int height = 0;
    std::chrono::microseconds frameTime{0};  // how long each frame stays on the screen
    std::vector<std::uint8_t> bytes;         // the whole file
    std::vector<Range> frames;               // in playing order, never empty

    std::span<const std::uint8_t> Frame(std::size_t index) const {
        return std::span<const std::uint8_t>(bytes).subspan(frames[index].offset,
                                                            frames[index].size);
    }
};

// Reads the clip's size, its frame time and where each frame of its video stream is, from the
// stream's chunks in 'movi' (the index at the end is not needed). Throws
// MediaFailure(kErrorBadFileFormat) with the reason when the bytes are not such a clip or are
// damaged.
AviFrames ReadAviFrames(std::vector<std::uint8_t> bytes);

// The same for a file. Throws MediaFailure: kErrorFileNotFound when it is missing,
// kErrorFileAccess when it cannot be read, kErrorBadFileFormat naming the file and the reason.
AviFrames ReadAviFile(const std::filesystem::path& file);

}  // namespace grb
