// AviFrames: the frames of a Motion-JPEG AVI clip, found by walking the file's chunks.
#include "AviFrames.h"

#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "MediaFailure.h"
#include "Texts.h"

namespace grb {

namespace {

constexpr std::size_t kChunkHeader = 8;  // the tag and the size
constexpr std::int64_t kLargestSide = 8192;
constexpr std::chrono::microseconds kShortestFrame{1000};       // a thousand frames a second
constexpr std::chrono::microseconds kLongestFrame{60'000'000};  // a minute
// 'LIST rec ' groups the chunks of one moment; nesting deeper than this is damage, and
// following it further would only eat the stack.
constexpr int kDeepestList = 8;
// A clip is read whole. The logo clip is a few hundred kilobytes.
constexpr std::size_t kLargestFile = std::size_t{64} << 20;

[[noreturn]] void Refuse(const std::string& reason) {
    throw MediaFailure(kErrorBadFileFormat, reason);
}

[[noreturn]] void RefuseDamaged() {
    Refuse(Translate("grb::AviFrames", "файл повреждён или обрезан"));
}

// One chunk: its tag, and where its contents are.
struct Chunk {
    std::string_view tag;
    std::size_t body = 0;
    std::size_t size = 0;

    std::size_t End() const { return body + size; }
};

// Reads little-endian values and chunks, every one checked against the end of the bytes.
class RiffReader {
public:
    explicit RiffReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::string_view Tag(std::size_t at) const {
        Require(at, 4);
        return {reinterpret_cast<const char*>(bytes_.data() + at), 4};
    }

    std::uint32_t U32(std::size_t at) const {
        Require(at, 4);
        return static_cast<std::uint32_t>(bytes_[at]) |
               static_cast<std::uint32_t>(bytes_[at + 1]) << 8 |
               static_cast<std::uint32_t>(bytes_[at + 2]) << 16 |
               static_cast<std::uint32_t>(bytes_[at + 3]) << 24;
    }

    // The chunks from `begin` up to `end`, which lies within the bytes. Each chunk of odd size
    // is followed by a byte of padding (the last one may go without).
    std::vector<Chunk> Chunks(std::size_t begin, std::size_t end) const {
        std::vector<Chunk> chunks;
        for (std::size_t at = begin; at < end;) {
            if (end - at < kChunkHeader) {
                RefuseDamaged();
            }
            const Chunk chunk{Tag(at), at + kChunkHeader, U32(at + 4)};
            if (chunk.size > end - chunk.body) {
                RefuseDamaged();
            }
            chunks.push_back(chunk);
            at = chunk.End() + chunk.size % 2;
        }
        return chunks;
    }

    bool IsList(const Chunk& chunk, std::string_view type) const {
        return chunk.tag == "LIST" && ListType(chunk) == type;
    }

    std::string_view ListType(const Chunk& list) const {
        if (list.size < 4) {
            RefuseDamaged();
        }
        return Tag(list.body);
    }

    // The chunks of a LIST, after its type.
    std::vector<Chunk> ListChunks(const Chunk& list) const {
        ListType(list);
        return Chunks(list.body + 4, list.End());
    }

private:
    void Require(std::size_t at, std::size_t count) const {
        if (at > bytes_.size() || bytes_.size() - at < count) {
            RefuseDamaged();
        }
    }

