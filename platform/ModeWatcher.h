// What every system's display-mode watcher (grbmodeguard) shares: the game's requests, one a
// line, and the text file that stands in for the display in the tests.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "DisplayMode.h"

namespace grb {

// The words of a line, split at spaces.
std::vector<std::string_view> Words(std::string_view line);
// Three numbers from words[first] on, and nothing after them: W H B.
bool ParseMode(const std::vector<std::string_view>& words, std::size_t first,
               DisplayModeValue& mode);

enum class WatcherRequest {
    None,     // an empty line
    Mode,     // "mode W H B": the desktop's mode is now this one
    Restore,  // "restore": put the desktop's mode back now and answer "restored"
    Done,     // "done": the game has put the mode back itself
    Unknown,
};
// What the line asks; a "mode" request puts its mode into `desktop`.
WatcherRequest ReadRequest(std::string_view line, DisplayModeValue& desktop);

// The display as a text file holding "W H B", for the tests. Switching writes the file aside
// and moves it over the old one, so a reader never sees half a mode; a reader that has the file
// open (on Windows) holds the move back for a moment.
class StateFileLayer final : public DisplayModeLayer {
public:
    explicit StateFileLayer(std::filesystem::path path) : path_(std::move(path)) {}
    DisplayModeValue Current() override;
    bool Switch(const DisplayModeValue& mode) override;

private:
    std::filesystem::path path_;
};

}  // namespace grb
