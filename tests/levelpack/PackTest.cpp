// Tests of the level packer: round trips, refusals, and the plain level check.
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "Board.h"
#include "LevelPacker.h"
#include "LevelSource.h"
#include "modCrypto.h"

namespace grb {
namespace {

// A valid plain level text with random tiles, player, enemies and separators.
std::string RandomPlainLevel(std::mt19937& random) {
    static const char* const kSeparators[] = {"\r\n", "\n", ",", " ", ", ", " \r\n ", "\r\n\r\n"};
    const auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    // One separator style for most of the text, as a real file would have, and some noise.
    const int style = pick(0, 6);
    std::string text = pick(0, 1) ? "grubbleton\r\n" : "grubbleton,";
    const auto add = [&](int value) {
        text += std::to_string(value);
        text += kSeparators[pick(0, 9) == 0 ? pick(0, 6) : style];
    };
    for (int cell = 0; cell < kColumns * kRows; ++cell) {
        add(pick(0, 9) < 6 ? 0 : pick(0, 4));
    }
    add(pick(0, 30));
    add(pick(0, kColumns - 1) * kCellSize);
    add(pick(0, kRows - 1) * kCellSize);
    const int enemies = pick(0, 8);
    add(enemies);
    for (int i = 0; i < enemies; ++i) {
        add(pick(0, kColumns - 1) * kCellSize);
        add(pick(0, kRows - 1) * kCellSize);
    }
    return text;
}

// A level the way the grid sources describe them: floors, ladders, a few apples.
const char* const kTypicalLevel = R"(; two floors joined by ladders
............................
...*......E...........*.....
##########H######.##########
..........H.......H.........
..........H.......H.........
..........H.......H.........
....*.....H.......H....*....
######....H##^#####...######
.....H....H...^.......H.....
.....H....H...^.......H.....
.....H....H...^.....E.H.....
.....H....H...^.......H.....
.....H##############..H.....
.....H................H.....
.....H................H.....
.....H.....*....*.....H.....
.....H..........e.....H.....
.....H######################
.....H...............P......
############################
)";

TEST(PackText, RoundTripsRandomLevels) {
    std::mt19937 random(20240611);
    for (int i = 0; i < 500; ++i) {
        const std::string plain = RandomPlainLevel(random);
        SCOPED_TRACE("level " + std::to_string(i) + ":\n" + plain);
        ASSERT_NO_THROW(ValidatePlainLevel(plain));
        const std::string packed = PackText(plain);
        EXPECT_LE(packed.size(), plain.size());
        ASSERT_EQ(UnpackText(packed), plain);
    }
}

TEST(PackText, CompressesATypicalLevel) {
    const std::string plain = ToPlainText(ParseLevelSource(kTypicalLevel));
    const std::string packed = PackText(plain);
    EXPECT_EQ(UnpackText(packed), plain);
    EXPECT_LT(packed.size() * 5, plain.size()) << packed.size() << " of " << plain.size();
}

TEST(PackText, RoundTripsRunsOfEveryLength) {
    // Every count byte comes up, among them the substitution characters, which must be
    // avoided, and '~', '"', the markers and g/r/b, which are only counts there.
    for (const char c : {'0', ' ', '\n', '\r', '7'}) {
        for (int length = 1; length <= 600; ++length) {
            const std::string plain = "1" + std::string(static_cast<std::size_t>(length), c) + "2";
            SCOPED_TRACE("run of " + std::to_string(length) + " x byte " + std::to_string(c));
            const std::string packed = PackText(plain);
            ASSERT_EQ(UnpackText(packed), plain);
            if (length >= 4) {
                EXPECT_LT(packed.size(), plain.size());
            } else {
                EXPECT_LE(packed.size(), plain.size());
            }
        }
    }
    EXPECT_LT(PackText(std::string(100000, '0')).size(), 2000u);
}

TEST(PackText, RoundTripsTheMagicWordAnywhere) {
    const char* const texts[] = {
        "",
        "grubbleton",
        "grubbletongrubbleton\r\n",
        "ggrubbletonrb",
        "grubbleto rubbleton",
        "gr\r\nb",
        "x\ry\r\r\nz",
        "\t0\t1",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(UnpackText(PackText(text)), text);
    }
}

TEST(PackText, RefusesWhatThePackedFormCannotCarry) {
    struct Refused {
        std::string text;
        const char* said;  // what the refusal names
    };
    const Refused refused[] = {
        {"grubbleton\r\n0~1", "'~' at position 13"},
        {"grubbleton\r\n\"0\"", "double quote at position 12"},
        {"grubbleton\r\nQ", "'Q' at position 12"},
        {"grubbleton\r\n#", "'#' at position 12"},
        {"grubbleton\r\n@", "'@' at position 12"},
        {"grubbleton\r\n0|", "'|' at position 13"},
        {"grubbleton\r\n0`", "'`' at position 13"},
        {"grubbleton\r\n0_", "'_' at position 13"},
        {"grubbleton\r\ngrb", "\"grb\" at position 12"},
        {"grbubbleton", "\"grb\" at position 0"},
        {"0,Q,~", "'Q' at position 2"},  // the first refused character is named
        {[] {                            // no runs to shorten it, so too long to expand
             std::string text;
             for (int i = 0; i < 20000; ++i) {
                 text += "12";
             }
             return text;
         }(),
         "too long"},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.text.substr(0, 40));
        try {
            PackText(c.text);
            ADD_FAILURE() << "packed";
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(c.said), std::string::npos) << error.what();
        }
    }
    // Every substitution character, not only the ones listed above.
    for (const Substitution& step : kSubstitutions) {
        EXPECT_THROW(PackText(std::string("0,") + step.from), std::invalid_argument) << step.from;
    }
}

