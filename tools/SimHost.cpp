// The headless host: virtual time, seeded randomness, messages confirmed at once.
#include "SimHost.h"

#include <cmath>
#include <cstdio>

namespace grb {

SimHost::SimHost(float startClock, std::uint64_t seed) : clock_(startClock) {
    generator_.Seed(seed);
    // The menu as the window defines it.
    for (MenuItem item : {MenuItem::Run, MenuItem::mnuLoadSavedLevel, MenuItem::Exit,
                          MenuItem::mnuFullScreen, MenuItem::mnuAbout}) {
        menu_[static_cast<int>(item)] = true;
    }
}

float SimHost::Clock() {
    return clock_.Clock();
}

void SimHost::PlaySound(std::string_view fileName) {
    if (onEvent) {
        onEvent("{\"t\":" + std::to_string(now()) + ",\"sound\":" + JsonString(fileName) + "}");
    }
}

void SimHost::ShowMessage(const std::string& text) {
    if (onEvent) {
        onEvent("{\"t\":" + std::to_string(now()) + ",\"message\":" + JsonString(text) + "}");
    }
    if (onMessage) {
        onMessage(text);
    }
    clock_.AdvanceTo(now() + holdMs_);
    holdMs_ = 0;
}

void SimHost::LevelEnded(LevelOutcome outcome) {
    if (onEvent) {
        onEvent("{\"t\":" + std::to_string(now()) +
                ",\"outcome\":" + JsonString(LevelOutcomeName(outcome)) + "}");
    }
    if (onOutcome) {
        onOutcome(outcome);
    }
}

void SimHost::Wait(float seconds) {
    if (seconds > 0.0f) {
        clock_.AdvanceTo(now() + std::llround(static_cast<double>(seconds) * 1000.0));
    }
}

void SimHost::LoadState(const State& state) {
    clock_.SetState(state.clock);
    holdMs_ = state.holdMs;
    generator_ = state.random;
    consoleText_ = state.consoleText;
    menu_ = state.menu;
}

std::string SimHost::InputText(const std::string&) {
    std::string text = std::move(consoleText_);
    consoleText_.clear();
    return text;
}

bool SimHost::IsMenuEnabled(MenuItem item) const {
    return menu_[static_cast<int>(item)];
}

void SimHost::SetMenuEnabled(MenuItem item, bool enabled) {
    menu_[static_cast<int>(item)] = enabled;
}

void SimHost::TimersChanged() {
    if (onTimersChanged) {
        onTimersChanged();
    }
}

}  // namespace grb
