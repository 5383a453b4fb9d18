// Drawing tiles and sprites onto the persistent board surface, with clipping and dirty rects.
#include "Surface.h"

#include <algorithm>
#include <cstring>

namespace grb {

Picture Picture::Mirrored() const {
    Picture out;
    out.width = width;
    out.height = height;
    out.pixels.resize(pixels.size());
    for (int y = 0; y < height; ++y) {
        const Rgb* src = pixels.data() + std::size_t(y) * width;
        Rgb* dst = out.pixels.data() + std::size_t(y) * width;
        std::reverse_copy(src, src + width, dst);
    }
    return out;
}

template <typename Combine>
void Surface::Blit(const Picture& picture, int x, int y, Combine combine) {
    // Clip the picture's rectangle to the surface; everything outside is dropped.
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    const int right = std::min(x + picture.width, image_.width);
    const int bottom = std::min(y + picture.height, image_.height);
    if (left >= right || top >= bottom) {
        return;
    }
    const int columns = right - left;
    for (int row = top; row < bottom; ++row) {
        const Rgb* src = picture.pixels.data() + std::size_t(row - y) * picture.width + (left - x);
        Rgb* dst = image_.pixels.data() + std::size_t(row) * image_.width + left;
        combine(src, dst, columns);
    }
    ForgetCells(left, top, right, bottom);
    AddDirty({left, top, columns, bottom - top});
}

// The pixels of every cell the rectangle touches are no longer known to show a tile.
void Surface::ForgetCells(int left, int top, int right, int bottom) {
    for (int column = left / kCellSize; column <= (right - 1) / kCellSize; ++column) {
        for (int row = top / kCellSize; row <= (bottom - 1) / kCellSize; ++row) {
            cellTiles_[column * kRows + row] = kUnknownTile;
        }
    }
}

// Keeps the list short for viewers that look rarely (or never, as the headless runner): past
// a few dozen rectangles they merge into the one rectangle that holds them all.
void Surface::AddDirty(const DirtyRect& rect) {
    constexpr std::size_t kMostRects = 64;
    if (dirty_.size() < kMostRects) {
        dirty_.push_back(rect);
        return;
    }
    int left = rect.x;
    int top = rect.y;
    int right = rect.x + rect.width;
    int bottom = rect.y + rect.height;
    for (const DirtyRect& other : dirty_) {
        left = std::min(left, other.x);
        top = std::min(top, other.y);
        right = std::max(right, other.x + other.width);
        bottom = std::max(bottom, other.y + other.height);
    }
    dirty_.assign(1, DirtyRect{left, top, right - left, bottom - top});
}

void Surface::DrawTile(const Picture& picture, int x, int y) {
    Blit(picture, x, y, [](const Rgb* src, Rgb* dst, int count) {
        if (count == kCellSize) {
            // A whole tile row: a copy of fixed size, which the compiler does in a few moves.
            std::memcpy(dst, src, kCellSize * sizeof(Rgb));
        } else {
            std::copy(src, src + count, dst);
        }
    });
}

void Surface::DrawCellTile(int tag, const Picture& picture, int x, int y) {
    const bool wholeCell = IsOnGrid(x, y) && picture.width == kCellSize &&
                           picture.height == kCellSize && tag >= 0 && tag <= INT8_MAX;
    if (!wholeCell) {
        DrawTile(picture, x, y);
        return;
    }
    std::int8_t& shown = cellTiles_[(x / kCellSize) * kRows + y / kCellSize];
    if (shown == tag) {
        return;
    }
    DrawTile(picture, x, y);
    shown = static_cast<std::int8_t>(tag);
}

void Surface::DrawSprite(const Picture& picture, int x, int y) {
    Blit(picture, x, y, [](const Rgb* src, Rgb* dst, int count) {
        if (count == kCellSize) {
            // A whole figure row, of fixed size: done in a few vector operations.
            std::array<Rgb, kCellSize> row;
            std::memcpy(row.data(), dst, sizeof row);
            for (int i = 0; i < kCellSize; ++i) {
                row[i] &= src[i];
            }
            std::memcpy(dst, row.data(), sizeof row);
            return;
        }
        for (int i = 0; i < count; ++i) {
            dst[i] &= src[i];
        }
    });
}

void Surface::Clear(Rgb colour) {
    std::fill(image_.pixels.begin(), image_.pixels.end(), colour);
    cellTiles_.fill(kUnknownTile);
    dirty_.assign(1, DirtyRect{0, 0, image_.width, image_.height});
}

std::vector<DirtyRect> Surface::TakeDirtyRects() {
    std::vector<DirtyRect> taken;
    taken.swap(dirty_);
    return taken;
}

}  // namespace grb
