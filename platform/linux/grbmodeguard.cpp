// grbmodeguard: outlives the game and puts the desktop's display mode back if the game dies.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "DisplayMode.h"
#include "DisplayModeX11.h"
#include "ModeWatcher.h"

//   grbmodeguard [--state-file FILE] WIDTH HEIGHT BITS_PER_PIXEL
//
// The game starts it on entering full screen, with the desktop's mode. Standard input is the
// game's end of a socket, one request a line:
//   mode W H B   the desktop's mode is now this one
//   restore      put the desktop's mode back now and answer "restored" (a signal ends the game)
//   done         the game has put the mode back itself: end without touching the display
// The input ending without "done" means the game died: the mode goes back if it differs, and the
// watcher ends. SIGINT, SIGTERM, SIGHUP and SIGQUIT are ignored: they are meant for the game (a
// Ctrl+C on the terminal reaches both), and the watcher has to outlive it.
//
// --state-file is for tests: the display is then a text file holding "W H B", and putting the
// mode back rewrites it.

namespace grb {
namespace {

void Restore(const DisplayModeValue& desktop, const std::string& stateFile) {
    const std::unique_ptr<DisplayModeLayer> display =
        stateFile.empty() ? OpenX11DisplayModeLayer(nullptr)
                          : std::make_unique<StateFileLayer>(stateFile);
    if (display != nullptr && !(display->Current() == desktop)) {
        display->Switch(desktop);
    }
}

int Watch(DisplayModeValue desktop, const std::string& stateFile) {
    std::string pending;
    char buffer[256];
    for (;;) {
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        pending.append(buffer, static_cast<std::size_t>(got));
        for (std::size_t end = pending.find('\n'); end != std::string::npos;
             end = pending.find('\n')) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            switch (ReadRequest(line, desktop)) {
                case WatcherRequest::Done:
                    return 0;
                case WatcherRequest::Restore: {
                    Restore(desktop, stateFile);
                    static constexpr char kAnswer[] = "restored\n";
                    [[maybe_unused]] const ssize_t sent =
                        write(STDIN_FILENO, kAnswer, sizeof kAnswer - 1);
                    break;
                }
                case WatcherRequest::Unknown:
                    std::fprintf(stderr, "grbmodeguard: unknown request \"%s\"\n", line.c_str());
                    break;
                case WatcherRequest::None:
                case WatcherRequest::Mode:
                    break;
            }
        }
    }
    Restore(desktop, stateFile);
    return 0;
}

}  // namespace
}  // namespace grb

int main(int argc, char** argv) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) {
        std::signal(signal, SIG_IGN);
    }
    std::vector<std::string_view> args(argv + 1, argv + argc);
    std::string stateFile;
    if (args.size() >= 2 && args[0] == "--state-file") {
        stateFile = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    grb::DisplayModeValue desktop;
    if (!grb::ParseMode(args, 0, desktop)) {
        std::fprintf(stderr, "usage: grbmodeguard [--state-file FILE] WIDTH HEIGHT BITS\n");
        return 2;
    }
    return grb::Watch(desktop, stateFile);
}
