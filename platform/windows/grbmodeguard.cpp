// grbmodeguard: outlives the game and puts the desktop's display mode back if the game dies.
#include <windows.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "DisplayMode.h"
#include "DisplayModeWin32.h"
#include "WideText.h"

//   grbmodeguard [--state-file FILE] --game HANDLE --pipe HANDLE WIDTH HEIGHT BITS_PER_PIXEL
//
// The game starts it on entering full screen, with the desktop's mode and two handles it
// inherits: the game's process, and the watcher's end of a pipe from the game, opened for
// overlapped reads. One request a line:
//   mode W H B   the desktop's mode is now this one
//   restore      put the desktop's mode back now and answer "restored" (the game has crashed)
//   done         the game has put the mode back itself: end without touching the display
// The game's process ending, or its end of the pipe closing, without "done" means the game
// died: the mode goes back if it differs, and the watcher ends. What the game sent before it
// ended still counts. A program for the desktop that shows no window: nothing flashes up when the
// game starts it.
//
// --state-file is for tests: the display is then a text file holding "W H B", and putting the
// mode back rewrites it.

namespace grb {
namespace {

namespace fs = std::filesystem;

// Once the game's process has ended, how long its pipe may take to say so.
constexpr DWORD kPipeEndWaitMs = 200;
// How long putting a mode into the state file waits for a reader to close it.
constexpr ULONGLONG kStateFileWaitMs = 2000;

class StateFileLayer final : public DisplayModeLayer {
public:
    explicit StateFileLayer(fs::path path) : path_(std::move(path)) {}

    DisplayModeValue Current() override {
        std::ifstream in(path_);
        DisplayModeValue mode;
        in >> mode.width >> mode.height >> mode.bitsPerPixel;
        return in ? mode : DisplayModeValue{};
    }
    // Written aside and moved over the old one, so a reader never sees half a mode. A reader
    // that has the file open holds the move back for a moment.
    bool Switch(const DisplayModeValue& mode) override {
        fs::path written = path_;
        written += L".new";
        {
            std::ofstream out(written, std::ios::trunc);
            out << mode.width << ' ' << mode.height << ' ' << mode.bitsPerPixel << '\n';
            if (!out.flush()) {
                return false;
            }
        }
        const ULONGLONG end = GetTickCount64() + kStateFileWaitMs;
        while (!MoveFileExW(written.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING)) {
            if (GetTickCount64() >= end) {
                return false;
            }
            Sleep(5);
        }
        return true;
    }

private:
    fs::path path_;
};

bool ParseNumber(std::string_view text, std::int32_t& value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc{} && stop == end;
}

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

// A handle's value as the game wrote it; nullptr if it names no open handle.
HANDLE ParseHandle(std::string_view text) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    DWORD flags = 0;
    const auto handle = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(value));
    if (error != std::errc{} || stop != end || value == 0 ||
        !GetHandleInformation(handle, &flags)) {
        return nullptr;
    }
    return handle;
}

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

// The game's requests, a line at a time, read while watching for its end.
class GamePipe {
public:
    GamePipe(HANDLE game, HANDLE pipe)
        : game_(game), pipe_(pipe), done_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~GamePipe() {
        if (done_ != nullptr) {
            CloseHandle(done_);
        }
    }
    GamePipe(const GamePipe&) = delete;
    GamePipe& operator=(const GamePipe&) = delete;

    // The next line; nullopt once the game has ended and everything it sent has been read.
    std::optional<std::string> NextLine() {
        for (;;) {
            if (const std::size_t end = pending_.find('\n'); end != std::string::npos) {
                std::string line = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                return line;
            }
            char buffer[256];
            const DWORD got = Read(buffer, sizeof buffer);
            if (got == 0) {
                return std::nullopt;
            }
            pending_.append(buffer, got);
        }
    }

