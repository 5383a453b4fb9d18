// The player's choice of play keys: which key moves the figure and which digs, the keys that may
// not be chosen and why, and the keys' names in the options file and on the screen.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "GameState.h"

namespace grb {

// What a play key does, in the order the settings window lists them.
enum class PlayAction { Left, Right, Up, Down, Dig };
inline constexpr std::array<PlayAction, 5> kPlayActions{
    PlayAction::Left, PlayAction::Right, PlayAction::Up, PlayAction::Down, PlayAction::Dig};

// The code the player tick acts on for the action: kKeyLeft for Left, kKeySpace for Dig.
int PlayCode(PlayAction action);

// The five chosen keys as virtual-key codes; by default the arrows and space.
class PlayKeys {
public:
    int Code(PlayAction action) const { return codes_[Index(action)]; }
    void Set(PlayAction action, int keyCode) { codes_[Index(action)] = keyCode; }
    // The action the key is chosen for, if any.
    std::optional<PlayAction> ActionOf(int keyCode) const;
    bool operator==(const PlayKeys&) const = default;

private:
    static std::size_t Index(PlayAction action) { return static_cast<std::size_t>(action); }

    std::array<int, kPlayActions.size()> codes_{kKeyLeft, kKeyRight, kKeyUp, kKeyDown, kKeySpace};
};

// The code a key pressed in play stands for. The chosen keys give their actions' codes; an arrow
// or space that is no longer chosen gives 0 (nothing happens); every other key passes unchanged
// (Tab for the console, the letters typed into it, the function keys). While the console is open
// the keys are typed, not played: nothing is changed.
int KeyForPlay(const PlayKeys& keys, int keyCode, bool consoleOpen);

// Why the key cannot be chosen for `action`, for the settings window; nullopt when it can. A key
// the game has no name for (code 0 among them) is refused too: `unknownKeyName`, where the
// window knows one, names it in the text.
std::optional<std::string> KeyRefusal(const PlayKeys& keys, PlayAction action, int keyCode,
                                      std::string_view unknownKeyName = {});
// Why the key can never be a play key (it belongs to the menus, the console or the game's
// windows, or the game does not know it); nullopt for a key that may be chosen.
std::optional<std::string> ReservedKeyReason(int keyCode, std::string_view unknownKeyName = {});

// The key's name in the options file: "Left", "Space", "A", "7", "F4"; empty for a code the game
// has no name for.
std::string_view KeyFileName(int keyCode);
// The code of a name from the options file, in any case of letters; 0 for an unknown name.
int KeyFromFileName(std::string_view name);
// The key's name as the player reads it: "Стрелка влево", "Пробел", "A", "F4".
std::string KeyShownName(int keyCode);
// The action's name in the options file: "Left", "Right", "Up", "Down", "Dig".
std::string_view ActionFileName(PlayAction action);
// The action's name as the player reads it: "Влево", "Копать".
std::string ActionShownName(PlayAction action);
// «Управление»: the play keys as chosen, the game controller's buttons and the command keys,
// one group a line.
std::string ControlsText(const PlayKeys& keys);

}  // namespace grb
