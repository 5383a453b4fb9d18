// The board as the game draws it, in a Qt image: a level at its start, or the board surface of a
// game in play. The editor marks hidden ladders, which the game draws as empty cells.
#include "BoardPicture.h"

#include <QPainter>

#include "LevelCheck.h"
#include "PictureSet.h"

namespace grb {

QImage SurfaceImage(const Picture& surface) {
    QImage image(surface.width, surface.height, QImage::Format_RGB32);
    for (int y = 0; y < surface.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < surface.width; ++x) {
            line[x] = 0xFF000000u | surface.At(x, y);
        }
    }
    return image;
}

QImage LevelImage(const LevelGrid& grid, bool markHidden) {
    Surface surface;
    const PictureSet& pictures = Pictures();
    for (int column = 0; column < kColumns; ++column) {
        for (int row = 0; row < kRows; ++row) {
            const int code = grid.cells[column][row];
            surface.DrawTile(pictures[static_cast<std::size_t>(code)], column * kCellSize,
                             row * kCellSize);
        }
    }
    if (HasPlayer(grid)) {
        surface.DrawSprite(pictures[kPlayerStart], grid.playerX, grid.playerY);
    }
    for (const auto& [x, y] : grid.enemies) {
        surface.DrawSprite(pictures[kEnemyStart], x, y);
    }
    QImage image = SurfaceImage(surface.Image());
    if (markHidden) {
        // A ladder in pale green: where the way out appears once the apples are taken.
        QImage ladder = GamePicture(Ladder);
        for (int y = 0; y < ladder.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(ladder.scanLine(y));
            for (int x = 0; x < ladder.width(); ++x) {
                line[x] = qGray(line[x]) < 128 ? qRgb(80, 170, 80) : qRgb(255, 255, 255);
            }
        }
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        for (int column = 0; column < kColumns; ++column) {
            for (int row = 0; row < kRows; ++row) {
                if (grid.cells[column][row] == HiddenLadder) {
                    painter.drawImage(column * kCellSize, row * kCellSize, ladder);
                }
            }
        }
    }
    return image;
}

QImage GamePicture(int index) {
    return SurfaceImage(Pictures()[static_cast<std::size_t>(index)]);
}

}  // namespace grb
