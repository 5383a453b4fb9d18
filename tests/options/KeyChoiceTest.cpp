// The play keys: what a key pressed in play stands for, the keys the settings window refuses and
// why, and the keys' names.
#include <gtest/gtest.h>

#include <utility>

#include <cctype>
#include <optional>
#include <string>

#include "KeyChoice.h"

namespace grb::test {
namespace {

// Function-key codes for the cases: kF2 is among the keys the game keeps for itself and is refused
// as a choice, while kF1 and kF4 may be chosen.
constexpr int kF1 = 112;
constexpr int kF2 = 113;
constexpr int kF4 = 115;

// Sets all five actions in the order Left, Right, Up, Down, Dig on a default PlayKeys. For the
// swapped set, Left is given the right arrow while Right still holds it, and the cases expect the
// final mapping all the same.
PlayKeys Keys(int left, int right, int up, int down, int dig) {
    PlayKeys keys;
    keys.Set(PlayAction::Left, left);
    keys.Set(PlayAction::Right, right);
    keys.Set(PlayAction::Up, up);
    keys.Set(PlayAction::Down, down);
    keys.Set(PlayAction::Dig, dig);
    return keys;
}

// Three rules are traced here. A pressed key chosen for an action comes out as that action's
// default code, so 'F' chosen for Dig plays as kKeySpace. A default key that is no longer chosen
// for anything comes out as 0, so it does nothing in play. Any other code, such as Tab, Enter or a
// letter chosen for nothing, passes unchanged.
TEST(KeyChoiceTest, TheChosenKeysPlayAndTheOthersPassUnchanged) {
    const PlayKeys defaults;
    const PlayKeys letters = Keys('A', 'D', 'W', 'S', 'F');
    const PlayKeys swapped = Keys(kKeyRight, kKeyLeft, kKeyDown, kKeyUp, kF4);
    // The table holds references to the PlayKeys above, which live for the whole test, so no key
    // set is copied per case.
    const struct {
        const char* what;
        const PlayKeys& keys;
        int pressed;
        bool consoleOpen;
        int played;
    } cases[] = {
        {"default arrow", defaults, kKeyLeft, false, kKeyLeft},
        {"default space", defaults, kKeySpace, false, kKeySpace},
        {"letter with default keys", defaults, 'A', false, 'A'},
        {"Tab opens the console", defaults, kKeyTab, false, kKeyTab},
        {"menu key", defaults, kF2, false, kF2},
        {"chosen letter", letters, 'A', false, kKeyLeft},
        {"chosen letter", letters, 'D', false, kKeyRight},
        {"chosen letter", letters, 'W', false, kKeyUp},
        {"chosen letter", letters, 'S', false, kKeyDown},
        {"chosen letter digs", letters, 'F', false, kKeySpace},
        {"arrow chosen for nothing", letters, kKeyLeft, false, 0},
        {"arrow chosen for nothing", letters, kKeyDown, false, 0},
        {"space chosen for nothing", letters, kKeySpace, false, 0},
        {"letter chosen for nothing", letters, 'Q', false, 'Q'},
        {"Tab with letters chosen", letters, kKeyTab, false, kKeyTab},
        {"Enter with letters chosen", letters, 13, false, 13},
        {"right arrow moves left", swapped, kKeyRight, false, kKeyLeft},
        {"left arrow moves right", swapped, kKeyLeft, false, kKeyRight},
        {"down arrow climbs", swapped, kKeyDown, false, kKeyUp},
        {"function key digs", swapped, kF4, false, kKeySpace},
        {"space chosen for nothing", swapped, kKeySpace, false, 0},
        // The console's text is typed with the same keys: nothing is changed while it is open.
        {"console: chosen letter", letters, 'A', true, 'A'},
        {"console: arrow", letters, kKeyLeft, true, kKeyLeft},
        {"console: space", swapped, kKeySpace, true, kKeySpace},
    };
    // The "what" labels repeat across cases, so the pressed code is added to tell them apart.
    for (const auto& c : cases) {
        // SCOPED_TRACE attaches this text to any failure inside the loop body and drops it at the
        // end of each pass.
        SCOPED_TRACE(std::string(c.what) + ", key " + std::to_string(c.pressed));
        EXPECT_EQ(KeyForPlay(c.keys, c.pressed, c.consoleOpen), c.played);
    }
}

// std::nullopt means the key is accepted. A key held by another action is refused with that
// action's shown name, and a key the game keeps is refused with what it does. Code 0, or a code
// with no name such as 250, is refused as one the game cannot tell apart. Choosing an action's own
// key again is accepted.
TEST(KeyChoiceTest, KeysThatCannotBeChosenAreRefusedWithTheReason) {
    const PlayKeys defaults;
    const PlayKeys letters = Keys('A', 'D', 'W', 'S', kKeySpace);
    // unknownName is the platform's own name for a key that has no code. The cases show it named
    // in the refusal for code 0, and an empty name giving the generic wording.
    const struct {
        const PlayKeys& keys;
        PlayAction action;
        int code;
        const char* unknownName;
        std::optional<std::string> refusal;
    } cases[] = {
        {defaults, PlayAction::Left, 'A', "", std::nullopt},
        {defaults, PlayAction::Left, kKeyLeft, "", std::nullopt},  // its own key again
        {defaults, PlayAction::Dig, 16, "", std::nullopt},         // Shift
        {defaults, PlayAction::Dig, kF1, "", std::nullopt},
        {defaults, PlayAction::Dig, kF4, "", std::nullopt},
        {letters, PlayAction::Dig, kKeyLeft, "", std::nullopt},
        {letters, PlayAction::Right, 'A', "", "Клавиша A уже выбрана для «Влево»."},
        {defaults, PlayAction::Left, kKeyRight, "",
         "Клавиша «Стрелка вправо» уже выбрана для «Вправо»."},
        {defaults, PlayAction::Up, kKeySpace, "", "Клавиша Пробел уже выбрана для «Копать»."},
        {defaults, PlayAction::Dig, kF2, "", "Клавиша F2 уже занята: ею сохраняют уровень."},
        {defaults, PlayAction::Dig, 114, "",
         "Клавиша F3 уже занята: ею загружают сохранённый уровень."},
        {defaults, PlayAction::Dig, 116, "", "Клавиша F5 уже занята: ею ставят игру на паузу."},
        {defaults, PlayAction::Dig, 120, "", "Клавиша F9 уже занята: ею переигрывают уровень."},
        {defaults, PlayAction::Up, 17, "",
         "Клавиша Ctrl уже занята: вместе с ней выбирают команды меню."},
        {defaults, PlayAction::Up, 18, "", "Клавиша Alt уже занята: ею открывают меню."},
        {letters, PlayAction::Left, kKeyTab, "",
         "Клавиша Tab уже занята: ею открывают консоль игры."},
        {defaults, PlayAction::Down, 13, "",
         "Клавиша Enter уже занята: ею подтверждают окна игры."},
        {defaults, PlayAction::Down, 27, "", "Клавиша Esc уже занята: ею закрывают окна игры."},
        {defaults, PlayAction::Left, 0, "Meta", "Клавишу Meta игра не различает: выберите другую."},
        {defaults, PlayAction::Left, 0, "", "Эту клавишу игра не различает: выберите другую."},
        {defaults, PlayAction::Left, 250, "", "Эту клавишу игра не различает: выберите другую."},
    };
    // Each case is run against its own key set, so one table covers both the default keys and the
    // letter keys.
    for (const auto& c : cases) {
        // ActionShownName gives the action's name as the player sees it, so the trace reads like
        // the window.
        SCOPED_TRACE("key " + std::to_string(c.code) + " for " + ActionShownName(c.action));
        EXPECT_EQ(KeyRefusal(c.keys, c.action, c.code, c.unknownName), c.refusal);
    }
}

// Every key the game has a name for is read back from it, in any case of letters; no two keys
// share a name.
TEST(KeyChoiceTest, EveryNamedKeyIsReadBackFromItsName) {
    // Counts the codes below 256 that have a file name. The total is checked against a lower bound
    // after the loop.
    int named = 0;
    for (int code = 0; code < 256; ++code) {
        // A code without a file name must have no shown name either, so no key is shown in the
        // window that cannot be written to the file.
        const std::string name(KeyFileName(code));
        if (name.empty()) {
            EXPECT_EQ(KeyShownName(code), "") << code;
            continue;
        }
        ++named;
        // A lowercase copy checks that KeyFromFileName ignores letter case.
        std::string lower = name;
        for (char& c : lower) {
            // The char is cast to unsigned char first, because std::tolower is undefined for
            // negative values other than EOF.
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        EXPECT_EQ(KeyFromFileName(name), code) << name;
        EXPECT_EQ(KeyFromFileName(lower), code) << lower;
        EXPECT_FALSE(KeyShownName(code).empty()) << name;
    }
    // At least 26 + 10 + 24 + 5 = 65 codes must have names.
    EXPECT_GE(named, 26 + 10 + 24 + 5);
    // Unknown names give 0. "Left " shows that trailing blanks are not trimmed here, and "Ф" shows
    // that non-ASCII text matches nothing.
    for (const char* unknown : {"", "Foo", "Left ", "F25", "F0", "AB", "Ф"}) {
        EXPECT_EQ(KeyFromFileName(unknown), 0) << unknown;
    }
}

// Shown names are the ones used on the settings window's buttons; letters and digits show as
// themselves.
TEST(KeyChoiceTest, KeysAreShownInTheirPlayersWords) {
    const struct {
        int code;
        const char* shown;
    } cases[] = {
        {kKeyLeft, "Стрелка влево"},
        {kKeyRight, "Стрелка вправо"},
        {kKeyUp, "Стрелка вверх"},
        {kKeyDown, "Стрелка вниз"},
        {kKeySpace, "Пробел"},
        {'A', "A"},
        {'7', "7"},
        {kF4, "F4"},
        {33, "Page Up"},
    };
    // The code is streamed on failure, since several cases have Russian expected text.
    for (const auto& c : cases) {
        EXPECT_EQ(KeyShownName(c.code), c.shown) << c.code;
    }
}

// «Управление» names the keys the player chose, each for its action, and the controller's buttons.
TEST(KeyChoiceTest, TheControlsTextNamesTheChosenKeys) {
    // The keys are set through KeyFromFileName, so this test also depends on name lookup finding
    // "A" to "F".
    PlayKeys keys;
    for (const auto& [action, name] :
         {std::pair{PlayAction::Left, "A"}, std::pair{PlayAction::Right, "D"},
          std::pair{PlayAction::Up, "W"}, std::pair{PlayAction::Down, "S"},
          std::pair{PlayAction::Dig, "F"}}) {
        keys.Set(action, KeyFromFileName(name));
    }
    // ControlsText is built from the given PlayKeys, not from the defaults.
    const std::string text = ControlsText(keys);
    for (const char* line : {"Влево — A\n", "Вправо — D\n", "Вверх — W\n", "Вниз — S\n",
                             "Копать — F\n", "Start — пауза", "F2 — сохранить уровень"}) {
        // Each key line ends in "\n", so a name that is only a prefix of a longer one would not
        // match.
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    }
    // With default keys, the Dig line names the space bar by its shown name.
    EXPECT_NE(ControlsText(PlayKeys{}).find("Копать — Пробел"), std::string::npos);
}

}  // namespace
}  // namespace grb::test
