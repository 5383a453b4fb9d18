// Pictures and the persistent board surface they are drawn on.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Board.h"

namespace grb {

// 24-bit colour packed as 0x00RRGGBB.
using Rgb = std::uint32_t;

constexpr Rgb MakeRgb(int r, int g, int b) {
    return (static_cast<Rgb>(r & 0xFF) << 16) | (static_cast<Rgb>(g & 0xFF) << 8) |
           static_cast<Rgb>(b & 0xFF);
}
inline constexpr Rgb kWhite = 0xFFFFFF;
inline constexpr Rgb kBlack = 0x000000;

// A rectangular image in row-major order.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;

    Picture() = default;
    Picture(int w, int h, Rgb fill) : width(w), height(h), pixels(std::size_t(w) * h, fill) {}
    Rgb At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
    void Set(int x, int y, Rgb c) { pixels[std::size_t(y) * width + x] = c; }
    Picture Mirrored() const;
};

// A rectangle of surface pixels that changed since the viewer last looked.
struct DirtyRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// Picture1: a 560 x 400 surface that keeps whatever is drawn on it.
class Surface {
public:
    Surface() : image_(kBoardWidth, kBoardHeight, kWhite) {}

    // A tile: the picture's pixels replace the surface's.
    void DrawTile(const Picture& picture, int x, int y);
    // A tile on a cell of the board, known by `tag` (its index in the picture set): when the
    // cell already shows exactly that tile, the surface is left as it is.
    void DrawCellTile(int tag, const Picture& picture, int x, int y);
    // A sprite: bitwise AND of picture and surface (the SRCAND raster operation).
    void DrawSprite(const Picture& picture, int x, int y);
    void Clear(Rgb colour = kWhite);

    Rgb At(int x, int y) const { return image_.At(x, y); }
    const Picture& Image() const { return image_; }

    // Rectangles drawn since the last call, already clipped to the surface.
    std::vector<DirtyRect> TakeDirtyRects();

private:
    template <typename Combine>
    void Blit(const Picture& picture, int x, int y, Combine combine);
    void AddDirty(const DirtyRect& rect);
    void ForgetCells(int left, int top, int right, int bottom);

    static constexpr std::int8_t kUnknownTile = -1;

    Picture image_;
    std::vector<DirtyRect> dirty_;
    // For each cell, the tag of the tile its pixels are known to show, or kUnknownTile.
    std::array<std::int8_t, kColumns* kRows> cellTiles_ = MakeUnknownCells();

    static std::array<std::int8_t, kColumns * kRows> MakeUnknownCells() {
        std::array<std::int8_t, kColumns * kRows> cells{};
        cells.fill(kUnknownTile);
        return cells;
    }
};

}  // namespace grb
