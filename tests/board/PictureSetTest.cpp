// Tests of the 17 board pictures: sizes, tile layouts, figure backgrounds and mirror images.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "PictureSet.h"

namespace grb {
namespace {

constexpr Rgb kPlayerBackground = MakeRgb(255, 248, 255);
constexpr Rgb kEnemyBackground = MakeRgb(240, 248, 255);

int Red(Rgb c) {
    return static_cast<int>((c >> 16) & 0xFF);
}
int Green(Rgb c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
int Blue(Rgb c) {
    return static_cast<int>(c & 0xFF);
}

const Picture& Pic(int index) {
    return Pictures()[std::size_t(index)];
}

Rgb FigureBackground(int index) {
    return index < kEnemyLeft ? kPlayerBackground : kEnemyBackground;
}

TEST(PictureSet, EveryPictureHasItsSize) {
    struct Case {
        int index, width, height;
    };
    const Case cases[] = {
        {0, 20, 20},  {1, 20, 20},  {2, 20, 20},  {3, 20, 20},  {4, 20, 20},  {5, 20, 21},
        {6, 20, 21},  {7, 20, 21},  {8, 20, 21},  {9, 20, 21},  {10, 19, 21}, {11, 20, 21},
        {12, 20, 21}, {13, 20, 21}, {14, 20, 21}, {15, 20, 21}, {16, 19, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("picture " + std::to_string(c.index));
        const Picture& p = Pic(c.index);
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.height, c.height);
        EXPECT_EQ(p.pixels.size(), std::size_t(c.width) * c.height);
    }
}

TEST(PictureSet, EmptyAndHiddenLadderArePlainWhite) {
    EXPECT_EQ(Pic(Empty).pixels, Picture(20, 20, kWhite).pixels);
    EXPECT_EQ(Pic(HiddenLadder).pixels, Pic(Empty).pixels);
}

TEST(PictureSet, LadderIsTwoRailsAndTwoRungsOnWhite) {
    const Picture& ladder = Pic(Ladder);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            const bool rail = x == 0 || x == 18;
            const bool rung = (y == 3 || y == 13) && x <= 18;
            EXPECT_EQ(ladder.At(x, y), rail || rung ? kBlack : kWhite) << "at " << x << "," << y;
        }
    }
}

TEST(PictureSet, BrickHasDarkMortarAndDarkRedFaces) {
    const Picture& brick = Pic(Brick);
    for (int y = 0; y < 20; ++y) {
        const bool middleCourse = y >= 7 && y <= 12;
        for (int x = 0; x < 20; ++x) {
            SCOPED_TRACE("at " + std::to_string(x) + "," + std::to_string(y));
            const bool bed = (y >= 4 && y <= 6) || (y >= 13 && y <= 15);
            const bool joint = middleCourse ? x <= 2 : (x >= 9 && x <= 11);
            const Rgb c = brick.At(x, y);
            if (bed || joint) {
                EXPECT_LE(Red(c), 48);
                EXPECT_LE(Green(c), 48);
                EXPECT_LE(Blue(c), 48);
            } else {
                EXPECT_NEAR(Red(c), 128, 20);
                EXPECT_LE(Green(c), 20);
                EXPECT_LE(Blue(c), 20);
            }
        }
    }
}

TEST(PictureSet, AppleStaysInsideItsBox) {
    const Picture& apple = Pic(Apple);
    int coloured = 0;
    bool red = false, green = false;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            const Rgb c = apple.At(x, y);
            const bool inBox = x >= 3 && x <= 16 && y >= 5 && y <= 18;
            if (!inBox) {
                EXPECT_EQ(c, kWhite) << "at " << x << "," << y;
                continue;
            }
            coloured += c != kWhite;
            red = red || (Red(c) >= 200 && Green(c) < 80 && Blue(c) < 80);
            green = green || (Green(c) > Red(c) + 60 && Green(c) > Blue(c) + 60);
        }
    }
    EXPECT_GT(coloured, 14 * 14 / 2) << "the apple should fill most of its box";
    EXPECT_TRUE(red);
    EXPECT_TRUE(green);
}

