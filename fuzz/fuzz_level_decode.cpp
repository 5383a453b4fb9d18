// Fuzz harness: level decoding (DecodeText, ExpandRuns) and the packer's round trip over it.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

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
    return 0;
}
