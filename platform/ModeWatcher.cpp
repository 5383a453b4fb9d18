// What every system's display-mode watcher shares: the game's requests and the state file.
#include "ModeWatcher.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <system_error>
#include <thread>

namespace grb {

namespace {

// How long putting a mode into the state file waits for a reader to close it.
constexpr auto kStateFileWait = std::chrono::seconds(2);

// The whole text must be the number: "12x", an empty word and a value outside the int32 range all
// fail.
bool ParseNumber(std::string_view text, std::int32_t& value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc{} && stop == end;
}

}  // namespace

// Only spaces separate words and runs of them yield no empty words: "  mode 1  2 " gives "mode",
// "1", "2"; a tab stays inside its word.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    while (!line.empty()) {
        const std::size_t start = line.find_first_not_of(' ');
        if (start == std::string_view::npos) {
            break;
        }
        line.remove_prefix(start);
        const std::size_t end = std::min(line.find(' '), line.size());
        words.push_back(line.substr(0, end));
        line.remove_prefix(end);
    }
    return words;
}

// The result goes into a local first, so `mode` is left untouched when any word fails.
bool ParseMode(const std::vector<std::string_view>& words, std::size_t first,
               DisplayModeValue& mode) {
    DisplayModeValue parsed;
    if (words.size() != first + 3 || !ParseNumber(words[first], parsed.width) ||
        !ParseNumber(words[first + 1], parsed.height) ||
        !ParseNumber(words[first + 2], parsed.bitsPerPixel)) {
        return false;
    }
    mode = parsed;
    return true;
}

// Only the first word is checked for "done" and "restore", so trailing words are ignored; "mode 1
// 2" is Unknown and leaves `desktop` alone.
WatcherRequest ReadRequest(std::string_view line, DisplayModeValue& desktop) {
    const std::vector<std::string_view> words = Words(line);
    if (words.empty()) {
        return WatcherRequest::None;
    }
    if (words[0] == "done") {
        return WatcherRequest::Done;
    }
    if (words[0] == "restore") {
        return WatcherRequest::Restore;
    }
    if (words[0] == "mode" && ParseMode(words, 1, desktop)) {
        return WatcherRequest::Mode;
    }
    return WatcherRequest::Unknown;
}

// A missing, short or unreadable file yields the all-zero mode.
DisplayModeValue StateFileLayer::Current() {
    std::ifstream in(path_);
    DisplayModeValue mode;
    in >> mode.width >> mode.height >> mode.bitsPerPixel;
    return in ? mode : DisplayModeValue{};
}

bool StateFileLayer::Switch(const DisplayModeValue& mode) {
    std::filesystem::path written = path_;
    written += ".new";
    {
        std::ofstream out(written, std::ios::trunc);
        out << mode.width << ' ' << mode.height << ' ' << mode.bitsPerPixel << '\n';
        if (!out.flush()) {
            return false;
        }
    }
    // The rename is retried every 5 ms for up to two seconds, since a reader holding the file open
    // can make it fail for a while.
    const auto end = std::chrono::steady_clock::now() + kStateFileWait;
    for (;;) {
        std::error_code error;
        std::filesystem::rename(written, path_, error);
        if (!error) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace grb
