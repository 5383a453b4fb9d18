// The watcher that puts the desktop's display mode back when the program ends in full screen.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "DisplayModeGuard.h"
#include "FolderChoice.h"

// GuardDisplayMode starts grbmodeguard (beside the program, or where the package installs it) with
// the desktop's mode; its standard input is the other end of a socket the program holds. Whatever
// way the program dies, the kernel closes that socket, and the watcher, seeing the end of its input
// without "done", puts the mode back. ReleaseDisplayModeGuard says "done" once the program has put
// the mode back itself. A socket rather than a pipe: writing to it never raises SIGPIPE
// (MSG_NOSIGNAL) when the watcher is gone.
//
// SIGTERM, SIGINT, SIGHUP and SIGQUIT still end the program, as the user asked, but only after
// the mode is back: the handler asks the watcher to restore it now ("restore"), waits for its
// answer (two seconds at most), then restores the signal's default action and raises it again.
// The handler only sends, polls and reads, all safe in a signal handler; the X work is the
// watcher's. The handlers replace only a default disposition: an ignored signal (nohup) stays
// ignored, and a handler of the program's own stays its own.

namespace grb {
namespace {

// Set (by tests only), the watcher's display is this text file instead of the X server.
constexpr const char* kStateFileVariable = "GRB_MODEGUARD_STATE_FILE";
constexpr const char* kWatcherName = "grbmodeguard";

// How long an ending signal waits for the watcher to restore the mode.
constexpr int kRestoreWaitMs = 2000;
// How long ReleaseDisplayModeGuard waits for the watcher to end.
constexpr int kReleaseWaitMs = 1000;

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

// Our end of the watcher's socket, -1 while no watcher runs; the signal handlers read it.
std::atomic<int> gWatcherSocket{-1};
static_assert(std::atomic<int>::is_always_lock_free);
pid_t gWatcherPid = -1;

// Safe in a signal handler.
bool SendAll(int socket, const char* text, std::size_t size) {
    while (size > 0) {
        const ssize_t sent = send(socket, text, size, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        text += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

template <std::size_t N>
bool SendText(int socket, const char (&text)[N]) {
    return SendAll(socket, text, N - 1);
}

// Discards what the watcher sends until a line ends (or, with `toEnd`, until the watcher closes
// its end); returns whether that came before about `waitMs` of silence. Safe in a signal handler.
bool Drain(int socket, int waitMs, bool toEnd) {
    constexpr int kStepMs = 50;
    for (int left = waitMs; left > 0;) {
        pollfd ready{socket, POLLIN, 0};
        const int count = poll(&ready, 1, kStepMs);
        if (count <= 0) {
            if (count < 0 && errno != EINTR) {
                return false;
            }
            left -= kStepMs;
            continue;
        }
        char buffer[64];
        const ssize_t got = read(socket, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return true;  // the watcher's end is closed
        }
        if (!toEnd && std::memchr(buffer, '\n', static_cast<std::size_t>(got)) != nullptr) {
            return true;
        }
    }
    return false;
}

void OnEndSignal(int signal) {
    const int savedErrno = errno;
    const int socket = gWatcherSocket.load();
    if (socket >= 0 && SendText(socket, "restore\n")) {
        Drain(socket, kRestoreWaitMs, false);
    }
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigaction(signal, &byDefault, nullptr);
    errno = savedErrno;
    // Blocked while this handler runs; delivered, with its default action, when it returns.
    raise(signal);
}

void InstallEndHandlers() {
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    struct sigaction action {};
    action.sa_handler = &OnEndSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : kEndSignals) {
        sigaddset(&action.sa_mask, signal);
    }
    action.sa_flags = SA_RESTART;
    for (const int signal : kEndSignals) {
        struct sigaction old {};
        if (sigaction(signal, nullptr, &old) == 0 && (old.sa_flags & SA_SIGINFO) == 0 &&
            old.sa_handler == SIG_DFL) {
            sigaction(signal, &action, nullptr);
        }
    }
}

std::string WatcherProgram() {
    return HelperProgram(kWatcherName).string();
}

void StartWatcher(const DisplayModeValue& desktop) {
    const std::string program = WatcherProgram();
    if (program.empty() || access(program.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "%s is missing: the display mode is not guarded\n",
                     program.empty() ? kWatcherName : program.c_str());
        return;
    }
    std::vector<std::string> args{program};
    if (const char* stateFile = std::getenv(kStateFileVariable);
        stateFile != nullptr && *stateFile != '\0') {
        args.insert(args.end(), {"--state-file", stateFile});
    }
    args.insert(args.end(), {std::to_string(desktop.width), std::to_string(desktop.height),
                             std::to_string(desktop.bitsPerPixel)});
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        std::perror("display mode watcher");
        return;
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigset_t endSignals;
    sigemptyset(&endSignals);
    for (const int signal : kEndSignals) {
        sigaddset(&endSignals, signal);
    }
    sigset_t noneBlocked;
    sigemptyset(&noneBlocked);
    // Held back across the fork: the watcher must not meet one (a Ctrl+C reaches the whole
    // process group) before it ignores them, nor this thread before the watcher is known.
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &endSignals, &before);

    const pid_t pid = fork();
    if (pid == 0) {
        // A copy of one thread of a program that may run several: nothing but async-signal-safe
        // calls until exec. The ending signals are ignored from here on (exec keeps that).
        for (const int signal : kEndSignals) {
            sigaction(signal, &ignore, nullptr);
        }
        sigprocmask(SIG_SETMASK, &noneBlocked, nullptr);
        if (ends[1] == STDIN_FILENO) {
            fcntl(STDIN_FILENO, F_SETFD, 0);
        } else {
            dup2(ends[1], STDIN_FILENO);
        }
        close_range(3, ~0U, 0);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(ends[1]);
    if (pid < 0) {
        std::perror("display mode watcher");
        close(ends[0]);
    } else {
        gWatcherPid = pid;
        gWatcherSocket.store(ends[0]);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

// Closes our end and reaps the watcher once it has ended (or gives up on it after a while).
void LetGoOfWatcher(int socket) {
    shutdown(socket, SHUT_WR);
    const bool ended = Drain(socket, kReleaseWaitMs, true);
    close(socket);
    if (gWatcherPid > 0) {
        waitpid(gWatcherPid, nullptr, ended ? 0 : WNOHANG);
        gWatcherPid = -1;
    }
}

}  // namespace

void GuardDisplayMode(const DisplayModeValue& desktop) {
    InstallEndHandlers();
    if (const int socket = gWatcherSocket.load(); socket >= 0) {
        const std::string line = "mode " + std::to_string(desktop.width) + ' ' +
                                 std::to_string(desktop.height) + ' ' +
                                 std::to_string(desktop.bitsPerPixel) + '\n';
        if (SendAll(socket, line.data(), line.size())) {
            return;
        }
        gWatcherSocket.store(-1);  // the watcher is gone: start another
        LetGoOfWatcher(socket);
    }
    StartWatcher(desktop);
}

void ReleaseDisplayModeGuard() {
    const int socket = gWatcherSocket.exchange(-1);
    if (socket < 0) {
        return;
    }
    SendText(socket, "done\n");
    LetGoOfWatcher(socket);
}

}  // namespace grb