// The items of a valid level: no enemies, the player at (40, 380).
std::vector<std::string> ValidItems() {
    std::vector<std::string> items = {"grubbleton"};
    for (int cell = 0; cell < kColumns * kRows; ++cell) {
        items.push_back(std::to_string(cell % 5));
    }
    for (const char* tail : {"3", "40", "380", "1", "540", "0"}) {
        items.push_back(tail);
    }
    return items;
}

std::string Join(const std::vector<std::string>& items, const char* separator = "\r\n") {
    std::string text;
    for (const std::string& item : items) {
        text += item + separator;
    }
    return text;
}

TEST(ValidatePlainLevel, AcceptsValidLevels) {
    EXPECT_NO_THROW(ValidatePlainLevel(Join(ValidItems())));
    EXPECT_NO_THROW(ValidatePlainLevel(Join(ValidItems(), "\n")));
    EXPECT_NO_THROW(ValidatePlainLevel(Join(ValidItems(), ",")));
    EXPECT_NO_THROW(ValidatePlainLevel(Join(ValidItems()) + "anything after the level\r\n"));
}

TEST(ValidatePlainLevel, RejectsBrokenLevels) {
    const int tiles = 1;
    const int apples = tiles + kColumns * kRows;
    const int player = apples + 1;
    const int enemies = player + 2;
    const struct {
        const char* name;
        int item;  // the item to change, or the count of items to keep when value is null
        const char* value;
    } cases[] = {
        {"wrong magic word", 0, "grubbleto"},
        {"magic word in other case", 0, "Grubbleton"},
        {"tile code 5", tiles + 77, "5"},
        {"tile code -1", tiles, "-1"},
        {"tile not a number", tiles + 3, "x"},
        {"player x not on the grid", player, "30"},
        {"player x off the board", player, "560"},
        {"player y off the board", player + 1, "400"},
        {"negative player y", player + 1, "-20"},
        {"negative enemy count", enemies, "-1"},
        {"enemy y not on the grid", enemies + 2, "5"},
        {"more enemies than listed", enemies, "2"},
        {"number too big", apples, "40000"},
        {"cut in the tiles", 300, nullptr},
        {"cut before the player", player, nullptr},
        {"cut in the last enemy", enemies + 2, nullptr},
        {"empty text", 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> items = ValidItems();
        if (c.value != nullptr) {
            items[static_cast<std::size_t>(c.item)] = c.value;
        } else {
            items.resize(static_cast<std::size_t>(c.item));
        }
        EXPECT_THROW(ValidatePlainLevel(Join(items)), std::invalid_argument);
    }
}

}  // namespace
}  // namespace grb
