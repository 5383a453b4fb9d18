// The texts the rules and the level commands show to the player.
#pragma once

#include <string>
#include <string_view>

namespace grb::messages {

inline constexpr std::string_view kLevelLost =
    "Увы! Вы проиграли этот уровень. :-( Попробуйте ещё раз.";
inline constexpr std::string_view kAllLevelsWon =
    "Примите поздравления! :-) Вы прошли все уровни этой версии игры!.";
inline constexpr std::string_view kNextLevelAllowed =
    "Примите поздравления! :-) Вам разрешено перейти на уровень №";
inline constexpr std::string_view kLevelUnreadable =
    "Извините, этот уровень повреждён и не может быть открыт. :-( Переустановите игру.";
inline constexpr std::string_view kLevelDamaged =
    "Извините, этот уровень повреждён и, возможно, будет открыт неверно. :-( "
    "Переустановите игру.";
inline constexpr std::string_view kReady = "Вы готовы? Тогда нажмите ''OK''!";
inline constexpr std::string_view kPaused = "Пауза... Нажмите ''OK'', как будете готовы.";
inline constexpr std::string_view kConsolePrompt = "Введите код (команду):";

// A healthy level that cannot be opened because its working copy, in `folder`, cannot be written:
// the disk is full, or the folder does not take the file.
inline std::string LevelNoRoom(const std::string& folder) {
    return "Не удалось открыть уровень: на диске не хватает места для его рабочей копии в папке " +
           folder + ". :-( Освободите место и начните уровень ещё раз (F9).";
}
inline std::string LevelNoWorkingCopy(const std::string& folder) {
    return "Не удалось открыть уровень: его рабочую копию некуда записать, папка " + folder +
           " недоступна для записи. :-( Проверьте права на эту папку и начните уровень ещё раз "
           "(F9).";
}

// The music's output (the sound server or the sound card) went away while it played.
inline constexpr std::string_view kMusicLost =
    "Музыка умолкла: звуковое устройство больше не отвечает. :-( Игра продолжается без звука.";

// A failure at start-up: its code and description.
inline std::string StartupError(int code, const std::string& description) {
    return "Возникла ошибка №" + std::to_string(code) + " при загрузке игры. :-(\r\n" +
           description + ".";
}

}  // namespace grb::messages
