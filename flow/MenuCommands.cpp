// One entry point for the game menu: a disabled item cannot be chosen.
#include "MenuCommands.h"

#include "LevelCommands.h"
#include "SavedProgress.h"

namespace grb {

bool ChooseMenuItem(Game& game, MenuItem item) {
    if (!game.host().IsMenuEnabled(item)) {
        return false;
    }
    switch (item) {
        case MenuItem::Run:
            Run(game);
            return true;
        case MenuItem::mnuJumpToNextLevel:
            JumpToNextLevel(game);
            return true;
        case MenuItem::mnuLoadSavedLevel:
            LoadSavedLevel(game);
            return true;
        case MenuItem::mnuSaveLoadedLevel:
            SaveLoadedLevel(game);
            return true;
        case MenuItem::ReRun:
            ReRun(game);
            return true;
        case MenuItem::Pause:
            PauseGame(game);
            return true;
        case MenuItem::mnuAbout:
            About(game);
            return true;
        case MenuItem::Exit:
        case MenuItem::mnuFullScreen:
            return false;
    }
    return false;
}

}  // namespace grb
