// The game's icon in the sizes of the desktop's icon theme.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace grb::media {

// The sizes drawn, in pixels.
std::vector<int> IconSizes();

// Writes FOLDER/NxN/apps/NAME.png for every size, as the hicolor theme lays them out (NAME: the
// icon's name in the theme, the game's application id), and FOLDER/grubbleton.ico, the Windows
// programs' icon.
bool WriteIcons(const std::filesystem::path& folder, const std::string& name, std::string& error);

// The sizes of the Windows icon, in pixels.
std::vector<int> WindowsIconSizes();
// The bytes of an .ico file holding the icon in those sizes, each as a PNG picture.
std::vector<std::uint8_t> EncodeWindowsIcon();

}  // namespace grb::media
