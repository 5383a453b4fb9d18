// The tests' virtual controller: commands from a FIFO, a virtual joystick in SDL.
#include "VirtualGamepad.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sstream>
#include <utility>

namespace grb {

namespace {

// The button names that press and release accept, checked in order; a name not in the table is
// reported as an unknown button.
constexpr std::pair<const char*, SDL_GameControllerButton> kButtons[] = {
    {"dpad_left", SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {"dpad_right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
    {"dpad_up", SDL_CONTROLLER_BUTTON_DPAD_UP},
    {"dpad_down", SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {"a", SDL_CONTROLLER_BUTTON_A},
    {"b", SDL_CONTROLLER_BUTTON_B},
    {"back", SDL_CONTROLLER_BUTTON_BACK},
    {"start", SDL_CONTROLLER_BUTTON_START},
};

// Reports a rejected command on the error output with the line quoted; the command is then
// dropped, and the commands after it still run.
void Complain(const std::string& line, const char* why) {
    std::fprintf(stderr, "GRB_VIRTUAL_GAMEPAD: \"%s\": %s\n", line.c_str(), why);
}

}  // namespace

VirtualGamepad::VirtualGamepad(const std::string& commandFile) {
    // Non-blocking: a FIFO opens at once without a writer, and reads never wait for one.
    file_ = ::open(commandFile.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // On failure file_ stays negative, and RunCommands then returns at once on every call.
    if (file_ < 0) {
        std::fprintf(stderr, "GRB_VIRTUAL_GAMEPAD: cannot open %s: %s\n", commandFile.c_str(),
                     std::strerror(errno));
    }
}

VirtualGamepad::~VirtualGamepad() {
    // Removes the virtual joystick, if one is attached, so SDL does not keep listing it after this
    // object is gone.
    Detach();
    if (file_ >= 0) {
        ::close(file_);
    }
}

void VirtualGamepad::RunCommands() {
    if (file_ < 0) {
        return;
    }
    char buffer[512];
    // Reads until read returns 0 (no writer) or -1 (nothing waiting on the non-blocking file),
    // collecting everything in pending_.
    for (;;) {
        const ssize_t count = ::read(file_, buffer, sizeof buffer);
        if (count <= 0) {
            break;  // nothing more for now, or no writer at the moment
        }
        pending_.append(buffer, static_cast<std::size_t>(count));
    }
    std::size_t end;
    // Only whole lines run: with "press a\nrel" pending, "press a" runs and "rel" waits for a
    // later call to bring the rest of its line.
    while ((end = pending_.find('\n')) != std::string::npos) {
        std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        // Drops a trailing carriage return, so "press a\r\n" still matches the button name "a".
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        Run(line);
    }
}

void VirtualGamepad::Run(const std::string& line) {
    std::istringstream words(line);
    std::string command;
    // A blank or whitespace-only line does nothing.
    if (!(words >> command)) {
        return;
    }
    if (command == "attach") {
        Attach();
        return;
    }
    if (command == "detach") {
        Detach();
        return;
    }
    // Attach and detach run without a joystick; every other command needs one.
    if (joystick_ == nullptr) {
        Complain(line, "no virtual controller attached");
        return;
    }
    std::string name;
    // A missing name leaves it empty, which matches no button or axis and is reported.
    words >> name;
    if (command == "press" || command == "release") {
        for (const auto& [buttonName, button] : kButtons) {
            if (name == buttonName) {
                SDL_JoystickSetVirtualButton(joystick_, button, command == "press" ? 1 : 0);
                return;
            }
        }
        Complain(line, "unknown button");
        return;
    }
    if (command == "axis") {
        // Read as long so out-of-range input is caught, not wrapped: "axis leftx 40000" fails the
        // range check and is reported.
        long value = 0;
        if (!(words >> value) || value < std::numeric_limits<Sint16>::min() ||
            value > std::numeric_limits<Sint16>::max() || (name != "leftx" && name != "lefty")) {
            Complain(line, "expected axis leftx|lefty VALUE");
            return;
        }
        SDL_JoystickSetVirtualAxis(
            joystick_, name == "leftx" ? SDL_CONTROLLER_AXIS_LEFTX : SDL_CONTROLLER_AXIS_LEFTY,
            static_cast<Sint16>(value));
        return;
    }
    Complain(line, "unknown command");
}

void VirtualGamepad::Attach() {
    // A second attach does nothing, so only one virtual joystick exists at a time.
    if (joystick_ != nullptr) {
        return;
    }
    // Every button and axis of a game controller, each at the joystick index of its own number,
    // so that SDL maps the joystick as a game controller of its own accord.
    SDL_VirtualJoystickDesc description{};
    description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    description.naxes = SDL_CONTROLLER_AXIS_MAX;
    description.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // One bit per axis and per button, bits 0 through MAX-1, so every index counts as present.
    description.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    description.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    description.name = kName;
    const int device = SDL_JoystickAttachVirtualEx(&description);
    if (device < 0) {
        Complain("attach", SDL_GetError());
        return;
    }
    // Our own handle, for setting the values; the game opens the controller as any other.
    joystick_ = SDL_JoystickOpen(device);
    // If the handle cannot be opened, the device just attached is removed again, so no unusable
    // joystick stays listed.
    if (joystick_ == nullptr) {
        Complain("attach", SDL_GetError());
        SDL_JoystickDetachVirtual(device);
    }
}

void VirtualGamepad::Detach() {
    if (joystick_ == nullptr) {
        return;
    }
    // The instance ID is read before closing, because the device index may have shifted since
    // attach; the loop finds the current index by that ID.
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    for (int device = 0; device < SDL_NumJoysticks(); ++device) {
        if (SDL_JoystickGetDeviceInstanceID(device) == id) {
            SDL_JoystickDetachVirtual(device);
            return;
        }
    }
}

}  // namespace grb
