// The player's choice of play keys: which key moves the figure and which digs, the keys that may
// not be chosen and why, and the keys' names in the options file and on the screen.
#include "KeyChoice.h"

#include "Conversions.h"
#include "Texts.h"

namespace grb {

namespace {

constexpr int kFirstFunctionKey = 112;  // F1
constexpr int kFunctionKeys = 24;

// The keys of the menus and the game's windows.
constexpr int kKeyEnter = 13;
constexpr int kKeyCtrl = 17;
constexpr int kKeyAlt = 18;
constexpr int kKeyEscape = 27;
constexpr int kKeyF2 = kFirstFunctionKey + 1;
constexpr int kKeyF3 = kFirstFunctionKey + 2;
constexpr int kKeyF5 = kFirstFunctionKey + 4;
constexpr int kKeyF9 = kFirstFunctionKey + 8;

// The virtual-key codes the windows give (ui/KeyCodes) with their names in the options file,
// besides the letters, digits and function keys, which are named by themselves.
struct NamedKey {
    int code;
    std::string_view fileName;
    std::string_view shownName;  // where it differs from the file's
};
constexpr NamedKey kNamedKeys[] = {
    {8, "Backspace", {}},
    {kKeyTab, "Tab", {}},
    {kKeyEnter, "Enter", {}},
    {16, "Shift", {}},
    {kKeyCtrl, "Ctrl", {}},
    {kKeyAlt, "Alt", {}},
    {19, "Pause", {}},
    {20, "CapsLock", "Caps Lock"},
    {kKeyEscape, "Escape", "Esc"},
    {kKeySpace, "Space", {}},
    {33, "PageUp", "Page Up"},
    {34, "PageDown", "Page Down"},
    {35, "End", {}},
    {36, "Home", {}},
    {kKeyLeft, "Left", {}},
    {kKeyUp, "Up", {}},
    {kKeyRight, "Right", {}},
    {kKeyDown, "Down", {}},
    {45, "Insert", {}},
    {46, "Delete", {}},
};

constexpr std::string_view kFunctionKeyNames[kFunctionKeys] = {
    "F1",  "F2",  "F3",  "F4",  "F5",  "F6",  "F7",  "F8",  "F9",  "F10", "F11", "F12",
    "F13", "F14", "F15", "F16", "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24",
};
constexpr std::string_view kLettersAndDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

bool IsLetterOrDigit(int keyCode) {
    return (keyCode >= 'A' && keyCode <= 'Z') || (keyCode >= '0' && keyCode <= '9');
}

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The key's name inside a sentence: a name of two words in quotes, so that it reads as one.
std::string KeyInText(int keyCode, std::string_view unknownKeyName = {}) {
    std::string name = KeyShownName(keyCode);
    if (name.empty()) {
        name = unknownKeyName;
    }
    return name.find(' ') == std::string::npos ? name : "«" + name + "»";
}

}  // namespace

int PlayCode(PlayAction action) {
    switch (action) {
        case PlayAction::Left:
            return kKeyLeft;
        case PlayAction::Right:
            return kKeyRight;
        case PlayAction::Up:
            return kKeyUp;
        case PlayAction::Down:
            return kKeyDown;
        case PlayAction::Dig:
            return kKeySpace;
    }
    return 0;
}

std::optional<PlayAction> PlayKeys::ActionOf(int keyCode) const {
    for (const PlayAction action : kPlayActions) {
        if (Code(action) == keyCode) {
            return action;
        }
    }
    return std::nullopt;
}

int KeyForPlay(const PlayKeys& keys, int keyCode, bool consoleOpen) {
    if (consoleOpen) {
        return keyCode;
    }
    if (const std::optional<PlayAction> action = keys.ActionOf(keyCode)) {
        return PlayCode(*action);
    }
    for (const PlayAction action : kPlayActions) {
        if (PlayCode(action) == keyCode) {
            return 0;  // a play key by default, chosen for nothing now
        }
    }
    return keyCode;
}

// What the key is already used for, as a template with a place for its name; empty for a key
// the game leaves free.
std::string ReservedUse(int keyCode) {
    switch (keyCode) {
        case kKeyF2:
            return Translate("grb::KeyChoice", "Клавиша %1 уже занята: ею сохраняют уровень.");
        case kKeyF3:
            return Translate("grb::KeyChoice",
                             "Клавиша %1 уже занята: ею загружают сохранённый уровень.");
        case kKeyF5:
            return Translate("grb::KeyChoice", "Клавиша %1 уже занята: ею ставят игру на паузу.");
        case kKeyF9:
            return Translate("grb::KeyChoice", "Клавиша %1 уже занята: ею переигрывают уровень.");
        case kKeyCtrl:
            return Translate("grb::KeyChoice",
                             "Клавиша %1 уже занята: вместе с ней выбирают команды меню.");
        case kKeyAlt:
            return Translate("grb::KeyChoice", "Клавиша %1 уже занята: ею открывают меню.");
        case kKeyTab:
            return Translate("grb::KeyChoice", "Клавиша %1 уже занята: ею открывают консоль игры.");
        case kKeyEnter:
            return Translate("grb::KeyChoice", "Клавиша %1 уже занята: ею подтверждают окна игры.");
        case kKeyEscape:
            return Translate("grb::KeyChoice", "Клавиша %1 уже занята: ею закрывают окна игры.");
        default:
            return {};
    }
}

std::optional<std::string> ReservedKeyReason(int keyCode, std::string_view unknownKeyName) {
    if (const std::string use = ReservedUse(keyCode); !use.empty()) {
        return FillIn(use, {KeyInText(keyCode)});
    }
    if (KeyShownName(keyCode).empty()) {
        if (unknownKeyName.empty()) {
            return Translate("grb::KeyChoice", "Эту клавишу игра не различает: выберите другую.");
        }
        return FillIn(Translate("grb::KeyChoice", "Клавишу %1 игра не различает: выберите другую."),
                      {KeyInText(keyCode, unknownKeyName)});
    }
    return std::nullopt;
}

std::optional<std::string> KeyRefusal(const PlayKeys& keys, PlayAction action, int keyCode,
                                      std::string_view unknownKeyName) {
    if (std::optional<std::string> reason = ReservedKeyReason(keyCode, unknownKeyName)) {
        return reason;
    }
    const std::optional<PlayAction> owner = keys.ActionOf(keyCode);
    if (owner && *owner != action) {
        return FillIn(Translate("grb::KeyChoice", "Клавиша %1 уже выбрана для «%2»."),
                      {KeyInText(keyCode), ActionShownName(*owner)});
    }
    return std::nullopt;
}

std::string_view KeyFileName(int keyCode) {
    if (IsLetterOrDigit(keyCode)) {
        const std::size_t at = kLettersAndDigits.find(static_cast<char>(keyCode));
        return kLettersAndDigits.substr(at, 1);
    }
    if (keyCode >= kFirstFunctionKey && keyCode < kFirstFunctionKey + kFunctionKeys) {
        return kFunctionKeyNames[keyCode - kFirstFunctionKey];
    }
    for (const NamedKey& key : kNamedKeys) {
        if (key.code == keyCode) {
            return key.fileName;
        }
    }
    return {};
}

int KeyFromFileName(std::string_view name) {
    if (name.size() == 1 && IsLetterOrDigit(Upper(name[0]))) {
        return Upper(name[0]);
    }
    for (int i = 0; i < kFunctionKeys; ++i) {
        if (SameIgnoringCase(name, kFunctionKeyNames[i])) {
            return kFirstFunctionKey + i;
        }
    }
    for (const NamedKey& key : kNamedKeys) {
        if (SameIgnoringCase(name, key.fileName)) {
            return key.code;
        }
    }
    return 0;
}

std::string KeyShownName(int keyCode) {
    switch (keyCode) {
        case kKeyLeft:
            return Translate("grb::KeyChoice", "Стрелка влево");
        case kKeyRight:
            return Translate("grb::KeyChoice", "Стрелка вправо");
        case kKeyUp:
            return Translate("grb::KeyChoice", "Стрелка вверх");
        case kKeyDown:
            return Translate("grb::KeyChoice", "Стрелка вниз");
        case kKeySpace:
            return Translate("grb::KeyChoice", "Пробел");
        default:
            break;
    }
    for (const NamedKey& key : kNamedKeys) {
        if (key.code == keyCode && !key.shownName.empty()) {
            return std::string(key.shownName);
        }
    }
    return std::string(KeyFileName(keyCode));
}

std::string_view ActionFileName(PlayAction action) {
    switch (action) {
        case PlayAction::Left:
            return "Left";
        case PlayAction::Right:
            return "Right";
        case PlayAction::Up:
            return "Up";
        case PlayAction::Down:
            return "Down";
        case PlayAction::Dig:
            return "Dig";
    }
    return {};
}

std::string ActionShownName(PlayAction action) {
    switch (action) {
        case PlayAction::Left:
            return Translate("grb::KeyChoice", "Влево");
        case PlayAction::Right:
            return Translate("grb::KeyChoice", "Вправо");
        case PlayAction::Up:
            return Translate("grb::KeyChoice", "Вверх");
        case PlayAction::Down:
            return Translate("grb::KeyChoice", "Вниз");
        case PlayAction::Dig:
            return Translate("grb::KeyChoice", "Копать");
    }
    return {};
}

std::string ControlsText(const PlayKeys& keys) {
    std::string text = Translate("grb::KeyChoice", "Клавиши игры:") + "\n";
    for (const PlayAction action : kPlayActions) {
        text += "    " + ActionShownName(action) + " — " + KeyShownName(keys.Code(action)) + "\n";
    }
    text += "\n" + Translate("grb::KeyChoice", "Игровой пульт:") + "\n";
    text += Translate("grb::KeyChoice",
                      "    крестовина или левый стик — ходить и лазить\n"
                      "    нижняя кнопка (A) — копать, закрыть сообщение\n"
                      "    Start — пауза, Back — переиграть уровень\n");
    text += "\n" + Translate("grb::KeyChoice", "Команды:") + "\n";
    text += Translate("grb::KeyChoice",
                      "    Ctrl+F9 — начать игру сначала, Ctrl+N — следующий уровень\n"
                      "    F2 — сохранить уровень, F3 — загрузить сохранённый\n"
                      "    F9 — переиграть уровень, F5 — пауза, Ctrl+Q — выйти");
    return text;
}

}  // namespace grb
