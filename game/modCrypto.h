// Level file decoding: the substitution table, run expansion and the whitespace markers.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace grb {

// One substitution step: every occurrence of `from` becomes `to`.
struct Substitution {
    char from;
    std::string_view to;
};

inline constexpr int kSubstitutionCount = 25;
inline constexpr char kRunMarker = '~';
inline constexpr std::string_view kMagicWord = "grubbleton";
inline constexpr std::string_view kMagicTag = "grb";

// The 25 steps in the order they run.
extern const std::array<Substitution, kSubstitutionCount> kSubstitutions;
// The markers that become CR LF, LF and a space, in that order.
extern const std::array<char, 3> kWhitespaceMarkers;

// Returns the text with its runs expanded: c "~" n stands for n + 1 copies of c. Throws
// std::runtime_error for a marker as the last character and for a text longer than 32767.
std::string ExpandRuns(std::string_view text);

// Packed text to plain level text (substitute, expand runs, whitespace, tag, quotes).
std::string DecodeText(std::string_view packed);

// The bytes a packed level file holds once it is decoded in place: the plain text, followed by
// the packed file's last bytes when the plain text is shorter. No file is touched; throws
// std::runtime_error as DecodeText does.
std::string DecodeLevelBytes(std::string_view packed);

// Decodes the file at path in place. The file is not shortened: a shorter result leaves the
// packed file's last bytes behind it. Returns the file's content as it now stands, so that the
// reader need not read it back (DecodeLevelBytes of the packed bytes). Throws
// std::runtime_error on any failure.
std::string DecodeLevelFile(const std::filesystem::path& path);

}  // namespace grb
