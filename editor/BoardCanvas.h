// The board on screen at a whole-number zoom: shows the level and paints it with the mouse, or
// shows a game being played on it.
#pragma once

#include <QImage>
#include <QPoint>
#include <QTimer>
#include <QWidget>
#include <optional>

#include "LevelModel.h"

namespace grb {

class BoardCanvas : public QWidget {
    Q_OBJECT
public:
    BoardCanvas(LevelModel& model, QWidget* parent = nullptr);

    Tool tool() const { return tool_; }
    void SetTool(Tool tool) { tool_ = tool; }
    // Rectangles: a drag fills the rectangle it spans instead of painting its way.
    bool rectangleMode() const { return rectangleMode_; }
    void SetRectangleMode(bool on) { rectangleMode_ = on; }
    bool gridVisible() const { return gridVisible_; }
    void SetGridVisible(bool visible);

    // 1, 2 or 3: the largest that lets the whole board fit.
    int zoom() const;
    // The board's rectangle in the widget, and the cell under a point of it (nullopt outside).
    QRect BoardRect() const;
    std::optional<QPoint> CellAt(QPoint point) const;

    // Shows a picture of a game in play instead of the level, and takes no painting meanwhile;
    // a null image goes back to the level.
    void ShowPlay(const QImage& image);
    bool showingPlay() const { return !play_.isNull(); }

    // Marks a cell for a moment, as the checks panel points at it.
    void Highlight(int column, int row);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The cell under the pointer, or (-1, -1) when it is off the board.
    void cellHovered(int column, int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PaintAlong(QPoint from, QPoint to);
    void PaintOne(QPoint cell);

    LevelModel& model_;
    QImage level_;  // the level drawn at 1x, redrawn when it changes
    QImage play_;
    Tool tool_ = Tool::Brick;
    bool rectangleMode_ = false;
    bool gridVisible_ = true;
    Qt::MouseButton button_ = Qt::NoButton;  // the button of the stroke under way
    QPoint lastCell_;
    QPoint anchor_;  // where a rectangle began
    std::optional<QPoint> highlight_;
    QTimer highlightTimer_;
};

}  // namespace grb
