// A host for tests: a settable clock, scripted randomness and input, recorded output.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Host.h"
#include "Random.h"

namespace grb::test {

class FakeHost : public Host {
public:
    FakeHost() {
        for (MenuItem item : {MenuItem::Run, MenuItem::mnuLoadSavedLevel, MenuItem::Exit,
                              MenuItem::mnuFullScreen, MenuItem::mnuAbout}) {
            menu[static_cast<int>(item)] = true;
        }
    }

    float Clock() override { return clock; }
    float Random() override {
        if (!randoms.empty()) {
            float r = randoms.front();
            randoms.pop_front();
            return r;
        }
        return generator.Next();
    }
    void Randomize(float seed) override {
        seeds.push_back(seed);
        generator.Seed(seed);
    }
    void PlaySound(std::string_view fileName) override { sounds.emplace_back(fileName); }
    void ShowMessage(const std::string& text) override {
        messages.push_back(text);
        if (onMessage) {
            onMessage(text);
        }
    }
    std::string InputText(const std::string& prompt) override {
        prompts.push_back(prompt);
        if (inputs.empty()) {
            return lastInput;
        }
        lastInput = inputs.front();
        inputs.pop_front();
        return lastInput;
    }
    void Wait(float seconds) override { waits.push_back(seconds); }
    void PlaceOnTop(GameWindow window, bool topmost) override {
        placements.emplace_back(window, topmost);
    }
    bool IsMenuEnabled(MenuItem item) const override { return menu[static_cast<int>(item)]; }
    void SetMenuEnabled(MenuItem item, bool enabled) override {
        menu[static_cast<int>(item)] = enabled;
    }

    float clock = 36000.0f;
    RandomGenerator generator{1};
    std::deque<float> randoms;       // returned first, before the generator is used
    std::deque<std::string> inputs;  // confirmed texts of the input window, in order
    std::string lastInput;
    std::vector<float> seeds;
    std::vector<std::string> sounds;
    std::vector<std::string> messages;
    std::vector<std::string> prompts;
    std::vector<float> waits;
    std::vector<std::pair<GameWindow, bool>> placements;
    std::array<bool, kMenuItemCount> menu{};
    std::function<void(const std::string&)> onMessage;  // runs inside the modal message
};

}  // namespace grb::test
