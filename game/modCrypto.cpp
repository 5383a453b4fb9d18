// Level file decoding: the substitution table, run expansion and the whitespace markers.
#include "modCrypto.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "Conversions.h"
#include "Files.h"

namespace grb {

// Markers: '|' is CR LF, '`' is LF, '_' is a blank. Tile items after the markers read "0|",
// "2|" and so on; the last ten steps undo those pairs, the earlier steps undo longer stretches
// built from the pairs (a step may use the letters of the steps that run after it).
const std::array<Substitution, kSubstitutionCount> kSubstitutions = {{
    {'Q', "_P|_P|_P|_P|_P|"},      // five " 0 " lines, as a Print-style writer leaves them
    {'V', "F_F"},                  // "0, 0,"
    {'Z', "2,_"},                  // "2, "
    {'J', "LLLLLL"},               // six bricks, LF lines
    {'U', "AKT"},                  // three empties and a brick, CR LF lines
    {'I', "DDD"},                  // three ladders
    {'O', "DDDDDD"},               // six ladders
    {'Y', "F_F_F_F_F_F_F_F_F_F"},  // ten "0, "
    {'@', "FFFFFFFF"},             // eight "0,"
    {'L', "2`"},                   // brick, LF line
    {'S', "CC"},                   // an empty column
    {'#', "AAT"},                  // four empties and a brick
    {'N', "XXT"},                  // five bricks
    {'C', "AAAAA"},                // ten empties
    {'E', "HHHHH"},                // five empties, LF lines
    {'A', "KK"},                   // two empties
    {'X', "TT"},                   // two bricks
    {'H', "0`"},
    {'F', "0,"},
    {'P', "0_"},
    {'K', "0|"},
    {'T', "2|"},
    {'D', "1|"},
    {'W', "3|"},
    {'M', "4|"},
}};

const std::array<char, 3> kWhitespaceMarkers = {'|', '`', '_'};

namespace {

// The longest text a 16-bit position counter can walk.
constexpr std::size_t kMaxRunText = 32767;

std::string ReplaceChar(std::string_view text, char what, std::string_view with) {
    return ReplaceAll(text, std::string_view(&what, 1), with);
}

std::string TooLongToExpand(std::size_t length) {
    return "packed text has " + std::to_string(length) +
           " characters; at most 32767 can be expanded";
}

// What each byte becomes after all 25 substitution steps. Steps replace single characters, so
// every character of the text is transformed on its own: a character replaced by step k goes
// through steps k to 25 and no other, which is what running the steps in order does to it.
const std::array<std::string, 256>& Expansions() {
    static const std::array<std::string, 256> table = [] {
        std::array<std::string, 256> expansions;
        for (int byte = 0; byte < 256; ++byte) {
            std::string text(1, static_cast<char>(byte));
            for (const Substitution& step : kSubstitutions) {
                text = ReplaceChar(text, step.from, step.to);
            }
            expansions[static_cast<std::size_t>(byte)] = std::move(text);
        }
        return expansions;
    }();
    return table;
}

// What each character becomes in the last steps, the tag aside: a whitespace marker its
// whitespace, a quote nothing, any other character itself.
struct Finished {
    std::array<char, 2> bytes;
    std::size_t length;
};

const std::array<Finished, 256>& FinishedChars() {
    static const std::array<Finished, 256> table = [] {
        std::array<Finished, 256> finished{};
        for (int byte = 0; byte < 256; ++byte) {
            finished[static_cast<std::size_t>(byte)] = {{static_cast<char>(byte), '\0'}, 1};
        }
        const auto set = [&finished](char c, Finished becomes) {
            finished[static_cast<unsigned char>(c)] = becomes;
        };
        set(kWhitespaceMarkers[0], {{'\r', '\n'}, 2});
        set(kWhitespaceMarkers[1], {{'\n', '\0'}, 1});
        set(kWhitespaceMarkers[2], {{' ', '\0'}, 1});
        set('"', {{'\0', '\0'}, 0});
        return finished;
    }();
    return table;
}

// Appends `part` with every character finished (the tag aside).
void AppendFinished(std::string& plain, std::string_view part) {
    const std::array<Finished, 256>& finished = FinishedChars();
    const std::size_t start = plain.size();
    // Only the line break marker becomes two characters: room for that, so that a long text
    // touches no more memory than its result, and one more for the second byte every
    // character writes.
    const auto pairs =
        static_cast<std::size_t>(std::count(part.begin(), part.end(), kWhitespaceMarkers[0]));
    plain.resize(start + part.size() + pairs + 1);
    char* out = plain.data() + start;
    for (const char c : part) {
        const Finished& f = finished[static_cast<unsigned char>(c)];
        out[0] = f.bytes[0];
        out[1] = f.bytes[1];
        out += f.length;
    }
    plain.resize(static_cast<std::size_t>(out - plain.data()));
}

// The last steps after run expansion: the whitespace markers, the tag and the quotes. Each
// step's output holds none of the characters a later step looks for (no marker, quote or
// tag letter), so deciding each character where it stands does what the steps do one after
// another: the markers become CR LF, LF and a blank, each "grb" the magic word, and the quotes
// are dropped last (so "g\"rb" stays "grb").
std::string FinishDecoding(std::string_view expanded) {
    std::string plain;
    // Each line break marker grows by one; a tag, rarer, grows the text as it comes.
    plain.reserve(expanded.size() + static_cast<std::size_t>(std::count(
                                        expanded.begin(), expanded.end(), kWhitespaceMarkers[0])));
    std::size_t from = 0;
    for (;;) {
        const std::size_t tag = std::min(expanded.find(kMagicTag, from), expanded.size());
        AppendFinished(plain, expanded.substr(from, tag - from));
        if (tag == expanded.size()) {
            break;
        }
        plain += kMagicWord;
        from = tag + kMagicTag.size();
    }
    return plain;
}

// The length ExpandRuns makes of `text` (a marker at the very end aside): the text between
// markers, and each marker with its count as that many characters, but for a marker first in
// the text, which has nothing to repeat.
std::size_t ExpandedLength(std::string_view text) {
    std::size_t length = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t marker = std::min(text.find(kRunMarker, i), text.size());
        length += marker - i;
        if (marker + 1 >= text.size()) {
            break;
        }
        if (marker > 0) {
            length += static_cast<unsigned char>(text[marker + 1]);
        }
        i = marker + 2;
    }
    return length;
}

}  // namespace

