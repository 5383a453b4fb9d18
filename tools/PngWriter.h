// A tiny dependency-free PNG writer for looking at pictures outside the game.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "Surface.h"

namespace grb {

// Writes the picture as an 8-bit RGB PNG, each pixel blown up to scale x scale.
// Returns false when the scale is below 1, the picture is empty or the file cannot be written.
bool WritePng(const std::filesystem::path& path, const Picture& picture, int scale = 1);

// The PNG encoding of the picture, as WritePng stores it (empty for the same failures).
std::vector<std::uint8_t> EncodePng(const Picture& picture, int scale = 1);

// The checksums PNG and zlib use, exposed for the tests.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes);
std::uint32_t Adler32(std::span<const std::uint8_t> bytes);

}  // namespace grb
