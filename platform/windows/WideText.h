// Text between the game's UTF-8 strings and the wide strings of Windows' own calls.
#pragma once

#include <string>
#include <string_view>

namespace grb {

std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

}  // namespace grb
