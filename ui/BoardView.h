// Picture1 on screen: shows the board surface at a whole factor and repaints only what was
// drawn on it.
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
    // Each pixel of the board drawn as a block of factor × factor.
    void SetScale(int factor);
    int Scale() const { return scale_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void CopyFromSurface(QRect rect);

    const Surface& surface_;
    QImage image_;
    int scale_ = 1;
};

}  // namespace grb
