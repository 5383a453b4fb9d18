// PNG output with uncompressed ("stored") deflate blocks, so no compression library is needed.
#include "PngWriter.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <string_view>

namespace grb {

namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The largest payload a stored deflate block can carry.
constexpr std::size_t kMaxStoredBlock = 65535;

std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}

std::uint32_t UpdateCrc(std::uint32_t crc, std::span<const std::uint8_t> bytes) {
    static const std::array<std::uint32_t, 256> table = MakeCrcTable();
    for (std::uint8_t b : bytes) {
        crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    }
    return crc;
}

void PutBe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void PutLe16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Appends one chunk: length, type, data and the CRC over type and data.
void PutChunk(std::vector<std::uint8_t>& out, std::string_view type,
              std::span<const std::uint8_t> data) {
    PutBe32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeStart = out.size();
    for (char c : type) {
        out.push_back(static_cast<std::uint8_t>(c));
    }
    out.insert(out.end(), data.begin(), data.end());
    PutBe32(out, Crc32(std::span<const std::uint8_t>(out).subspan(typeStart)));
}

// The filtered scanlines: a filter byte of 0 (none) before each row of RGB triples.
std::vector<std::uint8_t> Scanlines(const Picture& picture, int scale) {
    const std::size_t rowBytes = 1 + std::size_t(picture.width) * scale * 3;
    std::vector<std::uint8_t> raw;
    raw.reserve(rowBytes * picture.height * scale);
    std::vector<std::uint8_t> row;
    row.reserve(rowBytes);
    for (int y = 0; y < picture.height; ++y) {
        row.assign(1, 0);
        for (int x = 0; x < picture.width; ++x) {
            const Rgb c = picture.At(x, y);
            for (int i = 0; i < scale; ++i) {
                row.push_back(static_cast<std::uint8_t>(c >> 16));
                row.push_back(static_cast<std::uint8_t>(c >> 8));
                row.push_back(static_cast<std::uint8_t>(c));
            }
        }
        for (int i = 0; i < scale; ++i) {
            raw.insert(raw.end(), row.begin(), row.end());
        }
    }
    return raw;
}

// A zlib stream holding the data in stored deflate blocks.
std::vector<std::uint8_t> StoredZlib(std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> out;
    out.reserve(data.size() + data.size() / kMaxStoredBlock * 5 + 16);
    out.push_back(0x78);  // deflate, 32 KiB window
    out.push_back(0x01);  // no preset dictionary; (0x78 << 8 | 0x01) % 31 == 0
    std::size_t pos = 0;
    do {
        const std::size_t length = std::min(kMaxStoredBlock, data.size() - pos);
        const bool last = pos + length == data.size();
        out.push_back(last ? 0x01 : 0x00);  // BFINAL, BTYPE 00
        PutLe16(out, static_cast<std::uint16_t>(length));
        PutLe16(out, static_cast<std::uint16_t>(~length));
        out.insert(out.end(), data.begin() + pos, data.begin() + pos + length);
        pos += length;
    } while (pos < data.size());
    PutBe32(out, Adler32(data));
    return out;
}

}  // namespace

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
    return UpdateCrc(0xFFFFFFFFu, bytes) ^ 0xFFFFFFFFu;
}

std::uint32_t Adler32(std::span<const std::uint8_t> bytes) {
    constexpr std::uint32_t kMod = 65521;
    // 5552 is the longest run whose sums cannot overflow 32 bits before reducing.
    constexpr std::size_t kRun = 5552;
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (std::size_t pos = 0; pos < bytes.size(); pos += kRun) {
        const std::size_t end = std::min(bytes.size(), pos + kRun);
        for (std::size_t i = pos; i < end; ++i) {
            a += bytes[i];
            b += a;
        }
        a %= kMod;
        b %= kMod;
    }
    return (b << 16) | a;
}

std::vector<std::uint8_t> EncodePng(const Picture& picture, int scale) {
    if (scale < 1 || picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != std::size_t(picture.width) * picture.height) {
        return {};
    }
    std::vector<std::uint8_t> png(kSignature.begin(), kSignature.end());

    std::vector<std::uint8_t> header;
    PutBe32(header, static_cast<std::uint32_t>(picture.width * scale));
    PutBe32(header, static_cast<std::uint32_t>(picture.height * scale));
    header.push_back(8);  // bit depth
    header.push_back(2);  // colour type: RGB
    header.push_back(0);  // compression: deflate
    header.push_back(0);  // filter method 0
    header.push_back(0);  // no interlace
    PutChunk(png, "IHDR", header);

    PutChunk(png, "IDAT", StoredZlib(Scanlines(picture, scale)));
    PutChunk(png, "IEND", {});
    return png;
}

bool WritePng(const std::filesystem::path& path, const Picture& picture, int scale) {
    const std::vector<std::uint8_t> png = EncodePng(picture, scale);
    if (png.empty()) {
        return false;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        return false;
    }
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(file);
}

}  // namespace grb
