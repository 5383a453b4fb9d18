// The texts the rules and the level commands show to the player.
#pragma once

#include <string>

#include "Texts.h"

namespace grb::messages {

inline std::string LevelLost() {
    return Translate("grb::messages", "Увы! Вы проиграли этот уровень. :-( Попробуйте ещё раз.");
}
inline std::string AllLevelsWon() {
    return Translate("grb::messages",
                     "Примите поздравления! :-) Вы прошли все уровни этой версии игры!.");
}
// The number of the next level and a full stop follow.
inline std::string NextLevelAllowed() {
    return Translate("grb::messages",
                     "Примите поздравления! :-) Вам разрешено перейти на уровень №");
}
inline std::string LevelUnreadable() {
    return Translate(
        "grb::messages",
        "Извините, этот уровень повреждён и не может быть открыт. :-( Переустановите игру.");
}
inline std::string LevelDamaged() {
    return Translate("grb::messages",
                     "Извините, этот уровень повреждён и, возможно, будет открыт неверно. :-( "
                     "Переустановите игру.");
}
inline std::string Ready() {
    return Translate("grb::messages", "Вы готовы? Тогда нажмите ''OK''!");
}
inline std::string Paused() {
    return Translate("grb::messages", "Пауза... Нажмите ''OK'', как будете готовы.");
}
inline std::string ConsolePrompt() {
    return Translate("grb::messages", "Введите код (команду):");
}

// A healthy level that cannot be opened because its working copy, in `folder`, cannot be written:
// the disk is full, or the folder does not take the file.
inline std::string LevelNoRoom(const std::string& folder) {
    return FillIn(Translate("grb::messages",
                            "Не удалось открыть уровень: на диске не хватает места для его "
                            "рабочей копии в папке %1. :-( Освободите место и начните уровень ещё "
                            "раз (F9)."),
                  {folder});
}
inline std::string LevelNoWorkingCopy(const std::string& folder) {
    return FillIn(Translate("grb::messages",
                            "Не удалось открыть уровень: его рабочую копию некуда записать, папка "
                            "%1 недоступна для записи. :-( Проверьте права на эту папку и начните "
                            "уровень ещё раз (F9)."),
                  {folder});
}

// The music's output (the sound server or the sound card) went away while it played.
inline std::string MusicLost() {
    return Translate("grb::messages",
                     "Музыка умолкла: звуковое устройство больше не отвечает. :-( Игра "
                     "продолжается без звука.");
}

// A failure at start-up: its code and description.
inline std::string StartupError(int code, const std::string& description) {
    return FillIn(Translate("grb::messages", "Возникла ошибка №%1 при загрузке игры. :-(\r\n%2."),
                  {std::to_string(code), description});
}

}  // namespace grb::messages
