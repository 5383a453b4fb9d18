// Picture1 on screen: shows the board surface at a whole factor and repaints only what was
// drawn on it.
#include "BoardView.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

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
        update(QRect(rect.topLeft() * scale_, rect.size() * scale_));
    }
}

void BoardView::SetScale(int factor) {
    factor = std::max(1, factor);
    if (factor == scale_) {
        return;
    }
    scale_ = factor;
    setFixedSize(image_.size() * scale_);
    update();
}

void BoardView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Whole blocks: no smoothing between the board's pixels.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.scale(scale_, scale_);
    for (const QRect& rect : event->region()) {
        // The board's pixels the rectangle touches, drawn whole.
        const QRect source(QPoint(rect.left() / scale_, rect.top() / scale_),
                           QPoint(rect.right() / scale_, rect.bottom() / scale_));
        painter.drawImage(source.topLeft(), image_, source);
    }
}

}  // namespace grb
