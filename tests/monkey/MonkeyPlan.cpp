// The monkey's random input: the actions it takes, drawn one after another from a seed.
#include "MonkeyPlan.h"

#include <vector>

#include "CommandConsole.h"

namespace grb::monkey {

namespace {

// Each kind's share of the actions, in hundredths.
struct KindWeight {
    ActionKind kind;
    int weight;
};
// The weights add up to 100, matching the Index(100) roll in ActionPlan::Next; if they summed to
// less, rolls past the end would keep Action's default kind, Enter. Changing a weight or the order
// changes every seed's sequence.
constexpr std::array<KindWeight, kActionKinds> kKindWeights{{
    {ActionKind::Arrow, 28},
    {ActionKind::Space, 8},
    {ActionKind::Console, 7},
    {ActionKind::Enter, 17},
    {ActionKind::Escape, 4},
    {ActionKind::Shortcut, 11},
    {ActionKind::Menu, 10},
    {ActionKind::ModalClick, 15},
}};

// Pick chooses by position, so reordering these arrays changes which key a seed presses.
constexpr std::array<Key, 4> kArrows{Key::Left, Key::Right, Key::Up, Key::Down};
constexpr std::array<Key, 6> kShortcuts{Key::CtrlF9, Key::CtrlN, Key::F3,
                                        Key::F2,     Key::F9,    Key::F5};

// The Russian letters, small and capital, each one UTF-8 character.
constexpr std::array<std::string_view, 33> kSmallCyrillic{
    "а", "б", "в", "г", "д", "е", "ё", "ж", "з", "и", "й", "к", "л", "м", "н", "о", "п",
    "р", "с", "т", "у", "ф", "х", "ц", "ч", "ш", "щ", "ъ", "ы", "ь", "э", "ю", "я"};
constexpr std::array<std::string_view, 33> kCapitalCyrillic{
    "А", "Б", "В", "Г", "Д", "Е", "Ё", "Ж", "З", "И", "Й", "К", "Л", "М", "Н", "О", "П",
    "Р", "С", "Т", "У", "Ф", "Х", "Ц", "Ч", "Ш", "Щ", "Ъ", "Ы", "Ь", "Э", "Ю", "Я"};
// Sixty-two single-byte characters: letters of both cases and digits.
constexpr std::string_view kLatin =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
// Includes a blank, so long texts contain spaces.
constexpr std::string_view kPunctuation = " .,-!?";

// Takes exactly one draw from `random` per call.
template <typename T, std::size_t N>
const T& Pick(SeededRandom& random, const std::array<T, N>& from) {
    return from[static_cast<std::size_t>(random.Index(static_cast<int>(N)))];
}

char PickChar(SeededRandom& random, std::string_view from) {
    return from[static_cast<std::size_t>(random.Index(static_cast<int>(from.size())))];
}

// From 1 to 12 letters. Each letter takes two draws, the 15% capital test and then the pick, and
// is two UTF-8 bytes, so a word has from 2 to 24 bytes.
std::string CyrillicWord(SeededRandom& random) {
    std::string word;
    const int letters = random.Between(1, 12);
    for (int i = 0; i < letters; ++i) {
        word += random.Percent(15) ? Pick(random, kCapitalCyrillic) : Pick(random, kSmallCyrillic);
    }
    return word;
}

// From 1 to 24 ASCII characters, one draw each after the length.
std::string LatinWord(SeededRandom& random) {
    std::string word;
    const int letters = random.Between(1, 24);
    for (int i = 0; i < letters; ++i) {
        word += PickChar(random, kLatin);
    }
    return word;
}

}  // namespace

// The state advances by a fixed step on every call and the result is mixed from it by shifts and
// multiplications. Each draw anywhere in the plan therefore shifts all later numbers of the seed.
std::uint64_t SeededRandom::Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27U)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31U);
}

// The top 32 bits times n fit in 64 bits for any int n, and shifting back down by 32 gives [0, n).
// For n = 100, top bits of 2^31 give 50.
int SeededRandom::Index(int n) {
    // The top 32 bits scaled to [0, n): no bias worth the name for the small n used here.
    return static_cast<int>(((Next() >> 32U) * static_cast<std::uint64_t>(n)) >> 32U);
}

// The "?" after each of these switches is reached only for a value outside the enum's named
// members.
std::string_view KindName(ActionKind kind) {
    switch (kind) {
        case ActionKind::Arrow:
            return "arrow";
        case ActionKind::Space:
            return "space";
        case ActionKind::Console:
            return "console";
        case ActionKind::Enter:
            return "enter";
        case ActionKind::Escape:
            return "escape";
        case ActionKind::Shortcut:
            return "shortcut";
        case ActionKind::Menu:
            return "menu";
        case ActionKind::ModalClick:
            return "modal-click";
    }
    return "?";
}

