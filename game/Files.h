// Whole-file byte access for the small files the game reads.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace grb {

// The file's bytes; nullopt when it is missing, not a regular file, or cannot be read.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path);

}  // namespace grb