    std::span<const std::uint8_t> bytes_;
};

struct VideoStream {
    std::size_t number = 0;  // its place among the streams, which names its chunks
    std::uint32_t scale = 0;
    std::uint32_t rate = 0;  // frames a second are rate / scale
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::string_view compression;
};

struct Headers {
    std::uint32_t microsecondsPerFrame = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::optional<VideoStream> video;  // the first one
};

// The stream described by a 'strl' list, when it is video.
std::optional<VideoStream> ReadVideoStream(const RiffReader& riff, const Chunk& strl,
                                           std::size_t number) {
    std::optional<Chunk> strh;
    std::optional<Chunk> strf;
    for (const Chunk& chunk : riff.ListChunks(strl)) {
        if (chunk.tag == "strh" && !strh) {
            strh = chunk;
        } else if (chunk.tag == "strf" && !strf) {
            strf = chunk;
        }
    }
    // The stream header up to its rate.
    if (!strh || strh->size < 28) {
        RefuseDamaged();
    }
    // Chunks are named by two digits of the stream's number.
    if (riff.Tag(strh->body) != "vids" || number > 99) {
        return std::nullopt;
    }
    // The bitmap header up to its compression.
    if (!strf || strf->size < 20) {
        RefuseDamaged();
    }
    VideoStream video;
    video.number = number;
    video.scale = riff.U32(strh->body + 20);
    video.rate = riff.U32(strh->body + 24);
    video.width = static_cast<std::int32_t>(riff.U32(strf->body + 4));
    // A negative height marks a picture stored top row first.
    const std::int64_t height = static_cast<std::int32_t>(riff.U32(strf->body + 8));
    video.height = height < 0 ? -height : height;
    video.compression = riff.Tag(strf->body + 16);
    return video;
}

Headers ReadHeaders(const RiffReader& riff, const Chunk& hdrl) {
    Headers headers;
    std::size_t streams = 0;
    for (const Chunk& chunk : riff.ListChunks(hdrl)) {
        if (chunk.tag == "avih") {
            // The main header up to the frame size.
            if (chunk.size < 40) {
                RefuseDamaged();
            }
            headers.microsecondsPerFrame = riff.U32(chunk.body);
            headers.width = riff.U32(chunk.body + 32);
            headers.height = riff.U32(chunk.body + 36);
        } else if (riff.IsList(chunk, "strl")) {
            const std::size_t number = streams++;
            if (!headers.video) {
                headers.video = ReadVideoStream(riff, chunk, number);
            }
        }
    }
    return headers;
}

bool IsMotionJpeg(std::string_view compression) {
    constexpr std::string_view kMotionJpeg = "MJPG";
    for (std::size_t i = 0; i < kMotionJpeg.size(); ++i) {
        const char c = compression[i];
        if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != kMotionJpeg[i]) {
            return false;
        }
    }
    return true;
}

// A tag as a failure can show it.
std::string Printable(std::string_view tag) {
    std::string text;
    for (const char c : tag) {
        text += c >= ' ' && c <= '~' ? c : '?';
    }
    return text;
}

// The stream's rate is exact, the main header's microseconds are rounded (and some writers
// leave them out): the rate comes first.
std::chrono::microseconds FrameTime(const Headers& headers, const VideoStream& video) {
    const auto fits = [](std::chrono::microseconds time) {
        return time >= kShortestFrame && time <= kLongestFrame;
    };
    if (video.scale > 0 && video.rate > 0) {
        const std::chrono::microseconds time{
            (std::int64_t{video.scale} * 1'000'000 + video.rate / 2) / video.rate};
        if (fits(time)) {
            return time;
        }
    }
    const std::chrono::microseconds time{headers.microsecondsPerFrame};
    if (fits(time)) {
        return time;
    }
    Refuse(Translate("grb::AviFrames", "неверная частота кадров"));
}

// The stream's frames in 'movi', or in a 'rec ' list within it: chunks '##dc' (compressed) or
// '##db' (uncompressed, which for Motion-JPEG holds a JPEG all the same), ## the stream's
// number. Everything else there (JUNK, other streams, index pieces) is passed over.
void CollectFrames(const RiffReader& riff, const Chunk& list, const VideoStream& video, int depth,
                   std::vector<AviFrames::Range>& frames) {
    const char number[] = {static_cast<char>('0' + video.number / 10),
                           static_cast<char>('0' + video.number % 10)};
    for (const Chunk& chunk : riff.ListChunks(list)) {
        if (chunk.tag == "LIST") {
            if (riff.ListType(chunk) == "rec ") {
                if (depth == kDeepestList) {
                    RefuseDamaged();
                }
                CollectFrames(riff, chunk, video, depth + 1, frames);
            }
        } else if (chunk.tag.substr(0, 2) == std::string_view(number, 2) &&
                   (chunk.tag.substr(2) == "dc" || chunk.tag.substr(2) == "db")) {
            if (chunk.size > 0) {
                frames.push_back({chunk.body, chunk.size});
            } else if (!frames.empty()) {
                // An empty frame holds the one before it for its time.
                frames.push_back(frames.back());
            }
        }
    }
}

}  // namespace

