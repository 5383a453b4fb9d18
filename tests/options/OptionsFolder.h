// A Media folder of its own for each test of the player's files, removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "GameFolders.h"
#include "PlayerOptions.h"

namespace grb {

// Options as the file writes them, for the tests' messages.
inline void PrintTo(const PlayerOptions& options, std::ostream* out) {
    *out << "{" << (options.fullScreen == FullScreenKind::Scaled ? "Scaled" : "Switch") << ", zoom "
         << options.zoom;
    // Writes one action=name pair per action in kPlayActions order, using the same file names as
    // Options.ini, so a failing comparison reads like the file.
    for (const PlayAction action : kPlayActions) {
        *out << ", " << ActionFileName(action) << "=" << KeyFileName(options.keys.Code(action));
    }
    *out << "}";
}

}  // namespace grb

namespace grb::test {

// Gives each test a fresh folder under the system temp directory, with GameFolders built on it.
// The destructor removes the folder with everything in it.
class OptionsFolder : public ::testing::Test {
protected:
    OptionsFolder() {
        // The generator is static and seeded once from std::random_device, so each test in a run
        // gets a different folder name.
        static std::mt19937_64 seed{std::random_device{}()};
        media = std::filesystem::temp_directory_path() / ("grb-options-" + std::to_string(seed()));
        std::filesystem::create_directories(media);
        // folders is built only after the folder exists.
        folders = GameFolders::InOneFolder(media);
    }
    ~OptionsFolder() override {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code error;
        std::filesystem::remove_all(media, error);
    }

    static void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
        // Binary mode with truncation writes the bytes exactly, so a test's CR LF or LF line ends
        // reach the reader unchanged.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        // Reads the whole file in binary mode; a file that cannot be opened gives an empty string.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Lists only the top level of the folder, sorted, so tests can compare against a fixed vector
    // whatever order the directory gives.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(media)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    std::filesystem::path OptionsPath() const { return media / "Options.ini"; }

    std::filesystem::path media;
    std::unique_ptr<GameFolders> folders;
};

}  // namespace grb::test
