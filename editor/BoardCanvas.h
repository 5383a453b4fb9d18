// The board on screen at a whole-number zoom: shows the level and paints it with the mouse, or
// shows a game being played on it.
#pragma once

#include <QActionGroup>
#include <QImage>
#include <QPoint>
#include <QTimer>
#include <QWidget>
#include <optional>

#include "LevelFragment.h"
#include "LevelModel.h"

class QScrollArea;

namespace grb {

class BoardCanvas : public QWidget {
    Q_OBJECT
public:
    BoardCanvas(LevelModel& model, QWidget* parent = nullptr);

    Tool tool() const { return tool_; }
    void SetTool(Tool tool) { tool_ = tool; }
    // Rectangles: a drag fills the rectangle it spans instead of painting its way. The mode stays
    // on until it is switched off; a drag with Shift held fills a rectangle whatever the mode.
    bool rectangleMode() const { return rectangleMode_; }
    void SetRectangleMode(bool on) { rectangleMode_ = on; }
    bool gridVisible() const { return gridVisible_; }
    void SetGridVisible(bool visible);

    // What a drag does instead of painting. Selecting: a drag marks a rectangle of cells, and a
    // drag that starts inside it moves what it holds; the right button lets it go. Flood fill:
    // a click gives the tool's kind of cell to the cell and every cell of its kind joined to it
    // side by side (the right button empties them).
    enum class Gesture { Paint, Select, Flood };
    Gesture gesture() const { return gesture_; }
    void SetGesture(Gesture gesture);
    // The rectangle selected, empty when none.
    const CellRect& selection() const { return selection_; }
    void SetSelection(const CellRect& rect);
    // The cell under the pointer, if it is over the board.
    std::optional<QPoint> hoveredCell() const { return hovered_; }

    // The zoom the board is drawn at, 1 to kLargestZoom: the one chosen, or when it fits the
    // window the largest that shows the whole board in the widget.
    int zoom() const;
    // The zoom chosen: 1 to kLargestZoom, or kFitZoom to follow the window.
    int zoomChoice() const { return zoomChoice_; }
    // In a scroll area the spot of the board at `at` (the middle of what shows when not given)
    // stays where it shows.
    void SetZoom(int choice, std::optional<QPoint> at = std::nullopt);
    // One step from the zoom in effect, as far as 1 and kLargestZoom.
    void ZoomIn(std::optional<QPoint> at = std::nullopt);
    void ZoomOut(std::optional<QPoint> at = std::nullopt);
    // The menu's commands: larger and smaller (Ctrl++ or Ctrl+=, Ctrl+-), and one checkable
    // action for each choice (By size of the window: Ctrl+0).
    QAction* zoomInAction() const { return zoomIn_; }
    QAction* zoomOutAction() const { return zoomOut_; }
    QAction* zoomAction(int choice) const;
    static constexpr int kFitZoom = 0;
    static constexpr int kLargestZoom = 4;

    // The board's rectangle in the widget, and the cell under a point of it (nullopt outside).
    QRect BoardRect() const;
    std::optional<QPoint> CellAt(QPoint point) const;

    // Shows a picture of a game in play instead of the level, and takes no painting meanwhile;
    // a null image goes back to the level.
    void ShowPlay(const QImage& image);
    bool showingPlay() const { return !play_.isNull(); }

    // Marks a cell for a moment, as the checks panel points at it.
    void Highlight(int column, int row);
    // In a scroll area, scrolls so that the cell shows, in the middle where the board allows.
    void CentreOn(int column, int row);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The cell under the pointer, or (-1, -1) when it is off the board.
    void cellHovered(int column, int row);
    // The zoom chosen or the zoom in effect changed.
    void zoomChanged();
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void PaintAlong(QPoint from, QPoint to);
    // The rectangle in widget pixels of a rectangle of cells.
    QRect CellsRect(const CellRect& cells) const;
    void PaintOne(QPoint cell);
    // The level's picture at the zoom in effect, made again when either changes.
    const QImage& ZoomedLevel();
    // The scroll area the canvas is in, if any.
    QScrollArea* ScrollArea() const;

    LevelModel& model_;
    QImage level_;   // the level drawn at 1x, redrawn when it changes
    QImage zoomed_;  // level_ at zoomedAt_, each pixel a square of zoomedAt_ x zoomedAt_
    int zoomedAt_ = 0;
    QImage play_;
    Tool tool_ = Tool::Brick;
    bool rectangleMode_ = false;
    bool rectangleDrag_ = false;  // the drag under way fills a rectangle
    bool gridVisible_ = true;
    int zoomChoice_ = kFitZoom;
    int shownZoom_ = 1;   // the zoom last told by zoomChanged
    int wheelSteps_ = 0;  // eighths of a degree of the wheel not yet turned into a step
    QAction* zoomIn_ = nullptr;
    QAction* zoomOut_ = nullptr;
    QActionGroup* zoomGroup_ = nullptr;
    Qt::MouseButton button_ = Qt::NoButton;  // the button of the stroke under way
    QPoint lastCell_;
    QPoint anchor_;  // where a rectangle began
    Gesture gesture_ = Gesture::Paint;
    CellRect selection_;
    bool movingSelection_ = false;  // the drag under way moves the selection
    std::optional<QPoint> hovered_;
    std::optional<QPoint> highlight_;
    QTimer highlightTimer_;
};

}  // namespace grb
