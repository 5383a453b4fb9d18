// Fuzz harness: level decoding (DecodeText, ExpandRuns), the packer's round trip over it, and
// decoding a working copy in place.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "Files.h"
#include "FuzzSupport.h"
#include "LevelPacker.h"
#include "modCrypto.h"

namespace grb::fuzz {
namespace {

// The packer is tried on decoded texts up to this size (a level's plain text is about 2 KB),
// to keep each run short.
constexpr std::size_t kMaxPackedTrial = 4096;

// The bytes no decoded text can hold: every substitution step's text uses only the letters of
// later steps, the markers become whitespace and quotes are dropped.
const std::array<bool, 256>& LeftOvers() {
    static const std::array<bool, 256> table = [] {
        std::array<bool, 256> bytes{};
        for (const Substitution& step : kSubstitutions) {
            bytes[static_cast<unsigned char>(step.from)] = true;
        }
        for (char marker : kWhitespaceMarkers) {
            bytes[static_cast<unsigned char>(marker)] = true;
        }
        bytes[static_cast<unsigned char>('"')] = true;
        return bytes;
    }();
    return table;
}

GRB_NOT_FUZZED void CheckDecoded(const std::string& plain) {
    const std::array<bool, 256>& leftOvers = LeftOvers();
    for (char c : plain) {
        if (leftOvers[static_cast<unsigned char>(c)]) {
            Fail("a substitution letter, whitespace marker or quote survived decoding");
        }
    }
}

void CheckRoundTrip(const std::string& plain) {
    if (plain.size() > kMaxPackedTrial) {
        return;
    }
    std::string packed;
    try {
        packed = PackText(plain);
    } catch (const std::invalid_argument&) {
        return;  // something the packed form cannot carry, such as '~': refused by design
    }
    Check(packed.size() <= plain.size(), "packing made the text longer");
    Check(DecodeText(packed) == plain, "a packed text does not decode to its plain text");
}

// The working copy as the game meets it, for one input in sixteen: the bytes decoded in place,
// with room for the decoded text or only for the packed one; or no file, or one the disk
// fails to read, in its place.
enum class FileTrial { None, Room, NoRoom, Missing, Unreadable };

FileTrial FileTrialOf(std::string_view bytes) {
    switch ((HashOf(bytes) >> 32) % 128) {
        case 0:
        case 1:
        case 2:
        case 3:
            return FileTrial::Room;
        case 4:
        case 5:
            return FileTrial::NoRoom;
        case 6:
            return FileTrial::Missing;
        case 7:
            return FileTrial::Unreadable;
        default:
            return FileTrial::None;
    }
}

// The file then holds exactly what decoding returned, as long as the decoded text or as the
// packed one, whichever is longer; a failure leaves what it cannot have changed.
void DecodeWorkingCopy(std::string_view bytes) {
    const FileTrial trial = FileTrialOf(bytes);
    if (trial == FileTrial::None) {
        return;
    }
    std::optional<std::string> inMemory;
    try {
        inMemory = DecodeLevelBytes(bytes);
    } catch (const std::runtime_error&) {
    }
    const std::filesystem::path path = ProcessFolder() / "_ItLevel.grb";
    PutInPlace(path,
               trial == FileTrial::Missing      ? Situation::Missing
               : trial == FileTrial::Unreadable ? Situation::Unreadable
                                                : Situation::Bytes,
               bytes);
    std::optional<std::string> decoded;
    std::error_code systemError;
    {
        // No check fails while the room is limited: libFuzzer must be able to write the input.
        std::optional<test::FullDisk> full;
        if (trial == FileTrial::NoRoom) {
            full.emplace(bytes.size());
        }
        try {
            decoded = DecodeLevelFile(path);
        } catch (const std::system_error& error) {
            systemError = error.code();
        } catch (const std::runtime_error&) {
        }
    }
    const bool readable = trial == FileTrial::Room || trial == FileTrial::NoRoom;
    const bool roomy = trial != FileTrial::NoRoom || !inMemory || inMemory->size() <= bytes.size();
    if (decoded) {
        Check(readable, "a missing or unreadable working copy decoded");
        Check(roomy, "a decoded text longer than the room there was was written");
        Check(decoded == inMemory, "the working copy decoded unlike the same bytes in memory");
        Check(ReadFileBytes(path) == decoded, "the working copy does not hold the decoded text");
    } else if (readable && inMemory) {
        Check(!roomy && IsNoRoom(systemError), "decoding in place failed where there was room");
    }
    if (trial == FileTrial::Missing) {
        Check(!std::filesystem::exists(path), "decoding made a working copy");
    }
}

}  // namespace
}  // namespace grb::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace grb;
    using namespace grb::fuzz;
    const std::string_view bytes = AsText(data, size);

    try {
        const std::string expanded = ExpandRuns(bytes);
        if (bytes.find(kRunMarker) == std::string_view::npos) {
            Check(expanded == bytes, "a text without run markers changed in run expansion");
        }
    } catch (const std::runtime_error&) {
        // A marker at the very end or a text too long to expand: refused by design.
    }

    try {
        const std::string plain = DecodeText(bytes);
        CheckDecoded(plain);
        CheckRoundTrip(plain);
    } catch (const std::runtime_error&) {
        // As above, after substitution.
    }
    DecodeWorkingCopy(bytes);
    return 0;
}
