// The player's options file, Options.ini beside Config.ini: how full screen is made, the window's
// zoom and the five play keys, as readable "name=value" lines.
#include "PlayerOptions.h"

#include <charconv>

#include <algorithm>
#include <optional>
#include <vector>

#include "Conversions.h"
#include "Files.h"
#include "GameFolders.h"
#include "Texts.h"

namespace grb {

namespace {

constexpr std::string_view kFullScreenName = "FullScreen";
constexpr std::string_view kZoomName = "Zoom";
constexpr std::string_view kSoundsName = "Sounds";
constexpr std::string_view kMusicName = "Music";
constexpr std::string_view kPlaceName = "Place";
constexpr std::string_view kOnName = "On";
constexpr std::string_view kOffName = "Off";
constexpr std::string_view kSwitchName = "Switch";
constexpr std::string_view kScaledName = "Scaled";
constexpr std::string_view kLineEnd = "\r\n";

std::optional<PlayAction> ActionNamed(std::string_view name) {
    for (const PlayAction action : kPlayActions) {
        if (SameIgnoringCase(name, ActionFileName(action))) {
            return action;
        }
    }
    return std::nullopt;
}

// "X,Y": two whole numbers, either may be negative (a screen left of or above the first).
std::optional<WindowPlace> PlaceFrom(std::string_view value) {
    const std::size_t comma = value.find(',');
    if (comma == std::string_view::npos) {
        return std::nullopt;
    }
    const auto number = [](std::string_view text) -> std::optional<int> {
        const std::string trimmed = TrimBlanks(text);
        int parsed = 0;
        const char* end = trimmed.data() + trimmed.size();
        const auto [stop, error] = std::from_chars(trimmed.data(), end, parsed);
        if (trimmed.empty() || error != std::errc() || stop != end || parsed < -100000 ||
            parsed > 100000) {
            return std::nullopt;
        }
        return parsed;
    };
    const std::optional<int> x = number(value.substr(0, comma));
    const std::optional<int> y = number(value.substr(comma + 1));
    if (!x || !y) {
        return std::nullopt;
    }
    return WindowPlace{*x, *y};
}

std::optional<int> ZoomFrom(std::string_view value) {
    if (value.size() != 1 || value[0] < '0' || value[0] - '0' > kLargestZoom) {
        return std::nullopt;
    }
    return value[0] - '0';
}

std::string Setting(std::string_view name, std::string_view value) {
    return std::string(name) + "=" + std::string(value);
}

// The file read line by line: the options, what was wrong with them, and the lines that are not
// the game's own.
struct ReadOptions {
    PlayerOptions options;
    std::vector<std::string> faults;
    std::string kept;
};

ReadOptions ParseOptions(std::string_view text) {
    ReadOptions read;
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);  // the byte order mark some editors put first
    }
    PlayKeys keys;
    bool keysDamaged = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        const std::string trimmed = TrimBlanks(line);
        if (trimmed.empty() || trimmed.starts_with(';') || trimmed.starts_with('#')) {
            continue;
        }
        const std::size_t equals = trimmed.find('=');
        const std::string name =
            TrimBlanks(std::string_view(trimmed).substr(0, std::min(equals, trimmed.size())));
        const std::string value =
            equals == std::string::npos ? std::string() : TrimBlanks(trimmed.substr(equals + 1));
        if (SameIgnoringCase(name, kFullScreenName)) {
            if (SameIgnoringCase(value, kSwitchName)) {
                read.options.fullScreen = FullScreenKind::Switch;
            } else if (SameIgnoringCase(value, kScaledName)) {
                read.options.fullScreen = FullScreenKind::Scaled;
            } else {
                read.options.fullScreen = FullScreenKind::Switch;
                read.faults.push_back(
                    FillIn(Translate("grb::PlayerOptions", "%1 — допустимы Switch и Scaled"),
                           {Setting(kFullScreenName, value)}));
            }
        } else if (SameIgnoringCase(name, kZoomName)) {
            const std::optional<int> zoom = ZoomFrom(value);
            read.options.zoom = zoom.value_or(0);
            if (!zoom) {
                read.faults.push_back(
                    FillIn(Translate("grb::PlayerOptions", "%1 — допустимы числа от 0 до 4"),
                           {Setting(kZoomName, value)}));
            }
        } else if (SameIgnoringCase(name, kPlaceName)) {
            read.options.place = PlaceFrom(value);
            if (!read.options.place) {
                read.faults.push_back(FillIn(
                    Translate("grb::PlayerOptions", "%1 — допустимы два целых числа через запятую"),
                    {Setting(kPlaceName, value)}));
            }
        } else if (SameIgnoringCase(name, kSoundsName) || SameIgnoringCase(name, kMusicName)) {
            bool& on =
                SameIgnoringCase(name, kSoundsName) ? read.options.sounds : read.options.music;
            on = !SameIgnoringCase(value, kOffName);
            if (!on || SameIgnoringCase(value, kOnName)) {
                continue;
            }
            read.faults.push_back(FillIn(Translate("grb::PlayerOptions", "%1 — допустимы On и Off"),
                                         {Setting(name, value)}));
        } else if (const std::optional<PlayAction> action = ActionNamed(name)) {
            const int code = KeyFromFileName(value);
            if (code == 0) {
                keysDamaged = true;
                read.faults.push_back(
                    FillIn(Translate("grb::PlayerOptions", "%1 — такой клавиши игра не знает"),
                           {Setting(ActionFileName(*action), value)}));
            } else if (ReservedKeyReason(code)) {
                keysDamaged = true;
                read.faults.push_back(
                    FillIn(Translate("grb::PlayerOptions", "%1 — эту клавишу выбрать нельзя"),
                           {Setting(ActionFileName(*action), value)}));
            } else {
                keys.Set(*action, code);
            }
        } else {
            read.kept += std::string(line) + std::string(kLineEnd);
        }
    }
    // A key may do one thing only; a missing line leaves its default key, which may be taken.
    for (std::size_t i = 0; i < kPlayActions.size(); ++i) {
        for (std::size_t j = i + 1; j < kPlayActions.size(); ++j) {
            const int code = keys.Code(kPlayActions[i]);
            if (code == keys.Code(kPlayActions[j])) {
                keysDamaged = true;
                read.faults.push_back(FillIn(
                    Translate("grb::PlayerOptions", "клавиша %1 выбрана и для «%2», и для «%3»"),
                    {KeyFileName(code), ActionShownName(kPlayActions[i]),
                     ActionShownName(kPlayActions[j])}));
            }
        }
    }
    read.options.keys = keysDamaged ? PlayKeys() : keys;
    return read;
}

