// AudioVideoCommon: what the music and clip players share: file names in failures, the backend.
#pragma once

#include <filesystem>
#include <string>

namespace grb {

// The file as a failure names it: its folder and its name, "Media/BackGround.mid".
std::string MediaFileName(const std::filesystem::path& file);

// Throws MediaFailure(kErrorFileNotFound) when `file` does not exist.
void RequireExistingFile(const std::filesystem::path& file);

// Qt's FFmpeg media backend decodes the clip here, whatever the environment asks for: the
// GStreamer one of Qt 6.4 may lack the codecs, and where one of GStreamer's own elements is
// missing it crashes as the first media player is made. Takes effect only before Qt
// Multimedia's first use, so the program calls it before making its QApplication.
void UseFfmpegMediaBackend();

}  // namespace grb
