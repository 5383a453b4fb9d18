// Asks a window's program whether it answers, once a second: the window manager's ping
// (_NET_WM_PING), which the program must take from its event loop and send back. The time to
// the answer is measured here, on the asking side, on a connection of its own.
#include "Pinger.h"

#include <poll.h>

#include <algorithm>
#include <cstdio>

namespace grb::monkey {

namespace {

using Clock = std::chrono::steady_clock;

// After this long without an answer the ping counts as unanswered; the next one is asked.
constexpr std::chrono::seconds kGiveUp{10};
// Our pings carry numbers from here on, so that another client's pings are not taken for ours.
constexpr unsigned long kFirstSerial = 0x4D4B0000UL;

constexpr double kNoAnswer = -1;
constexpr double kStopped = -2;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

Pinger::Pinger(const std::string& displayName, Window window, std::chrono::milliseconds period,
               std::chrono::milliseconds limit)
    : window_(window), period_(period), limit_(limit) {
    display_ = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
    if (display_ == nullptr) {
        return;
    }
    root_ = DefaultRootWindow(display_);
    protocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
    ping_ = XInternAtom(display_, "_NET_WM_PING", False);
    // The program sends its answer to the root window for clients that watch its structure.
    XSelectInput(display_, root_, StructureNotifyMask);
    XSync(display_, False);
    thread_ = std::thread([this] { Run(); });
}

Pinger::~Pinger() {
    Stop();
    if (display_ != nullptr) {
        XCloseDisplay(display_);
    }
}

void Pinger::Stop() {
    stop_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
}

PingFigures Pinger::Figures() const {
    const std::lock_guard lock(mutex_);
    return figures_;
}

double Pinger::AwaitAnswer(unsigned long serial, Clock::time_point asked) {
    const int fd = ConnectionNumber(display_);
    while (true) {
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == ClientMessage && event.xclient.message_type == protocols_ &&
                event.xclient.format == 32 && static_cast<Atom>(event.xclient.data.l[0]) == ping_ &&
                static_cast<unsigned long>(event.xclient.data.l[1]) == serial &&
                static_cast<Window>(event.xclient.data.l[2]) == window_) {
                return MillisecondsSince(asked);
            }
        }
        if (stop_) {
            return kStopped;
        }
        const double waited = MillisecondsSince(asked);
        if (waited >= std::chrono::duration<double, std::milli>(kGiveUp).count()) {
            return kNoAnswer;
        }
        pollfd ready{fd, POLLIN, 0};
        poll(&ready, 1, 50);
    }
}

void Pinger::Run() {
    unsigned long serial = kFirstSerial;
    Clock::time_point next = Clock::now();
    while (!stop_) {
        ++serial;
        XEvent ping{};
        ping.xclient.type = ClientMessage;
        ping.xclient.window = window_;
        ping.xclient.message_type = protocols_;
        ping.xclient.format = 32;
        ping.xclient.data.l[0] = static_cast<long>(ping_);
        ping.xclient.data.l[1] = static_cast<long>(serial);
        ping.xclient.data.l[2] = static_cast<long>(window_);
        // No event mask: the event goes to the client that made the window.
        const Clock::time_point asked = Clock::now();
        XSendEvent(display_, window_, False, NoEventMask, &ping);
        XFlush(display_);
        {
            const std::lock_guard lock(mutex_);
            ++figures_.asked;
        }
        const double answer = AwaitAnswer(serial, asked);
        if (answer == kStopped) {
            const std::lock_guard lock(mutex_);
            --figures_.asked;
            break;
        }
        {
            const std::lock_guard lock(mutex_);
            char line[160];
            if (answer == kNoAnswer) {
                ++figures_.unanswered;
                std::snprintf(line, sizeof line, "ping %d: no answer within %lld s", figures_.asked,
                              static_cast<long long>(kGiveUp.count()));
                figures_.problems.emplace_back(line);
            } else {
                ++figures_.answered;
                figures_.answersMs.push_back(answer);
                figures_.slowestMs = std::max(figures_.slowestMs, answer);
                if (answer > static_cast<double>(limit_.count())) {
                    ++figures_.late;
                    std::snprintf(line, sizeof line, "ping %d: answered after %.0f ms",
                                  figures_.asked, answer);
                    figures_.problems.emplace_back(line);
                }
            }
        }
        next += period_;
        const Clock::time_point now = Clock::now();
        if (next < now) {
            next = now;  // a slow answer delays the next ping; pings never pile up
        }
        while (!stop_ && Clock::now() < next) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
}

}  // namespace grb::monkey
