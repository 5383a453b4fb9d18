// Names of the menu items the rules know about.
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

}  // namespace grb