std::string Joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string text;
    for (const std::string& part : parts) {
        text += (text.empty() ? "" : std::string(separator)) + part;
    }
    return text;
}

}  // namespace

PlayerOptions ReadPlayerOptions(const GameFolders& folders, std::string* problem) {
    std::string ignored;
    std::string& told = problem != nullptr ? *problem : ignored;
    told.clear();
    const std::filesystem::path path = folders.PlayerFileToRead(kOptionsFile);
    const std::string shown = folders.ShownName(path);
    std::error_code error;
    const bool there = std::filesystem::exists(path, error);
    if (!there && !error) {
        return {};
    }
    const std::optional<std::string> bytes = there ? ReadFileBytes(path) : std::nullopt;
    if (!bytes) {
        told = FillIn(Translate("grb::PlayerOptions",
                                "Не удалось прочитать файл настроек %1. :-( Игра запущена с "
                                "настройками по умолчанию."),
                      {shown});
        return {};
    }
    const ReadOptions read = ParseOptions(*bytes);
    if (!read.faults.empty()) {
        told = FillIn(Translate("grb::PlayerOptions",
                                "Файл настроек %1 повреждён: %2. :-( Для этих настроек взяты "
                                "значения по умолчанию."),
                      {shown, Joined(read.faults, "; ")});
    }
    return read.options;
}

std::string PlayerOptionsText(const PlayerOptions& options, std::string_view kept) {
    std::string text =
        "; " +
        Translate("grb::PlayerOptions",
                  "Настройки игрока. FullScreen: Switch — переключать экран в режим 640 × 480, "
                  "Scaled — масштабировать картинку; Zoom: размер окна от 1 до 4 (0 — ещё не "
                  "выбран); Sounds и Music: On — звуки и музыка включены, Off — выключены.") +
        std::string(kLineEnd) + "; " +
        Translate("grb::PlayerOptions",
                  "Клавиши Left, Right, Up, Down и Dig (копать): Left, Right, Up, Down, Space, "
                  "буквы A–Z, цифры 0–9, F1–F24, Home, End, Insert, Delete, PageUp, PageDown.") +
        std::string(kLineEnd);
    text += Setting(kFullScreenName,
                    options.fullScreen == FullScreenKind::Scaled ? kScaledName : kSwitchName) +
            std::string(kLineEnd);
    text += Setting(kZoomName, std::to_string(options.zoom)) + std::string(kLineEnd);
    text += Setting(kSoundsName, options.sounds ? kOnName : kOffName) + std::string(kLineEnd);
    text += Setting(kMusicName, options.music ? kOnName : kOffName) + std::string(kLineEnd);
    if (options.place) {
        text += Setting(kPlaceName,
                        std::to_string(options.place->x) + "," + std::to_string(options.place->y)) +
                std::string(kLineEnd);
    }
    for (const PlayAction action : kPlayActions) {
        text += Setting(ActionFileName(action), KeyFileName(options.keys.Code(action))) +
                std::string(kLineEnd);
    }
    text += kept;
    return text;
}

bool WritePlayerOptions(const GameFolders& folders, const PlayerOptions& options,
                        std::error_code& error) {
    // The lines of names the game does not know (a later version's) stay in the file.
    const std::optional<std::string> old = ReadFileBytes(folders.PlayerFile(kOptionsFile));
    const std::string kept = old ? ParseOptions(*old).kept : std::string();
    return folders.WritePlayerFile(kOptionsFile, PlayerOptionsText(options, kept), error);
}

std::string PlayerOptionsWriteProblem(const GameFolders& folders, const std::error_code& error) {
    const std::string shown = folders.ShownName(folders.PlayerFile(kOptionsFile));
    if (IsNoRoom(error)) {
        return FillIn(Translate("grb::PlayerOptions",
                                "Не удалось сохранить настройки в файл %1: на диске не хватает "
                                "места. :-( Настройки будут действовать только до выхода из "
                                "игры."),
                      {shown});
    }
    return FillIn(Translate("grb::PlayerOptions",
                            "Не удалось сохранить настройки в файл %1: он недоступен для записи. "
                            ":-( Настройки будут действовать только до выхода из игры."),
                  {shown});
}

}  // namespace grb
