// Level packer: turns a plain level text into the packed form the game decodes in place.
#pragma once

#include <string>
#include <string_view>

namespace grb {

// Packs a plain level text so that DecodeText(PackText(plain)) == plain and the packed text
// is never longer than plain. Throws std::invalid_argument when plain holds something the
// packed form cannot carry ('~', '"', a substitution or marker character, a stray "grb") or
// is too long to decode.
std::string PackText(std::string_view plain);

// Packed text to plain level text; the same as DecodeText.
std::string UnpackText(std::string_view packed);

// Checks that plain reads as a level the way the game reads it, as ReadPlainLevel does. Throws
// LevelFormatError (a std::invalid_argument) naming the first problem.
void ValidatePlainLevel(std::string_view plain);

}  // namespace grb
