// Encoding QImage pictures into the bytes of PNG and JPEG files, the same bytes on every run.
#pragma once

#include <cstdint>
#include <vector>

class QImage;

namespace grb::media {

// PNG bytes (lossless, alpha kept). Throws std::runtime_error if Qt cannot encode it.
std::vector<std::uint8_t> EncodePngImage(const QImage& image);

// JPEG bytes at the given quality (0..100). Throws std::runtime_error if Qt cannot encode it.
std::vector<std::uint8_t> EncodeJpegImage(const QImage& image, int quality);

}  // namespace grb::media
