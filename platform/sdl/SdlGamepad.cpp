// The game controller on SDL's game controller API: SDL's controller database and the player's
// own mappings in SDL_GAMECONTROLLERCONFIG, controllers plugged in and out while the game runs.
// Only SDL's game controller subsystem starts (no SDL video: the windows are Qt's).
#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include "Gamepad.h"
#if GRB_VIRTUAL_GAMEPAD_COMMANDS
#include "VirtualGamepad.h"
#endif

namespace grb {

namespace {

GamepadType TypeOf(SDL_GameControllerType type) {
    switch (type) {
        case SDL_CONTROLLER_TYPE_XBOX360:
        case SDL_CONTROLLER_TYPE_XBOXONE:
            return GamepadType::Xbox;
        case SDL_CONTROLLER_TYPE_PS3:
            return GamepadType::PlayStation3;
        case SDL_CONTROLLER_TYPE_PS4:
            return GamepadType::PlayStation4;
        case SDL_CONTROLLER_TYPE_PS5:
            return GamepadType::PlayStation5;
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO:
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT:
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT:
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR:
            return GamepadType::Nintendo;
        default:
            return GamepadType::Generic;
    }
}

class SdlGamepad final : public Gamepad {
public:
    SdlGamepad() {
        // The buttons by their place, not by their labels: the south button digs on every
        // controller, B on a Nintendo one as A on an Xbox one.
        SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
        // The game's own signal handling stays as it is (Ctrl+C ends it, the display-mode
        // guard sees the signals): SDL would otherwise turn SIGINT and SIGTERM into quit
        // events no one reads.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS stays unset: without SDL's video SDL knows
        // of no focus and reports every event; the windows act only while the game has the
        // focus (ui/GamepadKeys), so that a controller steering another program moves nothing
        // here.
        started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        if (!started_) {
            return;
        }
#if GRB_VIRTUAL_GAMEPAD_COMMANDS
        if (const char* file = std::getenv("GRB_VIRTUAL_GAMEPAD"); file != nullptr && *file) {
            virtual_.emplace(file);
        }
#endif
        OpenFirst();
    }

    ~SdlGamepad() override {
        if (!started_) {
            return;
        }
        Close();
#if GRB_VIRTUAL_GAMEPAD_COMMANDS
        virtual_.reset();
#endif
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    SdlGamepad(const SdlGamepad&) = delete;
    SdlGamepad& operator=(const SdlGamepad&) = delete;

    bool Poll() override {
        if (!started_) {
            return false;
        }
#if GRB_VIRTUAL_GAMEPAD_COMMANDS
        if (virtual_) {
            virtual_->RunCommands();
        }
#endif
        bool changed = false;
        // Pumping the events updates the joysticks and finds those plugged in or out.
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            if (event.type == SDL_CONTROLLERDEVICEADDED && controller_ == nullptr) {
                changed = OpenFirst() || changed;
            } else if (event.type == SDL_CONTROLLERDEVICEREMOVED && controller_ != nullptr &&
                       event.cdevice.which == id_) {
                Close();
                OpenFirst();
                changed = true;
            }
        }
        // A controller whose connection broke without an event of its own.
        if (controller_ != nullptr && !SDL_GameControllerGetAttached(controller_)) {
            Close();
            OpenFirst();
            changed = true;
        }
        held_ = controller_ != nullptr ? HeldInputs(Readings()) : 0;
        return changed;
    }

    bool IsConnected() const override {
        return controller_ != nullptr;
    }
    GamepadInputs Held() const override {
        return held_;
    }
    std::string Name() const override {
        if (controller_ == nullptr) {
            return {};
        }
        const char* name = SDL_GameControllerName(controller_);
        return name != nullptr ? name : "";
    }
    GamepadType Type() const override {
        return controller_ != nullptr ? TypeOf(SDL_GameControllerGetType(controller_))
                                      : GamepadType::None;
    }

private:
    // Opens the first game controller there, if any; returns whether one was opened.
    bool OpenFirst() {
        for (int device = 0; device < SDL_NumJoysticks(); ++device) {
            if (!SDL_IsGameController(device)) {
                continue;
            }
            controller_ = SDL_GameControllerOpen(device);
            if (controller_ != nullptr) {
                id_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_));
                return true;
            }
        }
        return false;
    }

    void Close() {
        if (controller_ != nullptr) {
            SDL_GameControllerClose(controller_);
            controller_ = nullptr;
            id_ = -1;
        }
        held_ = 0;
    }

    GamepadReadings Readings() const {
        const auto button = [this](SDL_GameControllerButton which) {
            return SDL_GameControllerGetButton(controller_, which) != 0;
        };
        GamepadReadings readings;
        readings.dpadLeft = button(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
        readings.dpadRight = button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
        readings.dpadUp = button(SDL_CONTROLLER_BUTTON_DPAD_UP);
        readings.dpadDown = button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        readings.leftX = SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_LEFTX);
        readings.leftY = SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_LEFTY);
        readings.south = button(SDL_CONTROLLER_BUTTON_A);
        readings.start = button(SDL_CONTROLLER_BUTTON_START);
        readings.back = button(SDL_CONTROLLER_BUTTON_BACK);
        return readings;
    }

    bool started_ = false;
    SDL_GameController* controller_ = nullptr;
    SDL_JoystickID id_ = -1;
    GamepadInputs held_ = 0;
#if GRB_VIRTUAL_GAMEPAD_COMMANDS
    std::optional<VirtualGamepad> virtual_;
#endif
};

}  // namespace

std::unique_ptr<Gamepad> OpenGamepad() {
    return std::make_unique<SdlGamepad>();
}

}  // namespace grb
