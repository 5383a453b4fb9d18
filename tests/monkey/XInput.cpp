// Keys and clicks sent to the X server as a user's would come (the XTEST extension), and the
// Russian letters put on keys the keyboard does not use.
#include "XInput.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <array>
#include <chrono>
#include <thread>
#include <vector>

namespace grb::monkey {

namespace {

using namespace std::chrono_literals;

// The Russian letters in the order of their keysyms (KOI8-R): small ones from 0x6c0, capitals
// from 0x6e0; ё and Ё stand apart.
constexpr std::u32string_view kKoi8Letters = U"юабцдефгхийклмнопярстужвьызшэщчъ";
// A small letter's keysym is this base plus its index in kKoi8Letters, a capital's is kCapitalBase
// plus the same index: б at index 2 gives 0x6c2, Б gives 0x6e2.
constexpr KeySym kSmallBase = 0x6c0;
constexpr KeySym kCapitalBase = 0x6e0;
constexpr char32_t kSmallYo = U'ё';
constexpr char32_t kCapitalYo = U'Ё';
// ё and Ё lie outside both runs and are mapped by these two values alone.
constexpr KeySym kSmallYoSym = 0x6a3;
constexpr KeySym kCapitalYoSym = 0x6b3;
// Subtracting this from a capital А to Я gives its small letter; Ё lies outside that range and is
// matched above.
constexpr char32_t kCapitalOffset = U'А' - U'а';  // for а to я

// Multimedia keysyms (XF86...): nobody types them in a test display.
bool IsMultimedia(KeySym symbol) {
    return symbol >= 0x1008FE00 && symbol <= 0x1008FFFF;
}

// Ctrl variants share their plain key's keysym; WithControl adds Control in Press. NoSymbol is
// never stored in strokes_, so a key not listed here is not pressed.
KeySym SymbolOf(Key key) {
    switch (key) {
        case Key::Left:
            return XK_Left;
        case Key::Right:
            return XK_Right;
        case Key::Up:
            return XK_Up;
        case Key::Down:
            return XK_Down;
        case Key::Space:
            return XK_space;
        case Key::Tab:
            return XK_Tab;
        case Key::Return:
            return XK_Return;
        case Key::Escape:
            return XK_Escape;
        case Key::F2:
            return XK_F2;
        case Key::F3:
            return XK_F3;
        case Key::F5:
            return XK_F5;
        case Key::F9:
        case Key::CtrlF9:
            return XK_F9;
        case Key::CtrlN:
            return XK_n;
        case Key::CtrlQ:
            return XK_q;
    }
    return NoSymbol;
}

bool WithControl(Key key) {
    return key == Key::CtrlF9 || key == Key::CtrlN || key == Key::CtrlQ;
}

}  // namespace

// Printable Latin-1 characters have keysyms equal to their code points. Control characters and
// anything that is neither Latin-1, ё nor in kKoi8Letters give nullopt.
std::optional<KeySym> KeySymOf(char32_t character) {
    if ((character >= 0x20 && character <= 0x7E) || (character >= 0xA0 && character <= 0xFF)) {
        return static_cast<KeySym>(character);
    }
    if (character == kSmallYo) {
        return kSmallYoSym;
    }
    if (character == kCapitalYo) {
        return kCapitalYoSym;
    }
    // Example: Б is capital, its small б is found at index 2, and the result is kCapitalBase + 2.
    const bool capital = character >= U'А' && character <= U'Я';
    const char32_t small = capital ? character - kCapitalOffset : character;
    const std::size_t at = kKoi8Letters.find(small);
    if (at == std::u32string_view::npos) {
        return std::nullopt;
    }
    return (capital ? kCapitalBase : kSmallBase) + at;
}

// The lead byte decides how many continuation bytes follow and keeps its payload bits; each
// continuation adds six bits. Requires at < text.size(), since the lead is read unchecked.
char32_t NextCharacter(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    int more = 0;
    char32_t value = lead;
    if (lead >= 0xF0 && lead < 0xF8) {
        more = 3;
        value = lead & 0x07U;
    } else if (lead >= 0xE0) {
        more = 2;
        value = lead & 0x0FU;
    } else if (lead >= 0xC0) {
        more = 1;
        value = lead & 0x1FU;
    } else if (lead >= 0x80) {
        ++at;
        return U'\uFFFD';
    }
    ++at;
    for (int i = 0; i < more; ++i, ++at) {
        // A missing or non-continuation byte returns U+FFFD without consuming it, so the next call
        // reads that byte as a fresh character. For "\xD0" alone this leaves at at 1.
        if (at >= text.size() || (byte(at) & 0xC0U) != 0x80) {
            return U'\uFFFD';
        }
        // Example: ж is D0 B6; the lead gives 0x10, then (0x10 << 6) | 0x36 = 0x436.
        value = (value << 6U) | (byte(at) & 0x3FU);
    }
    return value;
}

// Usable needs XTEST plus keycodes for Shift_L and Control_L, which Tap holds as modifiers;
// XKeysymToKeycode gives 0 when no key carries the symbol.
XInput::XInput(Display* display) : display_(display) {
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    usable_ = XTestQueryExtension(display_, &event, &error, &major, &minor) != 0;
    LearnKeyboard();
    shift_ = XKeysymToKeycode(display_, XK_Shift_L);
    control_ = XKeysymToKeycode(display_, XK_Control_L);
    usable_ = usable_ && shift_ != 0 && control_ != 0;
}

// Rebuilds the keysym-to-stroke table from the server's map. All unshifted levels are scanned
// before any shifted one, so a symbol reachable without Shift is never stored as shifted. Within a
// level the lowest keycode wins. If the map cannot be read, the table stays empty and every key is
// skipped.
void XInput::LearnKeyboard() {
    strokes_.clear();
    int first = 0;
    int last = 0;
    XDisplayKeycodes(display_, &first, &last);
    int perCode = 0;
    KeySym* map =
        XGetKeyboardMapping(display_, static_cast<KeyCode>(first), last - first + 1, &perCode);
    if (map == nullptr) {
        return;
    }
    // The first two symbols of a key are its group's plain and shifted levels.
    for (const bool shift : {false, true}) {
        for (int code = first; code <= last; ++code) {
            const int level = shift ? 1 : 0;
            if (level >= perCode) {
                continue;
            }
            // The map is row-major: perCode symbols for each keycode, starting at `first`.
            const KeySym symbol = map[(code - first) * perCode + level];
            if (symbol != NoSymbol && strokes_.count(symbol) == 0) {
                strokes_[symbol] = {static_cast<KeyCode>(code), shift};
            }
        }
    }
    XFree(map);
}

// Collects spare keycodes from the top down, wholly empty ones before multimedia-only ones. It
// needs one key per letter pair, 33 in all; with fewer, it returns false before changing anything.
// Each spare key gets the small letter at level 0 and the capital at level 1, then the table is
// relearnt so Type finds them.
bool XInput::AddRussianLetters() {
    int first = 0;
    int last = 0;
    XDisplayKeycodes(display_, &first, &last);
    int perCode = 0;
    KeySym* map =
        XGetKeyboardMapping(display_, static_cast<KeyCode>(first), last - first + 1, &perCode);
    if (map == nullptr) {
        return false;
    }
    // Keys without any symbol first, then those of multimedia symbols only, from the top;
    // the lowest keycode is left alone, as some programs ignore it.
    std::vector<int> empty;
    std::vector<int> multimedia;
    for (int code = last; code > first; --code) {
        bool none = true;
        bool onlyMultimedia = true;
        for (int level = 0; level < perCode; ++level) {
            const KeySym symbol = map[(code - first) * perCode + level];
            if (symbol != NoSymbol) {
                none = false;
                // One ordinary symbol on any level keeps the key out of both lists.
                onlyMultimedia = onlyMultimedia && IsMultimedia(symbol);
            }
        }
        if (none) {
            empty.push_back(code);
        } else if (onlyMultimedia) {
            multimedia.push_back(code);
        }
    }
    XFree(map);
    std::vector<int> spare = empty;
    spare.insert(spare.end(), multimedia.begin(), multimedia.end());

    std::vector<std::array<KeySym, 2>> pairs;
    for (std::size_t i = 0; i < kKoi8Letters.size(); ++i) {
        pairs.push_back({kSmallBase + i, kCapitalBase + i});
    }
    pairs.push_back({kSmallYoSym, kCapitalYoSym});
    if (spare.size() < pairs.size()) {
        return false;
    }
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        // One keycode with two symbols per change; spare[i] takes pair i in order.
        XChangeKeyboardMapping(display_, spare[i], 2, pairs[i].data(), 1);
    }
    XSync(display_, False);
    LearnKeyboard();
    return true;
}

