// The whole set of generated media files and writing them into a folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace grb::media {

struct MediaFile {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

// The names of every file the set holds, in the order they are made.
std::vector<std::string> MediaFileNames();

// Makes every file in memory. Drawing text needs a QGuiApplication (see EnsureGuiApplication).
std::vector<MediaFile> MakeMediaFiles();

// Makes every file and writes it into the folder, creating the folder if needed. On failure
// returns false with a one-line message naming what could not be made or written.
bool WriteMediaFiles(const std::filesystem::path& folder, std::string& error);

// Creates a QGuiApplication on the "offscreen" platform (unless QT_QPA_PLATFORM names one)
// if the program has none yet; it lives until the program ends.
void EnsureGuiApplication();

}  // namespace grb::media