AviFrames ReadAviFrames(std::vector<std::uint8_t> bytes) {
    const RiffReader riff(bytes);
    if (bytes.size() < 12 || riff.Tag(0) != "RIFF" || riff.Tag(8) != "AVI ") {
        Refuse(Translate("grb::VideoClipPlayer", "неизвестный формат"));
    }
    const std::size_t riffSize = riff.U32(4);
    if (riffSize < 4 || riffSize > bytes.size() - kChunkHeader) {
        RefuseDamaged();
    }
    // The frames of the first RIFF only: the 'AVIX' extensions that follow it in a clip past a
    // gigabyte are not read.
    std::optional<Chunk> hdrl;
    std::optional<Chunk> movi;
    for (const Chunk& chunk : riff.Chunks(12, kChunkHeader + riffSize)) {
        if (!hdrl && riff.IsList(chunk, "hdrl")) {
            hdrl = chunk;
        } else if (!movi && riff.IsList(chunk, "movi")) {
            movi = chunk;
        }
    }
    const Headers headers = hdrl ? ReadHeaders(riff, *hdrl) : Headers{};
    if (!headers.video) {
        Refuse(Translate("grb::AviFrames", "в нём нет видеопотока"));
    }
    const VideoStream& video = *headers.video;
    if (!IsMotionJpeg(video.compression)) {
        Refuse(FillIn(Translate("grb::AviFrames", "видео сжато не в MJPG, а в %1"),
                      {Printable(video.compression)}));
    }

    AviFrames clip;
    // The stream's own size, or the file's where the stream leaves it out.
    const bool streamSized = video.width != 0 && video.height != 0;
    const std::int64_t width = streamSized ? video.width : headers.width;
    const std::int64_t height = streamSized ? video.height : headers.height;
    if (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide) {
        Refuse(Translate("grb::AviFrames", "неверный размер кадра"));
    }
    clip.width = static_cast<int>(width);
    clip.height = static_cast<int>(height);
    clip.frameTime = FrameTime(headers, video);
    if (movi) {
        CollectFrames(riff, *movi, video, 0, clip.frames);
    }
    if (clip.frames.empty()) {
        Refuse(Translate("grb::AviFrames", "в нём нет кадров"));
    }
    clip.bytes = std::move(bytes);
    return clip;
}

AviFrames ReadAviFile(const std::filesystem::path& file) {
    RequireExistingFile(file);
    try {
        // Opened by the path itself: on Windows a narrow string cannot name every folder.
        std::ifstream in(file, std::ios::binary);
        std::vector<std::uint8_t> bytes;
        constexpr std::size_t kPiece = 64 * 1024;
        while (in) {
            if (bytes.size() > kLargestFile) {
                Refuse(Translate("grb::AviFrames", "файл слишком велик"));
            }
            const std::size_t at = bytes.size();
            bytes.resize(at + kPiece);
            in.read(reinterpret_cast<char*>(bytes.data() + at), kPiece);
            bytes.resize(at + static_cast<std::size_t>(in.gcount()));
        }
        // Not opened, or a read that failed (a folder of that name, a disk error).
        if (!in.is_open() || in.bad()) {
            throw MediaFailure(kErrorFileAccess,
                               FillIn(Translate("grb::VideoClipPlayer", "Нет доступа к файлу %1"),
                                      {MediaFileName(file)}));
        }
        return ReadAviFrames(std::move(bytes));
    } catch (const MediaFailure& failure) {
        if (failure.code() != kErrorBadFileFormat) {
            throw;
        }
        throw MediaFailure(
            kErrorBadFileFormat,
            FillIn(Translate("grb::VideoClipPlayer", "Не удалось открыть видеоролик %1: %2"),
                   {MediaFileName(file), failure.what()}));
    }
}

}  // namespace grb