std::optional<XInput::Stroke> XInput::StrokeFor(KeySym symbol) const {
    const auto found = strokes_.find(symbol);
    if (found == strokes_.end()) {
        return std::nullopt;
    }
    return found->second;
}

// Modifiers go down before the key and up after it, in reverse order, Control outermost; one flush
// sends the whole sequence.
void XInput::Tap(const Stroke& stroke, bool control) {
    if (control) {
        XTestFakeKeyEvent(display_, control_, True, CurrentTime);
    }
    if (stroke.shift) {
        XTestFakeKeyEvent(display_, shift_, True, CurrentTime);
    }
    XTestFakeKeyEvent(display_, stroke.code, True, CurrentTime);
    XTestFakeKeyEvent(display_, stroke.code, False, CurrentTime);
    if (stroke.shift) {
        XTestFakeKeyEvent(display_, shift_, False, CurrentTime);
    }
    if (control) {
        XTestFakeKeyEvent(display_, control_, False, CurrentTime);
    }
    XFlush(display_);
}

// A key with no stroke on this keyboard is silently not pressed.
void XInput::Press(Key key) {
    if (const std::optional<Stroke> stroke = StrokeFor(SymbolOf(key))) {
        Tap(*stroke, WithControl(key));
    }
}

// NextCharacter advances `at`; an untypable character is counted once and skipped without a pause,
// so "a\x01b" types two letters and returns 1.
int XInput::Type(std::string_view text) {
    int untypable = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::optional<KeySym> symbol = KeySymOf(NextCharacter(text, at));
        const std::optional<Stroke> stroke = symbol ? StrokeFor(*symbol) : std::nullopt;
        if (!stroke) {
            ++untypable;
            continue;
        }
        Tap(*stroke);
        // A typist's pace, well above a person's: the queue never fills.
        std::this_thread::sleep_for(2ms);
    }
    return untypable;
}

void XInput::MoveTo(int x, int y) {
    // Screen -1 places the pointer on its current screen.
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XFlush(display_);
}

// Button 1 is pressed and released 20 ms apart, each event flushed at once.
void XInput::Click(int x, int y) {
    MoveTo(x, y);
    std::this_thread::sleep_for(30ms);  // the pointer is seen there before the press
    XTestFakeButtonEvent(display_, Button1, True, CurrentTime);
    XFlush(display_);
    std::this_thread::sleep_for(20ms);
    XTestFakeButtonEvent(display_, Button1, False, CurrentTime);
    XFlush(display_);
}

}  // namespace grb::monkey
