// The one interface through which the rules reach the world outside them: the program's
// services, and the menu items whose enabled state is game state.
#pragma once

#include <string_view>

#include "Services.h"

namespace grb {

// Menu items whose enabled state the rules and the level commands read or write.
enum class MenuItem {
    Run,
    mnuJumpToNextLevel,
    mnuLoadSavedLevel,
    mnuSaveLoadedLevel,
    ReRun,
    Pause,
    Exit,
    mnuFullScreen,
    mnuAbout,
};
inline constexpr int kMenuItemCount = 9;
std::string_view MenuItemName(MenuItem item);

// How the rules ended a level: lost, won with a next level to go on to, or won as the last one.
enum class LevelOutcome { Lost, Won, AllWon };
// "lost", "won", "all won": the names grbsim prints.
std::string_view LevelOutcomeName(LevelOutcome outcome);

class Host : public Services {
public:
    virtual bool IsMenuEnabled(MenuItem item) const = 0;
    virtual void SetMenuEnabled(MenuItem item, bool enabled) = 0;

    // Told after the game timers' intervals have changed, so a real host can start or
    // stop its timers; hosts that read the intervals themselves may ignore it.
    virtual void TimersChanged() {}

    // Told when the rules end a level, right before the message that tells the player. Whoever
    // needs to know how a level ended asks this, never the message's text.
    virtual void LevelEnded(LevelOutcome) {}
};

}  // namespace grb
