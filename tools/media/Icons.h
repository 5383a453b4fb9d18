// The game's icon in the sizes of the desktop's icon theme.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace grb::media {

// The sizes drawn, in pixels.
std::vector<int> IconSizes();

// Writes FOLDER/NxN/apps/grubbleton.png for every size, as the hicolor theme lays them out.
bool WriteIcons(const std::filesystem::path& folder, std::string& error);

}  // namespace grb::media
