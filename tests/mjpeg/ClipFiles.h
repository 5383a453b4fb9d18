// Clips the Motion-JPEG tests make for themselves: RIFF bytes put together by hand, pictures of
// one colour as JPEG, and a scratch folder to write them to.
#pragma once

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QTemporaryDir>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace grb::test {

// Bytes written little-endian, as RIFF has them.
class Riff {
public:
    Riff() = default;
    explicit Riff(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    Riff& Tag(std::string_view fourCc) {
        bytes_.insert(bytes_.end(), fourCc.begin(), fourCc.end());
        return *this;
    }
    Riff& U8(std::uint8_t value) {
        bytes_.push_back(value);
        return *this;
    }
    Riff& U16(std::uint32_t value) {
        return U8(static_cast<std::uint8_t>(value & 0xFF))
            .U8(static_cast<std::uint8_t>((value >> 8) & 0xFF));
    }
    Riff& U32(std::uint32_t value) { return U16(value & 0xFFFF).U16(value >> 16); }
    Riff& Append(const std::vector<std::uint8_t>& more) {
        bytes_.insert(bytes_.end(), more.begin(), more.end());
        return *this;
    }
    // A chunk: its tag, its size and its contents, padded to an even length unless told not to.
    Riff& Chunk(std::string_view fourCc, const Riff& body, bool padded = true) {
        Tag(fourCc).U32(static_cast<std::uint32_t>(body.bytes_.size())).Append(body.bytes_);
        if (padded && body.bytes_.size() % 2 != 0) {
            U8(0);
        }
        return *this;
    }
    Riff& Chunk(std::string_view fourCc, const std::vector<std::uint8_t>& body) {
        return Chunk(fourCc, Riff(body));
    }
    Riff& List(std::string_view type, const Riff& chunks) {
        return Chunk("LIST", Riff().Tag(type).Append(chunks.bytes_));
    }

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// A Motion-JPEG AVI made piece by piece, for the layouts and faults our own writer never makes.
struct HandMadeAvi {
    std::uint32_t microsecondsPerFrame = 100000;
    std::uint32_t scale = 1;
    std::uint32_t rate = 10;
    std::uint32_t fileWidth = 4;  // in the main header
    std::uint32_t fileHeight = 3;
    std::int32_t width = 4;  // in the stream's bitmap header
    std::int32_t height = 3;
    std::string streamType = "vids";
    std::string compression = "MJPG";
    bool audioFirst = false;  // an audio stream ahead of the video, whose chunks are then '01..'
    Riff movie;               // what 'movi' holds after its type

    std::vector<std::uint8_t> Bytes() const {
        Riff mainHeader;
        mainHeader.U32(microsecondsPerFrame).U32(0).U32(0).U32(0).U32(0).U32(0);
        mainHeader.U32(audioFirst ? 2 : 1).U32(0).U32(fileWidth).U32(fileHeight);
        mainHeader.U32(0).U32(0).U32(0).U32(0);
        Riff streamHeader;
        streamHeader.Tag(streamType).Tag(compression).U32(0).U16(0).U16(0).U32(0);
        streamHeader.U32(scale).U32(rate).U32(0).U32(0).U32(0).U32(0xFFFFFFFF).U32(0);
        streamHeader.U16(0).U16(0).U16(fileWidth).U16(fileHeight);
        Riff bitmap;
        bitmap.U32(40)
            .U32(static_cast<std::uint32_t>(width))
            .U32(static_cast<std::uint32_t>(height));
        bitmap.U16(1).U16(24).Tag(compression).U32(0).U32(0).U32(0).U32(0).U32(0);
        Riff headers;
        headers.Chunk("avih", mainHeader);
        if (audioFirst) {
            Riff audioHeader;
            audioHeader.Tag("auds").U32(0).U32(0).U32(0).U32(0).U32(1).U32(22050);
            audioHeader.U32(0).U32(0).U32(0).U32(0).U32(1).U32(0).U32(0);
            Riff waveFormat;
            waveFormat.U16(1).U16(1).U32(22050).U32(22050).U16(1).U16(8).U16(0);
            headers.List("strl", Riff().Chunk("strh", audioHeader).Chunk("strf", waveFormat));
        }
        headers.List("strl", Riff().Chunk("strh", streamHeader).Chunk("strf", bitmap));
        Riff body;
        body.Tag("AVI ").List("hdrl", headers).List("movi", movie);
        return Riff().Chunk("RIFF", body).bytes();
    }
};

// Bytes of `size` made of `fill`: frames for the reader, which never looks inside them.
inline std::vector<std::uint8_t> Filled(std::size_t size, std::uint8_t fill) {
    return std::vector<std::uint8_t>(size, fill);
}

// A picture of one colour as a JPEG file's bytes.
inline std::vector<std::uint8_t> SolidJpeg(QColor colour, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return std::vector<std::uint8_t>(jpeg.begin(), jpeg.end());
}

// A folder of its own for each test, gone with it.
class ScratchFolder {
public:
    std::filesystem::path Path(const std::string& name) const {
        return std::filesystem::path(dir_.path().toStdU16String()) /
               std::filesystem::path(std::u8string(name.begin(), name.end()));
    }
    // Its own name, as a failure shows the folder of a file in it.
    std::string Name() const { return Path("x").parent_path().filename().string(); }
    std::filesystem::path Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const std::filesystem::path path = Path(name);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }

private:
    QTemporaryDir dir_;
};

}  // namespace grb::test