std::string_view KeyName(Key key) {
    switch (key) {
        case Key::Left:
            return "Left";
        case Key::Right:
            return "Right";
        case Key::Up:
            return "Up";
        case Key::Down:
            return "Down";
        case Key::Space:
            return "space";
        case Key::Tab:
            return "Tab";
        case Key::Return:
            return "Return";
        case Key::Escape:
            return "Escape";
        case Key::F2:
            return "F2";
        case Key::F3:
            return "F3";
        case Key::F5:
            return "F5";
        case Key::F9:
            return "F9";
        case Key::CtrlF9:
            return "ctrl+F9";
        case Key::CtrlN:
            return "ctrl+n";
        case Key::CtrlQ:
            return "ctrl+q";
    }
    return "?";
}

std::string_view TextKindName(TextKind kind) {
    switch (kind) {
        case TextKind::Command:
            return "command";
        case TextKind::Unknown:
            return "unknown";
        case TextKind::Cyrillic:
            return "cyrillic";
        case TextKind::Long:
            return "long";
        case TextKind::Empty:
            return "empty";
    }
    return "?";
}

std::string_view SpotName(ModalSpot spot) {
    switch (spot) {
        case ModalSpot::MessageOk:
            return "message-ok";
        case ModalSpot::MessageElsewhere:
            return "message-elsewhere";
        case ModalSpot::InputConfirm:
            return "input-confirm";
        case ModalSpot::InputElsewhere:
            return "input-elsewhere";
        case ModalSpot::Outside:
            return "outside";
    }
    return "?";
}

// An arrow press with a 120 ms pause reads "arrow Left then 120 ms"; a Game menu click reads "menu
// game item 2 then ... ms". The menu's xPermille is not written.
std::string Describe(const Action& action) {
    std::string line(KindName(action.kind));
    switch (action.kind) {
        case ActionKind::Arrow:
        case ActionKind::Space:
        case ActionKind::Enter:
        case ActionKind::Escape:
        case ActionKind::Shortcut:
            line += ' ';
            line += KeyName(action.key);
            break;
        case ActionKind::Console: {
            line += ' ';
            line += TextKindName(action.textKind);
            line += action.confirmWithClick ? " click" : " enter";
            // A long text is shown by its length and its start only.
            const bool shortened = action.text.size() > 60;
            // Texts up to 60 bytes are shown whole; longer ones are cut to at most 40 bytes.
            std::size_t shown = action.text.size();
            if (shortened) {
                // Cut before a whole character: never inside a letter's UTF-8 bytes.
                shown = 40;
                // UTF-8 continuation bytes have 10 as their top bits. If byte 40 is the second
                // byte of a Cyrillic letter, `shown` drops to 39 and the letter is left out whole.
                // Reading text[40] stays inside the string because it is over 60 bytes.
                while (shown > 0 &&
                       (static_cast<unsigned char>(action.text[shown]) & 0xC0U) == 0x80U) {
                    --shown;
                }
            }
            line += " \"" + action.text.substr(0, shown) + "\"";
            if (shortened) {
                line += "... (" + std::to_string(action.text.size()) + " bytes)";
            }
            break;
        }
        case ActionKind::Menu:
            // Only Game carries an item number; Options and Help are named by the menu alone.
            line += action.menu == TopMenu::Game      ? " game item " + std::to_string(action.item)
                    : action.menu == TopMenu::Options ? std::string(" options full-screen")
                                                      : std::string(" help about");
            break;
        case ActionKind::ModalClick:
            line += ' ';
            line += SpotName(action.spot);
            line +=
                " at " + std::to_string(action.xPermille) + "," + std::to_string(action.yPermille);
            break;
    }
    line += " then " + std::to_string(action.pauseMs) + " ms";
    return line;
}

