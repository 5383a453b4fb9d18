// Level packer: turns a plain level text into the packed form the game decodes in place.
#include "LevelPacker.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include "Board.h"
#include "Conversions.h"
#include "LevelSource.h"
#include "modCrypto.h"

namespace grb {

namespace {

// ExpandRuns refuses longer texts, so a packed text must expand from at most this many.
constexpr std::size_t kMaxRunText = 32767;
// A run is written as c '~' count, count being one byte.
constexpr int kMaxRunCount = 255;
// c '~' count replaces count + 1 characters; fewer than 4 would not save anything.
constexpr int kMinRunCount = 3;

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

// Which bytes are substitution characters (1) or whitespace markers (2): every character of
// a text is looked up here, so the lists are not searched each time.
const std::array<std::uint8_t, 256>& ReservedChars() {
    static const std::array<std::uint8_t, 256> table = [] {
        std::array<std::uint8_t, 256> reserved{};
        for (const Substitution& step : kSubstitutions) {
            reserved[static_cast<unsigned char>(step.from)] = 1;
        }
        for (char marker : kWhitespaceMarkers) {
            reserved[static_cast<unsigned char>(marker)] = 2;
        }
        return reserved;
    }();
    return table;
}

bool IsSubstitutionChar(char c) {
    return ReservedChars()[static_cast<unsigned char>(c)] == 1;
}

bool IsSubstitutionOrMarkerChar(char c) {
    return ReservedChars()[static_cast<unsigned char>(c)] != 0;
}

std::string Describe(char c) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= 0x20 && code < 0x7f) {
        return std::string("'") + c + "'";
    }
    return "the byte " + std::to_string(code);
}

void RequirePackable(std::string_view plain) {
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const char c = plain[i];
        // The position is put into words only for the character that is refused.
        const auto where = [i] { return " at position " + std::to_string(i); };
        if (c == kRunMarker) {
            throw std::invalid_argument("cannot pack the run marker '~'" + where());
        }
        if (c == '"') {
            throw std::invalid_argument("cannot pack a double quote" + where());
        }
        if (IsSubstitutionOrMarkerChar(c)) {
            throw std::invalid_argument("cannot pack " + Describe(c) + where() +
                                        ": the packed form reserves it");
        }
    }
    // "grubbleton" does not contain "grb", so any "grb" is one decoding would expand.
    if (std::size_t found = plain.find(kMagicTag); found != std::string_view::npos) {
        throw std::invalid_argument("cannot pack \"grb\" at position " + std::to_string(found) +
                                    ": decoding would turn it into \"grubbleton\"");
    }
}

// CR LF, LF and blanks to their markers; the inverse of the whitespace step.
std::string MarkWhitespace(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            result.push_back(kWhitespaceMarkers[0]);
            ++i;
        } else if (text[i] == '\n') {
            result.push_back(kWhitespaceMarkers[1]);
        } else if (text[i] == ' ') {
            result.push_back(kWhitespaceMarkers[2]);
        } else {
            result.push_back(text[i]);
        }
    }
    return result;
}

// Writes each run of 4 or more equal characters as c '~' count. A count byte that is a
// substitution character would be replaced before the runs expand, so such counts are skipped.
// After a run the character is written again before the next '~': a marker straight after a
// run would repeat the '~' itself.
std::string CompressRuns(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        std::size_t end = i;
        while (end < text.size() && text[end] == c) {
            ++end;
        }
        std::size_t left = end - i;
        while (left > 0) {
            result.push_back(c);
            --left;
            int count = static_cast<int>(std::min<std::size_t>(left, kMaxRunCount));
            while (count >= kMinRunCount && IsSubstitutionChar(static_cast<char>(count))) {
                --count;
            }
            if (count >= kMinRunCount) {
                result.push_back(kRunMarker);
                result.push_back(static_cast<char>(count));
                left -= static_cast<std::size_t>(count);
            }
        }
        i = end;
    }
    return result;
}

// The substitution steps backwards: each replacement text becomes its single character. The
// text never holds a step's own character when that step is undone (the input holds none and
// only earlier steps' characters have been put in), so running the steps forward restores it.
std::string Substitute(std::string text) {
    for (auto step = kSubstitutions.rbegin(); step != kSubstitutions.rend(); ++step) {
        // Most steps find nothing to undo; only those that do copy the text.
        if (text.find(step->to) != std::string::npos) {
            text = ReplaceAll(text, step->to, std::string_view(&step->from, 1));
        }
    }
    return text;
}

}  // namespace

std::string PackText(std::string_view plain) {
    RequirePackable(plain);
    const std::string marked = MarkWhitespace(ReplaceAll(plain, kMagicWord, kMagicTag));
    const std::string runs = CompressRuns(marked);

    // Every candidate decodes back by construction; each is still checked, and the shortest
    // one that decodes to plain wins. The last needs nothing but the markers and the tag.
    std::optional<std::string> best;
    for (const std::string* expanded : {&runs, &marked}) {
        if (expanded->size() > kMaxRunText) {
            continue;
        }
        for (bool substitute : {true, false}) {
            std::string packed = substitute ? Substitute(*expanded) : *expanded;
            if (best && best->size() <= packed.size()) {
                continue;
            }
            try {
                if (DecodeText(packed) == plain) {
                    best = std::move(packed);
                }
            } catch (const std::runtime_error&) {
                // Not a usable candidate; the others are tried.
            }
        }
    }
    if (best) {
        return *best;
    }
    if (runs.size() > kMaxRunText) {
        throw std::invalid_argument("the text is too long to pack: it still has " +
                                    std::to_string(runs.size()) +
                                    " characters before run expansion, at most 32767 fit");
    }
    throw std::logic_error("packing failed to reproduce the text");
}

std::string UnpackText(std::string_view packed) {
    return DecodeText(packed);
}

void ValidatePlainLevel(std::string_view plain) {
    ReadPlainLevel(plain);
}

}  // namespace grb
