// Keys and clicks sent to the X server as a user's would come (the XTEST extension), and the
// Russian letters put on keys the keyboard does not use.
#pragma once

#include <X11/Xlib.h>

#include <map>
#include <optional>
#include <string_view>

#include "MonkeyPlan.h"

namespace grb::monkey {

class XInput {
public:
    // Learns the keyboard. Fails (Usable() false) without the XTEST extension.
    explicit XInput(Display* display);

    bool Usable() const { return usable_; }
    // Puts the Russian letters, small and capital, on keys that type nothing (or only
    // multimedia keysyms). To be called before the program under test starts, so that it
    // reads the keyboard as changed. False when there are not enough such keys.
    bool AddRussianLetters();

    void Press(Key key);
    // Types UTF-8 text a character at a time; returns how many characters no key types.
    int Type(std::string_view text);
    void MoveTo(int x, int y);
    void Click(int x, int y);

private:
    struct Stroke {
        KeyCode code = 0;
        bool shift = false;
    };
    void LearnKeyboard();
    std::optional<Stroke> StrokeFor(KeySym symbol) const;
    void Tap(const Stroke& stroke, bool control = false);

    Display* display_;
    bool usable_ = false;
    std::map<KeySym, Stroke> strokes_;
    KeyCode shift_ = 0;
    KeyCode control_ = 0;
};

// The keysym of a Unicode character as a keyboard map holds it (Latin 1, Russian letters).
std::optional<KeySym> KeySymOf(char32_t character);
// The next character of UTF-8 text, advancing `at`; U+FFFD for a broken sequence.
char32_t NextCharacter(std::string_view text, std::size_t& at);

}  // namespace grb::monkey