// The draws come in a fixed order: kind, the kind's own draws, then the pause. Adding, removing or
// reordering a draw changes every later action of the same seed.
Action ActionPlan::Next() {
    Action action;
    int roll = random_.Index(100);
    // Roll 30 passes Arrow (30 is at least 28), leaves 2, and 2 < 8 picks Space. Roll 99 leaves 14
    // after the first seven weights (85), and 14 < 15 picks ModalClick.
    for (const KindWeight& entry : kKindWeights) {
        if (roll < entry.weight) {
            action.kind = entry.kind;
            break;
        }
        roll -= entry.weight;
    }
    switch (action.kind) {
        case ActionKind::Arrow:
            action.key = Pick(random_, kArrows);
            break;
        case ActionKind::Space:
            action.key = Key::Space;
            break;
        case ActionKind::Enter:
            action.key = Key::Return;
            break;
        case ActionKind::Escape:
            action.key = Key::Escape;
            break;
        case ActionKind::Shortcut:
            action.key = Pick(random_, kShortcuts);
            break;
        case ActionKind::Console: {
            constexpr std::array<TextKind, 5> kTexts{TextKind::Command, TextKind::Unknown,
                                                     TextKind::Cyrillic, TextKind::Long,
                                                     TextKind::Empty};
            // Each of the five text kinds has a one-in-five chance.
            action.textKind = Pick(random_, kTexts);
            action.text = ConsoleText(action.textKind);
            action.confirmWithClick = random_.Percent(30);
            break;
        }
        case ActionKind::Menu: {
            // Half of them in «Игра»; the full-screen switch often enough to come up a few
            // times a minute.
            const int choice = random_.Index(10);
            if (choice < 5) {
                action.menu = TopMenu::Game;
                action.item = random_.Index(kGameItemsClicked);
            } else {
                action.menu = choice < 8 ? TopMenu::Options : TopMenu::Help;
            }
            action.xPermille = random_.Between(100, 900);
            break;
        }
        case ActionKind::ModalClick: {
            // MessageOk fills three of the seven entries, so about three clicks in seven aim at
            // OK.
            constexpr std::array<ModalSpot, 7> kSpots{
                ModalSpot::MessageOk,    ModalSpot::MessageOk,        ModalSpot::MessageOk,
                ModalSpot::InputConfirm, ModalSpot::MessageElsewhere, ModalSpot::InputElsewhere,
                ModalSpot::Outside};
            action.spot = Pick(random_, kSpots);
            action.xPermille = random_.Between(50, 950);
            action.yPermille = random_.Between(50, 950);
            break;
        }
    }
    // Mostly quick input, now and then a longer wait in which the game plays on.
    const int pace = random_.Index(100);
    action.pauseMs = pace < 70   ? random_.Between(30, 250)
                     : pace < 95 ? random_.Between(250, 800)
                                 : random_.Between(800, 2500);
    return action;
}

std::string ActionPlan::ConsoleText(TextKind kind) {
    switch (kind) {
        case TextKind::Command: {
            const std::vector<std::string_view> words = ConsoleCommandWords();
            std::string word(
                words[static_cast<std::size_t>(random_.Index(static_cast<int>(words.size())))]);
            // Variant 1 capitalizes every letter, 2 each character with a 50% draw, 3 adds a
            // leading blank and 4 a trailing one; the other four, half of all draws, keep the word
            // as listed. Under variant 2 the number of draws depends on the word's length.
            const int variant = random_.Index(8);
            for (char& c : word) {
                const bool capital = variant == 1 || (variant == 2 && random_.Percent(50));
                if (capital && c >= 'a' && c <= 'z') {
                    c = static_cast<char>(c - 'a' + 'A');
                }
            }
            if (variant == 3) {
                word.insert(word.begin(), ' ');  // a blank around it: no longer the command
            } else if (variant == 4) {
                word += ' ';
            }
            return word;
        }
        case TextKind::Unknown: {
            if (random_.Percent(50)) {
                return LatinWord(random_);
            }
            // A command word one letter off.
            const std::vector<std::string_view> words = ConsoleCommandWords();
            std::string word(
                words[static_cast<std::size_t>(random_.Index(static_cast<int>(words.size())))]);
            // A position inside the word, which is then either dropped or overwritten with a drawn
            // Latin character, each with a 50% draw.
            const auto at = static_cast<std::size_t>(random_.Index(static_cast<int>(word.size())));
            if (random_.Percent(50)) {
                word.erase(at, 1);
            } else {
                word[at] = PickChar(random_, kLatin);
            }
            return word;
        }
        case TextKind::Cyrillic: {
            std::string text = CyrillicWord(random_);
            // Zero to three more words, so one to four in all, separated by single blanks.
            const int more = random_.Index(4);
            for (int i = 0; i < more; ++i) {
                text += ' ' + CyrillicWord(random_);
            }
            return text;
        }
        case TextKind::Long: {
            std::string text;
            // The count is in characters, not bytes: 40% Latin, 40% small Cyrillic (two bytes
            // each) and 20% punctuation. At least 200 bytes always result, so Describe always
            // shortens these texts.
            const int characters = random_.Between(200, 1200);
            for (int i = 0; i < characters; ++i) {
                const int which = random_.Index(10);
                if (which < 4) {
                    text += PickChar(random_, kLatin);
                } else if (which < 8) {
                    text += Pick(random_, kSmallCyrillic);
                } else {
                    text += PickChar(random_, kPunctuation);
                }
            }
            return text;
        }
        case TextKind::Empty:
            return {};
    }
    return {};
}

}  // namespace grb::monkey
