// Asks a window's program whether it answers, once a second: the window manager's ping
// (_NET_WM_PING), which the program must take from its event loop and send back. The time to
// the answer is measured here, on the asking side, on a connection of its own.
#pragma once

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace grb::monkey {

struct PingFigures {
    int asked = 0;
    int answered = 0;
    int late = 0;        // answered, but after the limit
    int unanswered = 0;  // no answer within the give-up time
    double slowestMs = 0;
    std::vector<double> answersMs;
    std::vector<std::string> problems;  // one line for each late or missing answer
};

class Pinger {
public:
    // Pings `window` on the display `displayName` every `period`; an answer later than `limit`
    // is a problem.
    Pinger(const std::string& displayName, Window window, std::chrono::milliseconds period,
           std::chrono::milliseconds limit);
    ~Pinger();
    Pinger(const Pinger&) = delete;
    Pinger& operator=(const Pinger&) = delete;

    bool Started() const { return display_ != nullptr; }
    PingFigures Figures() const;
    // Stops pinging; a ping under way is not counted.
    void Stop();

private:
    void Run();
    // Waits for the answer to ping `serial`: the time it took, kNoAnswer after the give-up time,
    // kStopped when stopped meanwhile.
    double AwaitAnswer(unsigned long serial, std::chrono::steady_clock::time_point asked);

    Display* display_ = nullptr;
    Window window_;
    Window root_ = None;
    Atom protocols_ = None;
    Atom ping_ = None;
    std::chrono::milliseconds period_;
    std::chrono::milliseconds limit_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    PingFigures figures_;
    std::thread thread_;
};

}  // namespace grb::monkey
