// Names of the menu items the rules know about and of the ways a level ends.
#include "Host.h"

namespace grb {

std::string_view MenuItemName(MenuItem item) {
    switch (item) {
        case MenuItem::Run:
            return "Run";
        case MenuItem::mnuJumpToNextLevel:
            return "mnuJumpToNextLevel";
        case MenuItem::mnuLoadSavedLevel:
            return "mnuLoadSavedLevel";
        case MenuItem::mnuSaveLoadedLevel:
            return "mnuSaveLoadedLevel";
        case MenuItem::ReRun:
            return "ReRun";
        case MenuItem::Pause:
            return "Pause";
        case MenuItem::Exit:
            return "Exit";
        case MenuItem::mnuFullScreen:
            return "mnuFullScreen";
        case MenuItem::mnuAbout:
            return "mnuAbout";
    }
    return "";
}

std::string_view LevelOutcomeName(LevelOutcome outcome) {
    switch (outcome) {
        case LevelOutcome::Lost:
            return "lost";
        case LevelOutcome::Won:
            return "won";
        case LevelOutcome::AllWon:
            return "all won";
    }
    return "";
}

}  // namespace grb
