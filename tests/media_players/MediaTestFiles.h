// Files the media player tests make for themselves: a scratch folder and little-endian writing.
#pragma once

#include <QTemporaryDir>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

namespace grb::test {

// Bytes of a binary file, written little-endian as RIFF and friends want them.
class Bytes {
public:
    Bytes& Tag(std::string_view fourCc) {
        bytes_.insert(bytes_.end(), fourCc.begin(), fourCc.end());
        return *this;
    }
    Bytes& U8(std::uint8_t value) {
        bytes_.push_back(value);
        return *this;
    }
    Bytes& U16(std::uint16_t value) { return U8(value & 0xFF).U8(value >> 8); }
    Bytes& U32(std::uint32_t value) {
        return U16(static_cast<std::uint16_t>(value & 0xFFFF))
            .U16(static_cast<std::uint16_t>(value >> 16));
    }
    // Big-endian, as MIDI files have it.
    Bytes& B16(std::uint16_t value) { return U8(value >> 8).U8(value & 0xFF); }
    Bytes& B32(std::uint32_t value) {
        return B16(static_cast<std::uint16_t>(value >> 16))
            .B16(static_cast<std::uint16_t>(value & 0xFFFF));
    }
    Bytes& Append(const std::vector<std::uint8_t>& more) {
        bytes_.insert(bytes_.end(), more.begin(), more.end());
        return *this;
    }
    // A chunk: its tag, its length and its body, padded to an even length.
    Bytes& Chunk(std::string_view fourCc, const Bytes& body) {
        Tag(fourCc).U32(static_cast<std::uint32_t>(body.size())).Append(body.bytes_);
        if (body.size() % 2 != 0) {
            U8(0);
        }
        return *this;
    }

    std::size_t size() const { return bytes_.size(); }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// A folder of its own for each test, gone with it.
class ScratchFolder {
public:
    std::filesystem::path Path(const std::string& name) const {
        return std::filesystem::path(dir_.path().toStdString()) / name;
    }
    std::filesystem::path Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const std::filesystem::path path = Path(name);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    std::filesystem::path Write(const std::string& name, std::string_view text) {
        return Write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
    }

private:
    QTemporaryDir dir_;
};

}  // namespace grb::test
