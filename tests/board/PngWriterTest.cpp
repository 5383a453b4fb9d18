// Tests of the PNG writer: file layout, chunk checksums and the stored zlib picture data.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "PngWriter.h"

namespace grb {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t Be32(const Bytes& b, std::size_t at) {
    return std::uint32_t(b.at(at)) << 24 | std::uint32_t(b.at(at + 1)) << 16 |
           std::uint32_t(b.at(at + 2)) << 8 | std::uint32_t(b.at(at + 3));
}

std::span<const std::uint8_t> Text(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

struct Chunk {
    std::string type;
    Bytes data;
};

// Splits a PNG into chunks, checking each chunk's CRC on the way.
std::vector<Chunk> ReadChunks(const Bytes& png) {
    std::vector<Chunk> chunks;
    std::size_t at = 8;
    while (at < png.size()) {
        const std::uint32_t length = Be32(png, at);
        EXPECT_LE(at + 12 + length, png.size());
        if (at + 12 + length > png.size()) {
            break;
        }
        Chunk chunk;
        chunk.type.assign(png.begin() + at + 4, png.begin() + at + 8);
        chunk.data.assign(png.begin() + at + 8, png.begin() + at + 8 + length);
        const std::span<const std::uint8_t> typeAndData(png.data() + at + 4, length + 4);
        EXPECT_EQ(Be32(png, at + 8 + length), Crc32(typeAndData)) << chunk.type;
        chunks.push_back(std::move(chunk));
        at += 12 + length;
    }
    return chunks;
}

// Unpacks a zlib stream made of stored deflate blocks, checking its framing and Adler-32.
Bytes Unstore(const Bytes& z) {
    Bytes out;
    EXPECT_EQ(z.at(0) & 0x0F, 8) << "deflate";
    EXPECT_EQ((z.at(0) << 8 | z.at(1)) % 31, 0) << "header check bits";
    std::size_t at = 2;
    bool last = false;
    while (!last) {
        const std::uint8_t head = z.at(at);
        last = head & 1;
        EXPECT_EQ(head >> 1, 0) << "stored block";
        const unsigned length = z.at(at + 1) | z.at(at + 2) << 8;
        const unsigned inverse = z.at(at + 3) | z.at(at + 4) << 8;
        EXPECT_EQ(length ^ 0xFFFF, inverse);
        out.insert(out.end(), z.begin() + at + 5, z.begin() + at + 5 + length);
        at += 5 + length;
    }
    EXPECT_EQ(Be32(z, at), Adler32(out));
    EXPECT_EQ(at + 4, z.size()) << "nothing after the checksum";
    return out;
}

TEST(PngChecksums, MatchKnownValues) {
    EXPECT_EQ(Crc32(Text("123456789")), 0xCBF43926u);
    EXPECT_EQ(Crc32(Text("")), 0u);
    EXPECT_EQ(Adler32(Text("Wikipedia")), 0x11E60398u);
    EXPECT_EQ(Adler32(Text("")), 1u);
    // Long runs of 0xFF make the sums wrap if they are not reduced in time.
    const Bytes ones(100000, 0xFF);
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t v : ones) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    EXPECT_EQ(Adler32(ones), b << 16 | a);
}

TEST(PngWriter, EncodesScaledRgbRows) {
    Picture p(3, 2, 0);
    p.pixels = {0x112233, 0x445566, 0x778899, 0xAABBCC, 0xDDEEFF, 0x010203};
    const Bytes png = EncodePng(p, 2);
    const Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ASSERT_GE(png.size(), signature.size());
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));

    const std::vector<Chunk> chunks = ReadChunks(png);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].type, "IHDR");
    EXPECT_EQ(chunks[1].type, "IDAT");
    EXPECT_EQ(chunks[2].type, "IEND");
    EXPECT_TRUE(chunks[2].data.empty());
    const Bytes& header = chunks[0].data;
    ASSERT_EQ(header.size(), 13u);
    EXPECT_EQ(Be32(header, 0), 6u);
    EXPECT_EQ(Be32(header, 4), 4u);
    EXPECT_EQ(Bytes(header.begin() + 8, header.end()), (Bytes{8, 2, 0, 0, 0}));

    // Each picture row becomes two scanlines, each pixel two RGB triples, behind filter 0.
    Bytes expected;
    for (int y = 0; y < 2; ++y) {
        for (int copy = 0; copy < 2; ++copy) {
            expected.push_back(0);
            for (int x = 0; x < 3; ++x) {
                const Rgb c = p.At(x, y);
                for (int again = 0; again < 2; ++again) {
                    expected.insert(expected.end(),
                                    {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)});
                }
            }
        }
    }
    EXPECT_EQ(Unstore(chunks[1].data), expected);
}

TEST(PngWriter, SplitsLargeImagesIntoSeveralStoredBlocks) {
    // 200 x 120 RGB is 72120 bytes of scanlines: more than one stored block holds.
    Picture p(200, 120, 0);
    for (std::size_t i = 0; i < p.pixels.size(); ++i) {
        p.pixels[i] = static_cast<Rgb>(i * 2654435761u) & 0xFFFFFF;
    }
    const std::vector<Chunk> chunks = ReadChunks(EncodePng(p));
    ASSERT_EQ(chunks.size(), 3u);
    const Bytes raw = Unstore(chunks[1].data);
    ASSERT_EQ(raw.size(), 120u * (1 + 200 * 3));
    const std::size_t row = 1 + 200 * 3;
    EXPECT_EQ(raw[row * 119], 0);
    const Rgb last = p.At(199, 119);
    EXPECT_EQ(raw.back(), std::uint8_t(last));
    EXPECT_EQ(raw[raw.size() - 3], std::uint8_t(last >> 16));
}

TEST(PngWriter, WritesTheEncodingToAFileAndRefusesBadInput) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("grb_png_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const Picture p(5, 4, MakeRgb(10, 20, 30));

    const std::filesystem::path file = dir / "out.png";
    ASSERT_TRUE(WritePng(file, p, 3));
    std::ifstream in(file, std::ios::binary);
    const Bytes written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, EncodePng(p, 3));

    EXPECT_FALSE(WritePng(dir / "missing" / "out.png", p));
    EXPECT_FALSE(WritePng(dir / "zero.png", p, 0));
    EXPECT_FALSE(WritePng(dir / "empty.png", Picture()));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace grb
