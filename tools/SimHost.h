// The headless host: virtual time, seeded randomness, messages confirmed at once.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "GameClock.h"
#include "Host.h"
#include "PlayState.h"
#include "Random.h"

namespace grb {

class SimHost : public WithOwnGenerator<Host> {
public:
    SimHost(float startClock, std::uint64_t seed);

    float Clock() override;
    void PlaySound(std::string_view fileName) override;
    void ShowMessage(const std::string& text) override;
    std::string InputText(const std::string& prompt) override;
    // A wait passes in virtual time; windows have no place here.
    void Wait(float seconds) override;
    void PlaceOnTop(GameWindow, bool) override {}
    bool IsMenuEnabled(MenuItem item) const override;
    void SetMenuEnabled(MenuItem item, bool enabled) override;
    void TimersChanged() override;
    void LevelEnded(LevelOutcome outcome) override;

    // The game's clock: virtual time in milliseconds since the start.
    GameClock& clock() { return clock_; }
    const GameClock& clock() const { return clock_; }
    std::int64_t now() const { return clock_.now(); }

    // The text the next input window is confirmed with.
    void SetConsoleText(std::string text) { consoleText_ = std::move(text); }
    // Keeps the next message window open for this long before it is confirmed.
    void HoldNextMessage(std::int64_t ms) { holdMs_ = ms; }

    // Everything that makes one run differ from another: a search can go back to it.
    struct State {
        GameClock::State clock;
        std::int64_t holdMs;
        RandomGenerator random;
        std::string consoleText;
        std::array<bool, kMenuItemCount> menu;
    };
    State SaveState() const { return {clock_.state(), holdMs_, generator_, consoleText_, menu_}; }
    void LoadState(const State& state);

    // Receives each output line ("message", "sound" and "outcome" events).
    std::function<void(const std::string&)> onEvent;
    // Receives how each level ended, as the rules say it.
    std::function<void(LevelOutcome)> onOutcome;
    // Receives the text of each message window.
    std::function<void(const std::string&)> onMessage;
    std::function<void()> onTimersChanged;

private:
    GameClock clock_;
    std::int64_t holdMs_ = 0;
    std::string consoleText_;
    std::array<bool, kMenuItemCount> menu_{};
};

}  // namespace grb