// A figure's last row lies on the cell below and stays there after the figure has gone, so it
// must leave nothing a player would notice: every pixel of it light. The figure itself stands on
// the bottom row of its own cell, with dark shoes there.
TEST(PictureSet, FiguresStandOnTheirCellAndLeaveNoTrailBelow) {
    for (int i = kPlayerLeft; i < kPictureCount; ++i) {
        SCOPED_TRACE("picture " + std::to_string(i));
        const Picture& p = Pic(i);
        const Rgb background = FigureBackground(i);
        EXPECT_EQ(p.At(0, 0), background);
        EXPECT_EQ(p.At(p.width - 1, 0), background);

        for (int x = 0; x < p.width; ++x) {
            const Rgb c = p.At(x, 20);
            EXPECT_GE(std::min({Red(c), Green(c), Blue(c)}), 224) << "row 20, column " << x;
        }
        int darkInBottomRow = 0;
        for (int x = 0; x < p.width; ++x) {
            const Rgb c = p.At(x, 19);
            darkInBottomRow += std::max({Red(c), Green(c), Blue(c)}) < 96;
        }
        EXPECT_GE(darkInBottomRow, 3) << "the shoes stand on the cell's bottom row";
    }
}

TEST(PictureSet, PlayerIsWarmAndEnemyIsBlue) {
    for (int i = kPlayerLeft; i < kPictureCount; ++i) {
        SCOPED_TRACE("picture " + std::to_string(i));
        const bool enemy = i >= kEnemyLeft;
        const Picture& p = Pic(i);
        int figurePixels = 0;
        for (Rgb c : p.pixels) {
            if (c == FigureBackground(i)) {
                continue;
            }
            ++figurePixels;
            if (enemy) {
                EXPECT_GE(Blue(c), Red(c));
                EXPECT_GE(Blue(c), Green(c));
            } else {
                EXPECT_GE(Red(c), Blue(c));
            }
        }
        EXPECT_GT(figurePixels, 60) << "a whole little figure, not a few dots";
    }
}

// Mirror images are checked pixel by pixel against the source, not via Picture::Mirrored.
TEST(PictureSet, RightFacingPosesMirrorTheLeftFacingOnes) {
    const std::pair<int, int> pairs[] = {{7, 5}, {8, 6}, {13, 11}, {14, 12}};
    for (const auto& [mirror, source] : pairs) {
        SCOPED_TRACE("picture " + std::to_string(mirror));
        const Picture& m = Pic(mirror);
        const Picture& s = Pic(source);
        ASSERT_EQ(m.width, s.width);
        for (int y = 0; y < s.height; ++y) {
            for (int x = 0; x < s.width; ++x) {
                ASSERT_EQ(m.At(x, y), s.At(s.width - 1 - x, y)) << "at " << x << "," << y;
            }
        }
    }
}

TEST(PictureSet, MirroredClimbDropsAnEmptyColumn) {
    const std::pair<int, int> pairs[] = {{10, 9}, {16, 15}};
    for (const auto& [mirror, source] : pairs) {
        SCOPED_TRACE("picture " + std::to_string(mirror));
        const Picture& m = Pic(mirror);
        const Picture& s = Pic(source);
        ASSERT_EQ(m.width, 19);
        // Column 0 of the climbing pose is the one dropped, so it must hold no figure.
        for (int y = 0; y < s.height; ++y) {
            EXPECT_EQ(s.At(0, y), FigureBackground(source)) << "row " << y;
        }
        for (int y = 0; y < s.height; ++y) {
            for (int x = 0; x < m.width; ++x) {
                ASSERT_EQ(m.At(x, y), s.At(19 - x, y)) << "at " << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace grb
