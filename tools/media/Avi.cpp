// A writer of Motion-JPEG AVI clips: one video stream of ready-made JPEG frames.
#include "Avi.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace grb::media {
namespace {

constexpr std::uint32_t kHasIndex = 0x10;  // AVIF_HASINDEX in the main header
constexpr std::uint32_t kKeyFrame = 0x10;  // AVIIF_KEYFRAME in the index

class Writer {
public:
    void Tag(std::string_view tag) { bytes.insert(bytes.end(), tag.begin(), tag.end()); }
    void U16(std::uint32_t value) {
        bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
    }
    void U32(std::uint32_t value) {
        U16(value & 0xFFFF);
        U16(value >> 16);
    }
    // Starts a chunk (or a LIST with its type) and returns where its size goes.
    std::size_t Open(std::string_view tag, std::string_view listType = {}) {
        Tag(tag);
        const std::size_t at = bytes.size();
        U32(0);
        Tag(listType);
        return at;
    }
    // Fills in the size of the chunk opened at that place and pads it to an even length.
    void Close(std::size_t sizeAt) {
        const auto size = static_cast<std::uint32_t>(bytes.size() - sizeAt - 4);
        for (int i = 0; i < 4; ++i) {
            bytes[sizeAt + static_cast<std::size_t>(i)] =
                static_cast<std::uint8_t>((size >> (8 * i)) & 0xFF);
        }
        if (bytes.size() % 2 == 1) {
            bytes.push_back(0);
        }
    }

    std::vector<std::uint8_t> bytes;
};

}  // namespace

std::vector<std::uint8_t> EncodeAvi(const AviClip& clip) {
    if (clip.width <= 0 || clip.height <= 0 || clip.framesPerSecond <= 0 ||
        clip.jpegFrames.empty()) {
        throw std::invalid_argument("AVI clip needs a size, a frame rate and frames");
    }
    const auto width = static_cast<std::uint32_t>(clip.width);
    const auto height = static_cast<std::uint32_t>(clip.height);
    const auto rate = static_cast<std::uint32_t>(clip.framesPerSecond);
    const auto frames = static_cast<std::uint32_t>(clip.jpegFrames.size());
    std::size_t largest = 0;
    std::size_t total = 0;
    for (const auto& frame : clip.jpegFrames) {
        largest = std::max(largest, frame.size());
        total += frame.size();
    }
    const auto buffer = static_cast<std::uint32_t>(largest + 8);
    const auto bytesPerSecond = static_cast<std::uint32_t>((total * rate + frames - 1) / frames);

    Writer w;
    const std::size_t riff = w.Open("RIFF", "AVI ");
    const std::size_t hdrl = w.Open("LIST", "hdrl");

    const std::size_t avih = w.Open("avih");
    w.U32((1000000 + rate / 2) / rate);  // microseconds per frame
    w.U32(bytesPerSecond);
    w.U32(0);  // padding granularity
    w.U32(kHasIndex);
    w.U32(frames);
    w.U32(0);  // initial frames
    w.U32(1);  // streams
    w.U32(buffer);
    w.U32(width);
    w.U32(height);
    for (int i = 0; i < 4; ++i) {
        w.U32(0);
    }
    w.Close(avih);

    const std::size_t strl = w.Open("LIST", "strl");
    const std::size_t strh = w.Open("strh");
    w.Tag("vids");
    w.Tag("MJPG");
    w.U32(0);  // flags
    w.U16(0);  // priority
    w.U16(0);  // language
    w.U32(0);  // initial frames
    w.U32(1);  // scale: the rate is frames per second
    w.U32(rate);
    w.U32(0);  // start
    w.U32(frames);
    w.U32(buffer);
    w.U32(0xFFFFFFFF);  // quality: the default
    w.U32(0);           // sample size: frames differ in size
    w.U16(0);           // frame rectangle
    w.U16(0);
    w.U16(width);
    w.U16(height);
    w.Close(strh);

    const std::size_t strf = w.Open("strf");
    w.U32(40);  // size of this bitmap header
    w.U32(width);
    w.U32(height);
    w.U16(1);   // planes
    w.U16(24);  // bits per pixel once decoded
    w.Tag("MJPG");
    w.U32(width * height * 3);
    w.U32(0);
    w.U32(0);
    w.U32(0);
    w.U32(0);
    w.Close(strf);
    w.Close(strl);
    w.Close(hdrl);

    const std::size_t movi = w.Open("LIST", "movi");
    const std::size_t moviType = movi + 4;  // the index counts from the 'movi' tag
    std::vector<std::pair<std::uint32_t, std::uint32_t>> index;  // offset, size
    for (const auto& frame : clip.jpegFrames) {
        index.emplace_back(static_cast<std::uint32_t>(w.bytes.size() - moviType),
                           static_cast<std::uint32_t>(frame.size()));
        const std::size_t chunk = w.Open("00dc");
        w.bytes.insert(w.bytes.end(), frame.begin(), frame.end());
        w.Close(chunk);
    }
    w.Close(movi);

    const std::size_t idx1 = w.Open("idx1");
    for (const auto& [offset, size] : index) {
        w.Tag("00dc");
        w.U32(kKeyFrame);
        w.U32(offset);
        w.U32(size);
    }
    w.Close(idx1);
    w.Close(riff);
    return std::move(w.bytes);
}

}  // namespace grb::media
