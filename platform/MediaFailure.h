// A failure of a media file or player that the intro reports with a code and a description.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace grb {

// Failure codes, numbered as the classic runtime errors are where one fits.
inline constexpr int kErrorFileNotFound = 53;
inline constexpr int kErrorFileAccess = 75;
inline constexpr int kErrorBadFileFormat = 321;
inline constexpr int kErrorPlayerUnavailable = 429;

class MediaFailure : public std::runtime_error {
public:
    MediaFailure(int code, const std::string& description)
        : std::runtime_error(description), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

// The file as a failure names it: its folder and its name, "Media/BackGround.mid".
std::string MediaFileName(const std::filesystem::path& file);

// Throws MediaFailure(kErrorFileNotFound) when `file` does not exist.
void RequireExistingFile(const std::filesystem::path& file);

}  // namespace grb
