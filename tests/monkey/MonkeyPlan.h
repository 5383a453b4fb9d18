// The monkey's random input: the actions it takes, drawn one after another from a seed.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace grb::monkey {

// splitmix64: the same numbers from a seed on every machine, compiler and library.
class SeededRandom {
public:
    explicit SeededRandom(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next();
    // Uniform in [0, n); n > 0.
    int Index(int n);
    // Uniform in [low, high].
    int Between(int low, int high) { return low + Index(high - low + 1); }
    bool Percent(int percent) { return Index(100) < percent; }

private:
    std::uint64_t state_;
};

enum class ActionKind {
    Arrow,       // an arrow key
    Space,       // dig
    Console,     // Tab, a text typed into the input window, confirmed
    Enter,       // closes a message, confirms the input window
    Escape,      // does nothing anywhere, closes an open menu
    Shortcut,    // a menu shortcut other than Exit
    Menu,        // a top menu opened with the mouse and an item clicked (never Exit)
    ModalClick,  // a click on a modal window, or where one would be
};
inline constexpr int kActionKinds = 8;
std::string_view KindName(ActionKind kind);

// The keys the monkey presses; CtrlQ only at the end.
enum class Key {
    Left,
    Right,
    Up,
    Down,
    Space,
    Tab,
    Return,
    Escape,
    F2,
    F3,
    F5,
    F9,
    CtrlF9,
    CtrlN,
    CtrlQ
};
std::string_view KeyName(Key key);

enum class TextKind { Command, Unknown, Cyrillic, Long, Empty };
std::string_view TextKindName(TextKind kind);

enum class TopMenu { Game, Options, Help };

// The items of «Игра» the monkey may click, from the top; Exit, the last, is left out.
inline constexpr int kGameItemsClicked = 6;

// Where a modal click goes: the message window's OK, the rest of the message window, the
// input window's ">>", the rest of the input window, or outside both.
enum class ModalSpot { MessageOk, MessageElsewhere, InputConfirm, InputElsewhere, Outside };
std::string_view SpotName(ModalSpot spot);

struct Action {
    ActionKind kind = ActionKind::Enter;
    Key key = Key::Return;                // Arrow, Space, Enter, Escape, Shortcut
    TextKind textKind = TextKind::Empty;  // Console
    std::string text;                     // Console: UTF-8
    bool confirmWithClick = false;        // Console: ">>" clicked instead of Enter
    TopMenu menu = TopMenu::Game;         // Menu
    int item = 0;                         // Menu: the item of «Игра» from the top, 0 to 5
    ModalSpot spot = ModalSpot::Outside;  // ModalClick
    // A point inside the spot's area, in thousandths of its width and height.
    int xPermille = 500;
    int yPermille = 500;
    int pauseMs = 0;  // the wait after the action
};

// One line for the action log.
std::string Describe(const Action& action);

// The actions of one seed, in order. The same seed always gives the same sequence.
class ActionPlan {
public:
    explicit ActionPlan(std::uint64_t seed) : random_(seed) {}
    Action Next();

private:
    std::string ConsoleText(TextKind kind);
    SeededRandom random_;
};

}  // namespace grb::monkey
