// Tests of the board surface: tile copies, AND-ed sprites, clipping and dirty rectangles.
#include <gtest/gtest.h>

#include <string>

#include "PictureSet.h"
#include "Surface.h"

namespace grb {
namespace {

const Picture& Pic(int index) {
    return Pictures()[std::size_t(index)];
}

// A picture whose every pixel is different, so a shifted or flipped copy cannot pass.
Picture Numbered(int width, int height) {
    Picture p(width, height, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            p.Set(x, y, MakeRgb(x * 7 + 1, y * 5 + 2, (x + y) * 3 + 3));
        }
    }
    return p;
}

// Whether the cell's pixels are exactly the picture's.
::testing::AssertionResult CellShows(const Surface& s, int cellX, int cellY, const Picture& p) {
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (s.At(cellX + x, cellY + y) != p.At(x, y)) {
                return ::testing::AssertionFailure() << "differs at " << x << "," << y;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

bool SameRect(const DirtyRect& a, const DirtyRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

TEST(PictureMirrored, ReversesEachRow) {
    Picture p(3, 2, 0);
    p.pixels = {1, 2, 3, 4, 5, 6};
    const Picture m = p.Mirrored();
    EXPECT_EQ(m.width, 3);
    EXPECT_EQ(m.height, 2);
    EXPECT_EQ(m.pixels, (std::vector<Rgb>{3, 2, 1, 6, 5, 4}));
    EXPECT_EQ(m.Mirrored().pixels, p.pixels);
}

TEST(Surface, StartsWhite) {
    const Surface s;
    EXPECT_EQ(s.Image().width, kBoardWidth);
    EXPECT_EQ(s.Image().height, kBoardHeight);
    EXPECT_EQ(s.Image().pixels, Picture(kBoardWidth, kBoardHeight, kWhite).pixels);
}

TEST(Surface, SpriteCombinesWithTheBoardByAnd) {
    struct Case {
        Rgb board, sprite, expected;
    };
    const Case cases[] = {
        {kWhite, kWhite, kWhite},                                  // white leaves it alone
        {MakeRgb(18, 52, 86), kWhite, MakeRgb(18, 52, 86)},        // on any colour
        {kWhite, MakeRgb(255, 248, 255), MakeRgb(255, 248, 255)},  // player background tints
        {kWhite, MakeRgb(240, 248, 255), MakeRgb(240, 248, 255)},  // enemy background tints
        {MakeRgb(0xF0, 0x0F, 0xAA), MakeRgb(0x3C, 0xFF, 0x55), MakeRgb(0x30, 0x0F, 0x00)},
        {kBlack, kWhite, kBlack},  // black stays black
    };
    for (const Case& c : cases) {
        Surface s;
        s.Clear(c.board);
        s.DrawSprite(Picture(20, 21, c.sprite), 100, 100);
        EXPECT_EQ(s.At(100, 100), c.expected);
        EXPECT_EQ(s.At(119, 120), c.expected);
        EXPECT_EQ(s.At(120, 100), c.board) << "beyond the sprite";
        EXPECT_EQ(s.At(100, 121), c.board) << "beyond the sprite";
    }
}

TEST(Surface, TileReplacesWhatWasThere) {
    Surface s;
    s.Clear(kBlack);
    const Picture tile = Numbered(20, 20);
    s.DrawTile(tile, 40, 60);
    EXPECT_TRUE(CellShows(s, 40, 60, tile));
    EXPECT_EQ(s.At(39, 60), kBlack);
    EXPECT_EQ(s.At(60, 60), kBlack);
    EXPECT_EQ(s.At(40, 80), kBlack);
}

TEST(Surface, LadderShowsThroughAFigureOnIt) {
    const Picture& ladder = Pic(Ladder);
    for (int figure : {kPlayerClimb, kEnemyClimb, kPlayerStart, kEnemyRight}) {
        SCOPED_TRACE("figure " + std::to_string(figure));
        const Picture& sprite = Pic(figure);
        Surface s;
        s.DrawTile(ladder, 60, 40);
        s.DrawSprite(sprite, 60, 40);
        int blackUnderFigure = 0;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                const bool ladderBlack = ladder.At(x, y) == kBlack;
                const Rgb expected = ladderBlack ? kBlack : sprite.At(x, y);
                ASSERT_EQ(s.At(60 + x, 40 + y), expected) << "at " << x << "," << y;
                blackUnderFigure += ladderBlack && sprite.At(x, y) != sprite.At(0, 0);
            }
        }
        EXPECT_GT(blackUnderFigure, 0) << "the figure should cover part of the ladder";
    }
}

TEST(Surface, RedrawingTheTileBringsTheAppleBack) {
    const Picture& apple = Pic(Apple);
    Surface s;
    s.DrawTile(apple, 200, 200);
    s.DrawSprite(Pic(kEnemyLeft), 200, 200);
    EXPECT_FALSE(CellShows(s, 200, 200, apple));
    s.DrawTile(apple, 200, 200);
    EXPECT_TRUE(CellShows(s, 200, 200, apple));
}

TEST(Surface, TheFigureBottomRowStaysOnTheCellBelowUntilThatTileIsDrawn) {
    // The game's figures keep their last row empty; the rule holds for any sprite, so this one
    // has something to leave behind in every pixel.
    const Picture sprite = Numbered(kCellSize, kCellSize + 1);
    const Picture& blank = Pic(Empty);
    Surface s;
    s.DrawSprite(sprite, 80, 100);
    // The figure moves on: its own cell is repainted, the row it left below is not.
    s.DrawTile(blank, 80, 100);
    EXPECT_TRUE(CellShows(s, 80, 100, blank));
    bool visible = false;
    for (int x = 0; x < 20; ++x) {
        EXPECT_EQ(s.At(80 + x, 120), sprite.At(x, 20)) << "column " << x;
        EXPECT_EQ(s.At(80 + x, 121), kWhite) << "column " << x;
        visible = visible || s.At(80 + x, 120) != sprite.At(0, 0);
    }
    EXPECT_TRUE(visible);
    s.DrawTile(blank, 80, 120);
    EXPECT_TRUE(CellShows(s, 80, 120, blank));
}

TEST(Surface, FiguresInTheLastRowAndColumnAreClipped) {
    const Picture& sprite = Pic(kEnemyStart);
    Surface s;
    s.TakeDirtyRects();
    s.DrawSprite(sprite, kLastX, kLastY);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            ASSERT_EQ(s.At(kLastX + x, kLastY + y), sprite.At(x, y)) << "at " << x << "," << y;
        }
    }
    const std::vector<DirtyRect> dirty = s.TakeDirtyRects();
    ASSERT_EQ(dirty.size(), 1u);
    EXPECT_TRUE(SameRect(dirty[0], {kLastX, kLastY, 20, 20}));