std::string ExpandRuns(std::string_view text) {
    const std::size_t length = text.size();
    if (length > kMaxRunText) {
        throw std::runtime_error(TooLongToExpand(length));
    }
    std::string result;
    result.reserve(ExpandedLength(text));
    // The text between markers is copied as it stands. The character a marker repeats is the
    // one before it, which is the marker itself when it follows another run. A marker as the
    // very first character has nothing to repeat and adds nothing.
    bool havePrevious = false;
    char previous = '\0';
    for (std::size_t i = 0; i < length;) {
        const std::size_t marker = std::min(text.find(kRunMarker, i), length);
        if (marker > i) {
            result.append(text.substr(i, marker - i));
            previous = text[marker - 1];
            havePrevious = true;
        }
        if (marker == length) {
            break;
        }
        if (marker + 1 == length) {
            throw std::runtime_error("packed text ends with a run marker and no count");
        }
        const std::size_t count = static_cast<unsigned char>(text[marker + 1]);
        if (havePrevious) {
            result.append(count, previous);
        }
        previous = kRunMarker;
        havePrevious = true;
        i = marker + 2;
    }
    return result;
}

std::string DecodeText(std::string_view packed) {
    // No step makes the text shorter, so a packed text past the run expansion's limit can only
    // fail there: refuse it before substituting, which would multiply a huge file many times.
    if (packed.size() > kMaxRunText) {
        throw std::runtime_error("the text has " + std::to_string(packed.size()) +
                                 " characters; at most 32767 can be expanded");
    }
    const std::array<std::string, 256>& expansions = Expansions();
    // The substituted length is known before substituting: a text the run expansion would
    // refuse is refused without being built, in the expansion's own words.
    std::size_t substituted = 0;
    for (const char c : packed) {
        substituted += expansions[static_cast<unsigned char>(c)].size();
    }
    if (substituted > kMaxRunText) {
        throw std::runtime_error(TooLongToExpand(substituted));
    }
    std::string text;
    text.reserve(substituted);
    for (const char c : packed) {
        text += expansions[static_cast<unsigned char>(c)];
    }
    return FinishDecoding(ExpandRuns(text));
}

std::string DecodeLevelBytes(std::string_view packed) {
    std::string plain = DecodeText(packed);
    if (plain.size() < packed.size()) {
        plain.append(packed.substr(plain.size()));  // the tail a decoding in place leaves
    }
    return plain;
}

std::string DecodeLevelFile(const std::filesystem::path& path) {
    std::string packed;
    {
        std::ifstream in(path, std::ios::in | std::ios::binary);
        if (!in) {
            throw std::runtime_error("cannot open level file " + path.string() + " for reading");
        }
        if (!ReadToEnd(in, packed)) {
            throw std::runtime_error("cannot read level file " + path.string());
        }
    }
    std::string decoded;
    try {
        decoded = DecodeLevelBytes(packed);
    } catch (const std::runtime_error& error) {
        throw std::runtime_error("level file " + path.string() + ": " + error.what());
    }
    // Written over the packed bytes without truncating: the file then holds exactly the
    // decoded bytes, a shorter plain text followed by the old tail. A failure carries the
    // system's reason, so that a full disk is told apart from damage.
    errno = 0;
    std::FILE* out = OpenForUpdate(path);
    if (out == nullptr) {
        throw std::system_error(LastSystemError(),
                                "cannot open level file " + path.string() + " for writing");
    }
    std::error_code error;
    if (!WriteAndClose(out, decoded, error)) {
        throw std::system_error(error, "cannot write level file " + path.string());
    }
    return decoded;
}

}  // namespace grb
