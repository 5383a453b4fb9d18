// grbmodeguard: outlives the game and puts the desktop's display mode back if the game dies.
#include <windows.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "DisplayMode.h"
#include "DisplayModeWin32.h"
#include "ModeWatcher.h"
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
        switch (ReadRequest(*line, desktop)) {
            case WatcherRequest::Done:
                return 0;
            case WatcherRequest::Restore:
                Restore(desktop, stateFile);
                requests.Answer("restored\n");
                break;
            case WatcherRequest::Unknown:
                std::fprintf(stderr, "grbmodeguard: unknown request \"%s\"\n", line->c_str());
                break;
            case WatcherRequest::None:
            case WatcherRequest::Mode:
                break;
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