    // The 19-wide climbing picture in the last column fits without clipping sideways.
    s.DrawSprite(Pic(kPlayerClimb + 1), kLastX, 200);
    const std::vector<DirtyRect> climb = s.TakeDirtyRects();
    ASSERT_EQ(climb.size(), 1u);
    EXPECT_TRUE(SameRect(climb[0], {kLastX, 200, 19, 21}));
}

// Drawing partly or wholly off the surface must copy exactly the overlapping pixels.
TEST(Surface, DrawsClipToTheSurface) {
    struct Case {
        int x, y;
        DirtyRect visible;  // width 0: nothing on the surface
    };
    const Case cases[] = {
        {550, -5, {550, 0, 10, 15}},   {-5, 390, {0, 390, 15, 10}}, {-19, -19, {0, 0, 1, 1}},
        {545, 395, {545, 395, 15, 5}}, {-20, 100, {0, 0, 0, 0}},    {560, 100, {0, 0, 0, 0}},
        {100, 400, {0, 0, 0, 0}},      {100, -20, {0, 0, 0, 0}},    {-1000, -1000, {0, 0, 0, 0}},
        {0, 0, {0, 0, 20, 20}},
    };
    const Picture picture = Numbered(20, 20);
    for (bool sprite : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(sprite ? "sprite" : "tile") + " at " + std::to_string(c.x) +
                         "," + std::to_string(c.y));
            Surface s;
            s.TakeDirtyRects();
            if (sprite) {
                s.DrawSprite(picture, c.x, c.y);
            } else {
                s.DrawTile(picture, c.x, c.y);
            }
            for (int y = 0; y < kBoardHeight; ++y) {
                for (int x = 0; x < kBoardWidth; ++x) {
                    const int px = x - c.x;
                    const int py = y - c.y;
                    const bool covered = px >= 0 && px < 20 && py >= 0 && py < 20;
                    ASSERT_EQ(s.At(x, y), covered ? picture.At(px, py) : kWhite)
                        << "at " << x << "," << y;
                }
            }
            const std::vector<DirtyRect> dirty = s.TakeDirtyRects();
            if (c.visible.width == 0) {
                EXPECT_TRUE(dirty.empty());
            } else {
                ASSERT_EQ(dirty.size(), 1u);
                EXPECT_TRUE(SameRect(dirty[0], c.visible))
                    << dirty[0].x << "," << dirty[0].y << " " << dirty[0].width << "x"
                    << dirty[0].height;
            }
        }
    }
}

TEST(Surface, DirtyRectsAreTakenInDrawingOrderAndThenForgotten) {
    Surface s;
    s.Clear();
    s.DrawTile(Pic(Brick), 20, 40);
    s.DrawSprite(Pic(kPlayerStart), 540, 380);
    const std::vector<DirtyRect> dirty = s.TakeDirtyRects();
    ASSERT_EQ(dirty.size(), 3u);
    EXPECT_TRUE(SameRect(dirty[0], {0, 0, kBoardWidth, kBoardHeight}));
    EXPECT_TRUE(SameRect(dirty[1], {20, 40, 20, 20}));
    EXPECT_TRUE(SameRect(dirty[2], {540, 380, 20, 20}));
    EXPECT_TRUE(s.TakeDirtyRects().empty());
}

TEST(Surface, ClearPaintsEverythingOneColour) {
    Surface s;
    s.DrawTile(Pic(Brick), 0, 0);
    s.Clear(MakeRgb(1, 2, 3));
    EXPECT_EQ(s.Image().pixels, Picture(kBoardWidth, kBoardHeight, MakeRgb(1, 2, 3)).pixels);
}

}  // namespace
}  // namespace grb
