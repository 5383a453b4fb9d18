// The monkey's plan: a seed replays its actions, every kind of input comes up, Exit never does,
// and every character it types has a key.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "CommandConsole.h"
#include "MonkeyPlan.h"
#include "XInput.h"

namespace grb::monkey {
namespace {

// Each test draws this many actions from one seed; the coverage test relies on so many draws to
// reach every kind, key, spot and item at least once.
constexpr int kActions = 5000;

// A new ActionPlan on every call, so two calls with the same seed start from the same state and
// must give the same sequence.
std::vector<Action> Draw(std::uint64_t seed, int count = kActions) {
    ActionPlan plan(seed);
    std::vector<Action> actions;
    for (int i = 0; i < count; ++i) {
        actions.push_back(plan.Next());
    }
    return actions;
}

// Describe shortens long texts in the log, so two actions that differ only past the cut would
// compare equal without the appended full text.
std::vector<std::string> Described(const std::vector<Action>& actions) {
    std::vector<std::string> lines;
    for (const Action& action : actions) {
        // The whole text, not the log's shortened one.
        lines.push_back(Describe(action) + "|" + action.text);
    }
    return lines;
}

// Equal lists over 5000 actions show the seed replays; different lists within 50 actions from
// neighbouring seeds show the seed is used at all.
TEST(MonkeyPlan, TheSameSeedReplaysTheSameActions) {
    EXPECT_EQ(Described(Draw(20240601)), Described(Draw(20240601)));
    EXPECT_NE(Described(Draw(20240601, 50)), Described(Draw(20240602, 50)));
}

// Each action adds the fields its kind uses to sets; Arrow, Space, Enter, Escape and Shortcut
// actions fall to the last branch and give their keys. Every pause must lie between 30 and 2500
// ms.
TEST(MonkeyPlan, EveryKindOfInputComesUpAndExitNever) {
    std::set<ActionKind> kinds;
    std::set<TextKind> texts;
    std::set<Key> keys;
    std::set<int> gameItems;
    std::set<TopMenu> menus;
    std::set<ModalSpot> spots;
    std::set<bool> confirmations;
    for (const Action& action : Draw(7)) {
        kinds.insert(action.kind);
        if (action.kind == ActionKind::Console) {
            texts.insert(action.textKind);
            confirmations.insert(action.confirmWithClick);
        } else if (action.kind == ActionKind::Menu) {
            menus.insert(action.menu);
            if (action.menu == TopMenu::Game) {
                gameItems.insert(action.item);
            }
        } else if (action.kind == ActionKind::ModalClick) {
            spots.insert(action.spot);
        } else {
            keys.insert(action.key);
        }
        EXPECT_GE(action.pauseMs, 30);
        EXPECT_LE(action.pauseMs, 2500);
    }
    // Five text kinds are Command, Unknown, Cyrillic, Long and Empty; two confirmations mean both
    // the click and the Return ending came up.
    EXPECT_EQ(kinds.size(), static_cast<std::size_t>(kActionKinds));
    EXPECT_EQ(texts.size(), 5U);
    EXPECT_EQ(confirmations.size(), 2U);
    EXPECT_EQ(menus.size(), 3U);
    EXPECT_EQ(spots.size(), 5U);
    // Ctrl+F9, Ctrl+N, F3, F2, F9, F5, the arrows, space, Enter and Escape; never Ctrl+Q.
    EXPECT_EQ(keys, (std::set<Key>{Key::Left, Key::Right, Key::Up, Key::Down, Key::Space,
                                   Key::Return, Key::Escape, Key::F2, Key::F3, Key::F5, Key::F9,
                                   Key::CtrlF9, Key::CtrlN}));
    // The six items above Exit, and no other.
    EXPECT_EQ(gameItems, (std::set<int>{0, 1, 2, 3, 4, 5}));
}

// Every character of every console text must map to a keysym, or XInput::Type would count it as
// untypable; then each text is checked against its kind.
TEST(MonkeyPlan, ConsoleTextsAreOfTheirKindAndTypable) {
    const std::vector<std::string_view> words = ConsoleCommandWords();
    int commandsAsTheyAre = 0;
    for (const Action& action : Draw(99)) {
        if (action.kind != ActionKind::Console) {
            continue;
        }
        const std::string& text = action.text;
        std::u32string characters;
        for (std::size_t at = 0; at < text.size();) {
            const char32_t c = NextCharacter(text, at);
            characters += c;
            EXPECT_TRUE(KeySymOf(c).has_value())
                << "no key types U+" << std::hex << static_cast<unsigned>(c) << " of \"" << text
                << "\"";
        }
        switch (action.textKind) {
            case TextKind::Command: {
                // Only ASCII capitals are lowered, so a command word in mixed case still matches;
                // the alternative is a word padded with a blank at either end.
                std::string lowered = text;
                for (char& c : lowered) {
                    c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
                }
                const bool word = std::find(words.begin(), words.end(), lowered) != words.end();
                const bool blankAround =
                    !text.empty() && (text.front() == ' ' || text.back() == ' ');
                EXPECT_TRUE(word || blankAround) << text;
                // At least one command must equal a word after lowering, so the plan does not
                // produce only padded variants.
                commandsAsTheyAre += word ? 1 : 0;
                break;
            }
            case TextKind::Unknown:
                EXPECT_FALSE(text.empty());
                // Unlike commands, unknown texts are compared without lowering.
                EXPECT_EQ(std::find(words.begin(), words.end(), text), words.end()) << text;
                break;
            case TextKind::Cyrillic:
                for (const char32_t c : characters) {
                    // Only blanks, the letters А to я, and ё and Ё are allowed.
                    EXPECT_TRUE(c == U' ' || (c >= U'А' && c <= U'я') || c == U'ё' || c == U'Ё')
                        << text;
                }
                break;
            case TextKind::Long:
                // The length is counted in characters, not bytes, so two-byte letters do not count
                // double.
                EXPECT_GE(characters.size(), 200U);
                break;
            case TextKind::Empty:
                EXPECT_TRUE(text.empty());
                break;
        }
    }
    EXPECT_GT(commandsAsTheyAre, 0);
}

// One character of each UTF-8 length (1, 2, 3 and 4 bytes), then `at` must stop exactly at the
// end. A lone lead byte whose continuation is missing gives U+FFFD and still leaves `at` past it.
TEST(MonkeyPlan, Utf8IsReadACharacterAtATime) {
    const std::string text = "aж€😀";
    std::size_t at = 0;
    EXPECT_EQ(NextCharacter(text, at), U'a');
    EXPECT_EQ(NextCharacter(text, at), U'ж');
    EXPECT_EQ(NextCharacter(text, at), U'€');
    EXPECT_EQ(NextCharacter(text, at), U'😀');
    EXPECT_EQ(at, text.size());
    const std::string broken = "\xD0";  // the first byte of ж alone
    at = 0;
    EXPECT_EQ(NextCharacter(broken, at), U'\uFFFD');
    EXPECT_EQ(at, broken.size());
}

// The text is "a" plus 50 two-byte "я", 101 bytes in all. A cut at 40 bytes falls inside the 20th
// "я", so the shown prefix keeps "a" and 19 letters (39 bytes). The partial character is dropped
// before the quote and the byte count.
TEST(MonkeyPlan, ALongTextIsLoggedCutBetweenCharacters) {
    Action action;
    action.kind = ActionKind::Console;
    action.textKind = TextKind::Long;
    action.text = "a";
    std::string shown = "\"a";
    for (int i = 0; i < 50; ++i) {
        action.text += "я";  // two bytes: the 40th byte is inside one
        shown += i < 19 ? "я" : "";
    }
    const std::string line = Describe(action);
    EXPECT_NE(line.find(shown + "\"... (101 bytes)"), std::string::npos) << line;
}

}  // namespace
}  // namespace grb::monkey
