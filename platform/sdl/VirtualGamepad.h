// A virtual controller for the tests, steered by text commands read from a file (a FIFO) named
// by GRB_VIRTUAL_GAMEPAD. It is attached to SDL as a joystick of its own, so that the game sees
// it through the very path a real controller takes, its hot-plug events included.
#pragma once

#include <SDL.h>

#include <string>

namespace grb {

class VirtualGamepad {
public:
    // Opens the command file without waiting for a writer; a file that cannot be opened is
    // reported on the error output and leaves the controller unattached.
    explicit VirtualGamepad(const std::string& commandFile);
    ~VirtualGamepad();
    VirtualGamepad(const VirtualGamepad&) = delete;
    VirtualGamepad& operator=(const VirtualGamepad&) = delete;

    // Reads the commands written since the last call, without waiting, and carries them out:
    //   attach | detach | press BUTTON | release BUTTON | axis leftx|lefty VALUE
    // BUTTON is one of dpad_left dpad_right dpad_up dpad_down a b back start; VALUE runs from
    // -32768 to 32767. SDL takes the new values in at its next update.
    void RunCommands();

    // The controller's name, as SDL reports it.
    static constexpr const char* kName = "Grubbleton Virtual Controller";

private:
    void Run(const std::string& line);
    void Attach();
    void Detach();

    int file_ = -1;
    std::string pending_;
    SDL_Joystick* joystick_ = nullptr;
};

}  // namespace grb
