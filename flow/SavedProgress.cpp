// Saved progress: the level number kept in Saved.cfg in scrambled form.
#include "SavedProgress.h"

#include <cmath>

#include "Conversions.h"
#include "Files.h"
#include "LevelCommands.h"
#include "Texts.h"

namespace grb {

namespace {

std::string NothingSaved() {
    return Translate(
        "grb::SavedProgress",
        "Сохранённого уровня пока нет. Сохраните текущий уровень клавишей F2, а загрузите его "
        "клавишей F3.");
}
std::string SavedUnreadable() {
    return Translate(
        "grb::SavedProgress",
        "Не удалось прочитать файл сохранённого уровня Saved.cfg. :-( Игра продолжается без "
        "изменений.");
}
std::string SavedOutOfRange() {
    return Translate(
        "grb::SavedProgress",
        "Файл сохранённого уровня Saved.cfg повреждён: в нём нет допустимого номера уровня. :-( "
        "Игра продолжается без изменений.");
}
std::string SaveFailed() {
    return Translate("grb::SavedProgress",
                     "Не удалось сохранить уровень: файл Saved.cfg недоступен для записи. :-( Игра "
                     "продолжается без изменений.");
}
std::string SaveNoRoom() {
    return Translate(
        "grb::SavedProgress",
        "Не удалось сохранить уровень: на диске не хватает места для файла Saved.cfg. :-( "
        "Освободите место и нажмите F2 ещё раз. Игра продолжается без изменений.");
}

}  // namespace

std::string ScrambleLevel(int level) {
    const double root = std::sqrt(static_cast<double>(level) * kScaleFactor);
    return ReplaceAll(NumberToTrimmedText(root), ".", kPointMarker);
}

std::optional<std::int16_t> UnscrambleLevel(std::string_view item) {
    const double root = TextToNumber(ReplaceAll(item, kPointMarker, "."));
    return ToInt16(root * root / kScaleFactor);
}

void SaveLoadedLevel(Game& game) {
    // Replaced as a whole, so that a failed write (a full disk) never loses the level saved
    // before, and another copy of the game never reads half a file.
    const std::string line = '"' + ScrambleLevel(game.module().intLevel) + "\"\r\n";
    std::error_code error;
    if (!game.folders().WriteProgress(line, error)) {
        ShowMessageHoldingGame(game, IsNoRoom(error) ? SaveNoRoom() : SaveFailed());
    }
}

void LoadSavedLevel(Game& game) {
    const std::filesystem::path path = game.folders().ProgressFile();
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        ShowMessageHoldingGame(game, NothingSaved());
        return;
    }
    const std::optional<std::string> content = ReadFileBytes(path);
    if (!content) {
        ShowMessageHoldingGame(game, SavedUnreadable());
        return;
    }
    if (content->find_first_not_of(" \t\r\n") == std::string::npos) {
        ShowMessageHoldingGame(game, NothingSaved());
        return;
    }
    const std::optional<std::int16_t> level = UnscrambleLevel(ItemReader(*content).ReadText());
    // A number no level has is damage too: starting it left an empty board and told the player
    // to reinstall the game. The game goes on as it was.
    const int count = game.module().intLevelCount;
    if (!level || *level < 1 ||
        (count > 0 ? *level > count : !std::filesystem::exists(game.LevelPath(*level), error))) {
        ShowMessageHoldingGame(game, SavedOutOfRange());
        return;
    }
    game.module().intLevel = *level;
    game.FreezeGame();
    game.host().SetMenuEnabled(MenuItem::Run, true);
    StartLevel(game, game.module().intLevel);
}

}  // namespace grb
