// Picture1 on screen: shows the board surface and repaints only what was drawn on it.
#pragma once

#include <QImage>
#include <QWidget>
#include <vector>

#include "Surface.h"

namespace grb {

class BoardView : public QWidget {
    Q_OBJECT
public:
    BoardView(const Surface& surface, QWidget* parent);

    // Copies the changed rectangles from the surface and schedules their repaint.
    void Refresh(const std::vector<DirtyRect>& rects);
    const QImage& image() const { return image_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void CopyFromSurface(QRect rect);

    const Surface& surface_;
    QImage image_;
};

}  // namespace grb
