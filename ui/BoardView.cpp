// Picture1 on screen: shows the board surface and repaints only what was drawn on it.
#include "BoardView.h"

#include <QPaintEvent>
#include <QPainter>

namespace grb {

BoardView::BoardView(const Surface& surface, QWidget* parent)
    : QWidget(parent), surface_(surface), image_(kBoardWidth, kBoardHeight, QImage::Format_RGB32) {
    setFixedSize(kBoardWidth, kBoardHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    CopyFromSurface(rect());
}

void BoardView::CopyFromSurface(QRect rect) {
    rect &= image_.rect();
    const Picture& source = surface_.Image();
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
        for (int x = rect.left(); x <= rect.right(); ++x) {
            line[x] = 0xFF000000u | source.At(x, y);
        }
    }
}

void BoardView::Refresh(const std::vector<DirtyRect>& rects) {
    for (const DirtyRect& dirty : rects) {
        const QRect rect(dirty.x, dirty.y, dirty.width, dirty.height);
        CopyFromSurface(rect);
        update(rect);
    }
}

void BoardView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    for (const QRect& rect : event->region()) {
        painter.drawImage(rect.topLeft(), image_, rect);
    }
}

}  // namespace grb
