// Level file decoding: the substitution table, run expansion and the whitespace markers.
#include "modCrypto.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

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

std::string ReplaceAll(std::string_view text, std::string_view what, std::string_view with) {
    std::string result;
    result.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t found = text.find(what); found != std::string_view::npos;
         found = text.find(what, start)) {
        result.append(text.substr(start, found - start));
        result.append(with);
        start = found + what.size();
    }
    result.append(text.substr(start));
    return result;
}

std::string ReplaceChar(std::string_view text, char what, std::string_view with) {
    return ReplaceAll(text, std::string_view(&what, 1), with);
}

// The reason the last file call failed.
std::error_code LastError() {
    return std::error_code(errno != 0 ? errno : EIO, std::generic_category());
}

}  // namespace

std::string ExpandRuns(std::string_view text) {
    const std::size_t length = text.size();
    if (length > kMaxRunText) {
        throw std::runtime_error("packed text has " + std::to_string(length) +
                                 " characters; at most 32767 can be expanded");
    }
    std::string result;
    result.reserve(length);
    // A marker as the very first character has nothing to repeat and adds nothing.
    bool havePrevious = false;
    char previous = '\0';
    for (std::size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (c == kRunMarker) {
            if (i + 1 == length) {
                throw std::runtime_error("packed text ends with a run marker and no count");
            }
            const std::size_t count = static_cast<unsigned char>(text[i + 1]);
            if (havePrevious) {
                result.append(count, previous);
            }
            ++i;
        } else {
            result.push_back(c);
        }
        previous = c;
        havePrevious = true;
    }
    return result;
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

std::string DecodeText(std::string_view packed) {
    // No step makes the text shorter, so a packed text past the run expansion's limit can only
    // fail there: refuse it before substituting, which would multiply a huge file many times.
    if (packed.size() > kMaxRunText) {
        throw std::runtime_error("the text has " + std::to_string(packed.size()) +
                                 " characters; at most 32767 can be expanded");
    }
    const std::array<std::string, 256>& expansions = Expansions();
    std::string text;
    text.reserve(packed.size() * 8);
    for (const char c : packed) {
        text += expansions[static_cast<unsigned char>(c)];
    }
    text = ExpandRuns(text);
    text = ReplaceChar(text, kWhitespaceMarkers[0], "\r\n");
    text = ReplaceChar(text, kWhitespaceMarkers[1], "\n");
    text = ReplaceChar(text, kWhitespaceMarkers[2], " ");
    text = ReplaceAll(text, kMagicTag, kMagicWord);
    std::erase(text, '"');
    return text;
}

std::string DecodeLevelFile(const std::filesystem::path& path) {
    std::string packed;
    {
        std::ifstream in(path, std::ios::in | std::ios::binary);
        if (!in) {
            throw std::runtime_error("cannot open level file " + path.string() + " for reading");
        }
        packed.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) {
            throw std::runtime_error("cannot read level file " + path.string());
        }
    }
    std::string plain;
    try {
        plain = DecodeText(packed);
    } catch (const std::runtime_error& error) {
        throw std::runtime_error("level file " + path.string() + ": " + error.what());
    }
    // Written over the packed bytes without truncating: a shorter result keeps the old tail.
    // A failure carries the system's reason, so that a full disk is told apart from damage.
    errno = 0;
    std::FILE* out = std::fopen(path.c_str(), "r+b");
    if (out == nullptr) {
        throw std::system_error(LastError(),
                                "cannot open level file " + path.string() + " for writing");
    }
    std::error_code error;
    errno = 0;
    if (std::fwrite(plain.data(), 1, plain.size(), out) != plain.size() || std::fflush(out) != 0) {
        error = LastError();
    }
    errno = 0;
    if (std::fclose(out) != 0 && !error) {
        error = LastError();
    }
    if (error) {
        throw std::system_error(error, "cannot write level file " + path.string());
    }
    if (plain.size() < packed.size()) {
        plain.append(packed, plain.size(), std::string::npos);  // the tail left in the file
    }
    return plain;
}

}  // namespace grb
