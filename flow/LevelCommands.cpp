// The game menu's level commands: start, replay, next level, pause and about.
#include "LevelCommands.h"

#include <cstdint>

#include "Conversions.h"
#include "Messages.h"
#include "Texts.h"

namespace grb {

void StartLevel(Game& game, int level) {
    game.LoadLevel(game.LevelPath(level));
    game.host().ShowMessage(messages::Ready());
    game.ResumeGame();
}

// Run and ReRun leave the next-level permission as it was (intended).
void Run(Game& game) {
    game.FreezeGame();
    game.module().intLevel = 1;
    StartLevel(game, game.module().intLevel);
}

void ReRun(Game& game) {
    game.FreezeGame();
    StartLevel(game, game.module().intLevel);
}

void JumpToNextLevel(Game& game) {
    game.host().SetMenuEnabled(MenuItem::mnuJumpToNextLevel, false);
    game.FreezeGame();
    const int next = game.module().intLevel + 1;
    // Past the largest level number there is no file: the load reports it as for any
    // missing level, and the number stays in its 16-bit range.
    if (next <= INT16_MAX) {
        game.module().intLevel = static_cast<std::int16_t>(next);
    }
    StartLevel(game, next);
}

void PauseGame(Game& game) {
    game.FreezeGame();
    game.host().ShowMessage(messages::Paused());
    game.ResumeGame();
}

std::string AboutText(const VersionInfo& version) {
    const std::string number = NumberToText(version.major) + ".0" +
                               NumberToTrimmedText(version.minor) + ".00" +
                               NumberToTrimmedText(version.revision);
    return FillIn(Translate("grb::LevelCommands",
                            "%1%2\r\nДля Windows 9x.\r\nАркадная игра по типу игры "
                            "Grubbleton.\r\n\r\nАвтор: VelgaNorK. Все права защищены и "
                            "принадлежат разработчику."),
                  {kProductName, number});
}

void About(Game& game, const VersionInfo& version) {
    Host& host = game.host();
    if (host.IsMenuEnabled(MenuItem::mnuSaveLoadedLevel)) {
        game.FreezeGame();
    }
    host.ShowMessage(AboutText(version));
    if (host.IsMenuEnabled(MenuItem::mnuSaveLoadedLevel) && host.IsMenuEnabled(MenuItem::Pause)) {
        game.ResumeGame();
    }
}

void ShowMessageHoldingGame(Game& game, std::string_view text) {
    const bool wasRunning = game.IsRunning();
    if (wasRunning) {
        game.FreezeGame();
    }
    game.host().ShowMessage(std::string(text));
    if (wasRunning) {
        game.ResumeGame();
    }
}

}  // namespace grb