    void Answer(std::string_view text) {
        OVERLAPPED overlapped{};
        overlapped.hEvent = done_;
        DWORD sent = 0;
        if (WriteFile(pipe_, text.data(), static_cast<DWORD>(text.size()), nullptr, &overlapped) ||
            GetLastError() == ERROR_IO_PENDING) {
            GetOverlappedResult(pipe_, &overlapped, &sent, TRUE);
        }
    }

private:
    // Some bytes the game sent; 0 once it has ended (its end of the pipe closed, or its process
    // ended with nothing left to read).
    DWORD Read(char* buffer, DWORD size) {
        if (done_ == nullptr) {
            return 0;
        }
        OVERLAPPED overlapped{};
        overlapped.hEvent = done_;
        DWORD got = 0;
        if (!ReadFile(pipe_, buffer, size, nullptr, &overlapped)) {
            if (GetLastError() != ERROR_IO_PENDING) {
                return 0;  // ERROR_BROKEN_PIPE: the game's end is closed
            }
            if (!gameEnded_) {
                const HANDLE waits[] = {done_, game_};
                const DWORD woken = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
                gameEnded_ = woken != WAIT_OBJECT_0;
            }
            // Its end of the pipe closes with the game, which ends the read once the pipe is
            // empty; should it not, the read is given up.
            if (gameEnded_ && WaitForSingleObject(done_, kPipeEndWaitMs) != WAIT_OBJECT_0) {
                CancelIoEx(pipe_, &overlapped);
            }
        }
        if (!GetOverlappedResult(pipe_, &overlapped, &got, TRUE)) {
            return 0;
        }
        return got;
    }

    HANDLE game_;
    HANDLE pipe_;
    HANDLE done_;
    std::string pending_;
    bool gameEnded_ = false;
};

void Restore(const DisplayModeValue& desktop, const fs::path& stateFile) {
    const std::unique_ptr<DisplayModeLayer> display =
        stateFile.empty() ? OpenWin32DisplayModeLayer()
                          : std::make_unique<StateFileLayer>(stateFile);
    if (display != nullptr && !(display->Current() == desktop)) {
        display->Switch(desktop);
    }
}

int Watch(HANDLE game, HANDLE pipe, DisplayModeValue desktop, const fs::path& stateFile) {
    GamePipe requests(game, pipe);
    while (const std::optional<std::string> line = requests.NextLine()) {
        const std::vector<std::string_view> words = Words(*line);
        if (words.empty()) {
            continue;
        }
        if (words[0] == "done") {
            return 0;
        }
        if (words[0] == "restore") {
            Restore(desktop, stateFile);
            requests.Answer("restored\n");
        } else if (words[0] != "mode" || !ParseMode(words, 1, desktop)) {
            std::fprintf(stderr, "grbmodeguard: unknown request \"%s\"\n", line->c_str());
        }
    }
    Restore(desktop, stateFile);
    return 0;
}

}  // namespace
}  // namespace grb

int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> texts;
    for (int i = 1; i < argc; ++i) {
        texts.push_back(grb::Utf8FromWide(argv[i]));
    }
    std::vector<std::string_view> args(texts.begin(), texts.end());
    std::filesystem::path stateFile;
    if (args.size() >= 2 && args[0] == "--state-file") {
        stateFile = argv[2];
        args.erase(args.begin(), args.begin() + 2);
    }
    HANDLE game = nullptr;
    HANDLE pipe = nullptr;
    grb::DisplayModeValue desktop;
    if (args.size() < 4 || args[0] != "--game" || args[2] != "--pipe" ||
        (game = grb::ParseHandle(args[1])) == nullptr ||
        (pipe = grb::ParseHandle(args[3])) == nullptr || !grb::ParseMode(args, 4, desktop)) {
        std::fprintf(stderr,
                     "usage: grbmodeguard [--state-file FILE] --game HANDLE --pipe HANDLE "
                     "WIDTH HEIGHT BITS\n");
        return 2;
    }
    return grb::Watch(game, pipe, desktop, stateFile);
}
