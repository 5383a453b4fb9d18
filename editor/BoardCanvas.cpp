// The board on screen at a whole-number zoom: shows the level and paints it with the mouse, or
// shows a game being played on it.
#include "BoardCanvas.h"

#include <QAction>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>

#include "BoardPicture.h"
#include "EditorTexts.h"

namespace grb {

namespace {

// The free space kept on each side of the board. The fit zoom subtracts it before it divides, and
// the minimum and preferred sizes add it; at 1x the widget asks for the board plus 16 pixels each
// way.
constexpr int kMargin = 8;
// How long Highlight's mark stays before the single-shot timer clears it.
constexpr int kHighlightMs = 1500;
// A wheel's notch, in eighths of a degree.
constexpr int kWheelStep = 120;

}  // namespace

BoardCanvas::BoardCanvas(LevelModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setMouseTracking(true);
    // paintEvent fills the whole exposed rect itself with the Mid colour, so Qt need not clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The board takes the keys, so that the palette's number keys reach it and not a field.
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The 1x picture is made here and again on each model change. Setting zoomedAt_ to 0, a value
    // the zoom in effect never has since it is at least 1, makes ZoomedLevel scale it anew on the
    // next paint.
    level_ = LevelImage(model_.grid());
    connect(&model_, &LevelModel::changed, this, [this] {
        level_ = LevelImage(model_.grid());
        zoomedAt_ = 0;
        update();
    });
    // Single-shot, so a new Highlight restarts the one countdown, and the mark goes 1.5 seconds
    // after the last call.
    highlightTimer_.setSingleShot(true);
    connect(&highlightTimer_, &QTimer::timeout, this, [this] {
        highlight_.reset();
        update();
    });

    zoomIn_ = new QAction(tr("&Увеличить"), this);
    zoomIn_->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    connect(zoomIn_, &QAction::triggered, this, [this] { ZoomIn(); });
    zoomOut_ = new QAction(tr("У&меньшить"), this);
    zoomOut_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    connect(zoomOut_, &QAction::triggered, this, [this] { ZoomOut(); });
    zoomGroup_ = new QActionGroup(this);
    zoomGroup_->setExclusive(true);
    // Actions are added in order of choice from kFitZoom (0) to kLargestZoom (4), so an action's
    // index in the group equals its choice; zoomAction depends on this order.
    for (int choice = kFitZoom; choice <= kLargestZoom; ++choice) {
        QAction* action = zoomGroup_->addAction(
            choice == kFitZoom ? tr("По &размеру окна") : tr("Масштаб &%1×").arg(choice));
        action->setCheckable(true);
        action->setData(choice);
        if (choice == kFitZoom) {
            action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
            action->setToolTip(tr("Наибольший масштаб, при котором поле видно целиком (Ctrl+0)"));
        }
        connect(action, &QAction::triggered, this, [this, choice] { SetZoom(choice); });
    }
    zoomAction(zoomChoice_)->setChecked(true);
}

QAction* BoardCanvas::zoomAction(int choice) const {
    const QList<QAction*> actions = zoomGroup_->actions();
    // Because the index equals the choice, the clamp maps a choice out of range to the nearest
    // end; for example, 7 gives the 4x action.
    return actions.value(std::clamp(choice, kFitZoom, kLargestZoom));
}

void BoardCanvas::SetZoom(int choice, std::optional<QPoint> at) {
    choice = std::clamp(choice, kFitZoom, kLargestZoom);
    // The action is checked even when the choice is unchanged, so the menu stays in step with the
    // zoom chosen.
    zoomAction(choice)->setChecked(true);
    if (choice == zoomChoice_) {
        return;
    }
    // The spot of the board to keep in view, in pixels at 1x, and where it shows from the top
    // left corner of what shows of the canvas.
    const QRect shown = visibleRegion().boundingRect();
    const QPoint point = at.value_or(shown.center());
    // This is the spot in 1x pixels, worked out while the old zoom is still in effect. For
    // example, point (300, 200) with the board's top left at (40, 20) at zoom 2 gives spot (130,
    // 90).
    const QPointF spot = QPointF(point - BoardRect().topLeft()) / zoom();
    const QPoint offset = point - shown.topLeft();
    // Set only after spot and offset are taken, since zoom() and BoardRect() above must still give
    // the old zoom.
    zoomChoice_ = choice;
    // A scroll area around the board makes it at least this large, and scrolls it. It is told
    // at once, so that the spot can be put back in view.
    updateGeometry();
    update();
    // When nothing of the canvas shows, there is no spot to keep, and the scroll bars are left
    // alone.
    if (QScrollArea* area = ScrollArea(); area != nullptr && !shown.isEmpty()) {
        // The layout request is sent, not posted, so the area handles it before BoardRect and the
        // scroll bars' ranges are read below.
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(area, &request);
        // The spot at the new zoom. For example, spot (130, 90) at zoom 3 with the board at (8, 8)
        // lands at (398, 278); with offset (100, 60), the bars are set to 298 and 218.
        const QPointF now = QPointF(BoardRect().topLeft()) + spot * zoom();
        // setValue keeps the value within the bar's range, so near an edge the spot may not come
        // back exactly to where it showed.
        area->horizontalScrollBar()->setValue(qRound(now.x()) - offset.x());
        area->verticalScrollBar()->setValue(qRound(now.y()) - offset.y());
    }
    // Recorded here so that resizeEvent emits zoomChanged only when the zoom in effect really
    // differs.
    shownZoom_ = zoom();
    emit zoomChanged();
}

void BoardCanvas::ZoomIn(std::optional<QPoint> at) {
    // Steps from the zoom in effect, not the choice. From fit showing 2x this chooses 3x; from fit
    // already showing 4x it chooses a fixed 4x.
    SetZoom(std::min(zoom() + 1, kLargestZoom), at);
}

void BoardCanvas::ZoomOut(std::optional<QPoint> at) {
    // The floor is 1, not kFitZoom, so zooming out never returns to fit.
    SetZoom(std::max(zoom() - 1, 1), at);
}

QScrollArea* BoardCanvas::ScrollArea() const {
    // Walks up through every ancestor: inside a QScrollArea the canvas's parent is the area's
    // viewport, so the area is further up.
    for (QWidget* up = parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(up)) {
            return area;
        }
    }
    return nullptr;
}

void BoardCanvas::SetGridVisible(bool visible) {
    gridVisible_ = visible;
    update();
}

int BoardCanvas::zoom() const {
    if (zoomChoice_ != kFitZoom) {
        return zoomChoice_;
    }
    // A widget too small for the whole board at 1x gives 0 here, which the clamp lifts to 1; the
    // board then overflows and a scroll area, if any, scrolls it.
    const int across = (width() - 2 * kMargin) / kBoardWidth;
    const int down = (height() - 2 * kMargin) / kBoardHeight;
    return std::clamp(std::min(across, down), 1, kLargestZoom);
}

QRect BoardCanvas::BoardRect() const {
    const int z = zoom();
    const QSize size(kBoardWidth * z, kBoardHeight * z);
    // The board is centred. The max with 0 pins it to the top left when the widget is smaller than
    // the board, so its left and top are not cut off.
    return QRect(QPoint(std::max(0, (width() - size.width()) / 2),
                        std::max(0, (height() - size.height()) / 2)),
                 size);
}

std::optional<QPoint> BoardCanvas::CellAt(QPoint point) const {
    const QRect board = BoardRect();
    // The containment test comes first, so negative offsets never reach the division, which
    // truncates toward zero and would put -1 in column 0.
    if (!board.contains(point)) {
        return std::nullopt;
    }
    const int cell = kCellSize * zoom();
    return QPoint((point.x() - board.left()) / cell, (point.y() - board.top()) / cell);
}

QSize BoardCanvas::sizeHint() const {
    // Asks for room for the board at 2x.
    return QSize(2 * kBoardWidth + 2 * kMargin, 2 * kBoardHeight + 2 * kMargin);
}

// The whole board at the zoom chosen; fitting the window, at least at 1x.
QSize BoardCanvas::minimumSizeHint() const {
    const int z = zoomChoice_ == kFitZoom ? 1 : zoomChoice_;
    return QSize(kBoardWidth * z + 2 * kMargin, kBoardHeight * z + 2 * kMargin);
}

const QImage& BoardCanvas::ZoomedLevel() {
    const int z = zoom();
    // While the zoom stays the same the scaled copy is reused, so the repaints during a drag do
    // not scale it again.
    if (zoomedAt_ != z) {
        // FastTransformation copies pixels without blending, so each 1x pixel becomes a z × z
        // block.
        zoomed_ = level_.scaled(level_.size() * z, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        zoomedAt_ = z;
    }
    return zoomed_;
}

void BoardCanvas::ShowPlay(const QImage& image) {
    play_ = image;
    update();
}

void BoardCanvas::CentreOn(int column, int row) {
    QScrollArea* area = ScrollArea();
    // Without a scroll area there is nothing to scroll.
    if (area == nullptr) {
        return;
    }
    const QRect board = BoardRect();
    const int cell = kCellSize * zoom();
    // Margins of half the viewport centre the cell where the scroll range allows; near the board's
    // edge it stops at the end of the range.
    area->ensureVisible(board.left() + column * cell + cell / 2,
                        board.top() + row * cell + cell / 2, area->viewport()->width() / 2,
                        area->viewport()->height() / 2);
}

void BoardCanvas::Highlight(int column, int row) {
    highlight_ = QPoint(column, row);
    highlightTimer_.start(kHighlightMs);
    update();
}

void BoardCanvas::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // The board covers only part of the widget, and WA_OpaquePaintEvent leaves the background
    // unpainted, so the exposed rect is filled first.
    painter.fillRect(event->rect(), palette().color(QPalette::Mid));
    const QRect board = BoardRect();
    const int cell = kCellSize * zoom();
    // Whole pixels, no smoothing: each picture pixel becomes a square of zoom x zoom. The grid
    // and the marks are drawn over it at that size, one screen pixel thin.
    if (showingPlay()) {
        // Unlike the level, the play picture is scaled on every paint, and no grid, drag or marks
        // are drawn over it.
        painter.drawImage(board.topLeft(), play_.scaled(board.size(), Qt::IgnoreAspectRatio,
                                                        Qt::FastTransformation));
        return;
    }
    painter.drawImage(board.topLeft(), ZoomedLevel());
    if (gridVisible_) {
        painter.setPen(QColor(0, 0, 0, 36));
        // Lines are drawn only between cells, from 1 to kColumns − 1; the board's own edges get
        // none.
        for (int column = 1; column < kColumns; ++column) {
            const int x = board.left() + column * cell;
            // QRect::bottom() is top + height − 1, so each line ends on the board's last pixel
            // row.
            painter.drawLine(x, board.top(), x, board.bottom());
        }
        for (int row = 1; row < kRows; ++row) {
            const int y = board.top() + row * cell;
            painter.drawLine(board.left(), y, board.right(), y);
        }
    }
    const auto cellRect = [&](QPoint at) {
        return QRect(board.left() + at.x() * cell, board.top() + at.y() * cell, cell, cell);
    };
    // The preview of a rectangle drag: red for the right button, which empties, and blue for the
    // left.
    if (button_ != Qt::NoButton && rectangleDrag_) {
        const QRect span = cellRect(anchor_).united(cellRect(lastCell_));
        painter.setPen(QPen(button_ == Qt::RightButton ? Qt::red : Qt::blue, 2, Qt::DashLine));
        // Inset by 1 so that the 2-pixel pen stays inside the cells spanned.
        painter.drawRect(span.adjusted(1, 1, -1, -1));
    }
    if (!selection_.empty()) {
        // The selection, and where a drag would move it.
        CellRect shown = selection_;
        // During a move the outline is drawn shifted by the drag so far; the model changes only on
        // release.
        if (movingSelection_) {
            const QPoint by = lastCell_ - anchor_;
            shown = {selection_.left + by.x(), selection_.top + by.y(), selection_.right + by.x(),
                     selection_.bottom + by.y()};
        }
        const QRect area = CellsRect(shown).adjusted(1, 1, -1, -1);
        // A solid white line under a green dashed one keeps the outline visible over both dark and
        // light tiles.
        painter.setPen(QPen(Qt::white, 2));
        painter.drawRect(area);
        painter.setPen(QPen(QColor(0, 120, 0), 2, Qt::DashLine));
        painter.drawRect(area);
    }
    if (highlight_) {
        painter.setPen(QPen(QColor(230, 0, 0), 3));
        // Outset by 2 so that the 3-pixel mark surrounds the cell instead of covering its picture.
        painter.drawRect(cellRect(*highlight_).adjusted(-2, -2, 2, 2));
    }
}

void BoardCanvas::SetGesture(Gesture gesture) {
    gesture_ = gesture;
    if (gesture != Gesture::Select) {
        // Leaving Select drops the selection, which emits selectionChanged when there was one.
        SetSelection({});
    }
    setCursor(gesture == Gesture::Paint    ? Qt::ArrowCursor
              : gesture == Gesture::Select ? Qt::CrossCursor
                                           : Qt::PointingHandCursor);
}

void BoardCanvas::SetSelection(const CellRect& rect) {
    // An equal rect causes no repaint and no signal.
    if (rect == selection_) {
        return;
    }
    selection_ = rect;
    update();
    emit selectionChanged();
}

QRect BoardCanvas::CellsRect(const CellRect& cells) const {
    const QRect board = BoardRect();
    const int cell = kCellSize * zoom();
    return QRect(board.left() + cells.left * cell, board.top() + cells.top * cell,
                 cells.columns() * cell, cells.rows() * cell);
}

void BoardCanvas::PaintOne(QPoint cell) {
    // The right button empties the cell, whatever the tool.
    if (button_ == Qt::RightButton) {
        model_.Clear(cell.x(), cell.y());
    } else {
        model_.Paint(cell.x(), cell.y(), tool_);
    }
}

// Every cell on the straight way between two cells, so that a quick drag leaves no gaps.
void BoardCanvas::PaintAlong(QPoint from, QPoint to) {
    // The count of steps is the larger of the two distances. For example, from (2, 3) to (7, 5)
    // there are 5 steps, and integer division gives cells (3, 3), (4, 3), (5, 4), (6, 4), (7, 5).
    // The start cell is skipped because it is already painted. With equal cells the count is 0,
    // the loop does not run, and nothing is divided by zero.
    const int steps = std::max(std::abs(to.x() - from.x()), std::abs(to.y() - from.y()));
    for (int i = 1; i <= steps; ++i) {
        const QPoint cell(from.x() + (to.x() - from.x()) * i / steps,
                          from.y() + (to.y() - from.y()) * i / steps);
        PaintOne(cell);
    }
}

void BoardCanvas::mousePressEvent(QMouseEvent* event) {
    const std::optional<QPoint> cell = CellAt(event->position().toPoint());
    const Qt::MouseButton button = event->button();
    if (showingPlay() || !cell || button_ != Qt::NoButton ||
        (button != Qt::LeftButton && button != Qt::RightButton)) {
        return;
    }
    if (gesture_ == Gesture::Flood) {
        // Flood fill acts once, on the press. button_ stays NoButton, so the move and release
        // handlers do nothing for it.
        model_.FloodFill(cell->x(), cell->y(), button == Qt::RightButton ? Tool::Empty : tool_);
        return;
    }
    if (gesture_ == Gesture::Select && button == Qt::RightButton) {
        SetSelection({});
        return;
    }
    button_ = button;
    lastCell_ = anchor_ = *cell;
    if (gesture_ == Gesture::Select) {
        // A press inside the selection starts moving it; anywhere else starts a new one-cell
        // selection.
        movingSelection_ = selection_.contains(cell->x(), cell->y());
        if (!movingSelection_) {
            SetSelection(RectBetween(cell->x(), cell->y(), cell->x(), cell->y()));
        }
        return;
    }
    // Shift is read only at the press; releasing it mid-drag does not change the drag.
    rectangleDrag_ = rectangleMode_ || event->modifiers().testFlag(Qt::ShiftModifier);
    if (rectangleDrag_) {
        // Repaints to show the one-cell preview; the model is untouched until release.
        update();
        return;
    }
    // Opens a stroke in the model named for the tool, or for erasing with the right button; the
    // release calls EndStroke, and the moves in between paint through PaintOne.
    model_.BeginStroke(StrokeText(button == Qt::RightButton ? Tool::Empty : tool_));
    PaintOne(*cell);
}

void BoardCanvas::mouseMoveEvent(QMouseEvent* event) {
    const std::optional<QPoint> cell = CellAt(event->position().toPoint());
    hovered_ = cell;
    const auto hovered =
        qScopeGuard([&] { emit cellHovered(cell ? cell->x() : -1, cell ? cell->y() : -1); });
    if (button_ == Qt::NoButton) {
        return;
    }
    // Past the edge the stroke follows the nearest cell.
    const QRect board = BoardRect();
    const int size = kCellSize * zoom();
    // The clamp comes after the division, so a point left of or above the board maps to column or
    // row 0.
    const QPoint at(
        std::clamp((event->position().toPoint().x() - board.left()) / size, 0, kColumns - 1),
        std::clamp((event->position().toPoint().y() - board.top()) / size, 0, kRows - 1));
    // Only entering a new cell does anything.
    if (at == lastCell_) {
        return;
    }
    if (gesture_ == Gesture::Select) {
        lastCell_ = at;
        // While moving, the selection itself stays put; only lastCell_ follows the pointer, and
        // paintEvent draws the shifted outline from it.
        if (!movingSelection_) {
            SetSelection(RectBetween(anchor_.x(), anchor_.y(), at.x(), at.y()));
        }
        update();
        return;
    }
    if (!rectangleDrag_) {
        // Starting from lastCell_ skips the cell painted by the previous event.
        PaintAlong(lastCell_, at);
    }
    // In a rectangle drag only this corner changes, for the preview.
    lastCell_ = at;
    update();
}

void BoardCanvas::mouseReleaseEvent(QMouseEvent* event) {
    // A release of any other button is ignored, so releasing the right button during a left drag
    // does not end it.
    if (event->button() != button_) {
        return;
    }
    const Qt::MouseButton button = button_;
    button_ = Qt::NoButton;
    if (gesture_ == Gesture::Select) {
        if (movingSelection_) {
            movingSelection_ = false;
            const QPoint by = lastCell_ - anchor_;
            // A drag that ends where it began moves nothing.
            if (!by.isNull()) {
                model_.MoveRegion(selection_, selection_.left + by.x(), selection_.top + by.y());
                // What stays on the board stays selected.
                SetSelection(RectBetween(selection_.left + by.x(), selection_.top + by.y(),
                                         selection_.right + by.x(), selection_.bottom + by.y()));
            }
        }
        update();
        return;
    }
    if (!rectangleDrag_) {
        model_.EndStroke();
        return;
    }
    if (button == Qt::RightButton) {
        // With nullopt, Fill empties the rectangle.
        model_.Fill(anchor_.x(), anchor_.y(), lastCell_.x(), lastCell_.y(), std::nullopt);
    } else if (tool_ == Tool::Player) {
        // With the player tool a rectangle only moves the player, to the release cell.
        model_.Paint(lastCell_.x(), lastCell_.y(), tool_);
    } else {
        model_.Fill(anchor_.x(), anchor_.y(), lastCell_.x(), lastCell_.y(), tool_);
    }
    update();
}

void BoardCanvas::leaveEvent(QEvent*) {
    // hovered_ is cleared so hoveredCell() reports no cell while the pointer is outside the
    // widget.
    hovered_.reset();
    emit cellHovered(-1, -1);
}

void BoardCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    emit cellHovered(-1, -1);  // the board may have moved under the pointer
    // With the fit choice a resize can change the zoom in effect.
    if (zoom() != shownZoom_) {
        shownZoom_ = zoom();
        emit zoomChanged();
    }
}

// Ctrl and the wheel zoom, a step a notch; the wheel alone is left to the scroll bars.
void BoardCanvas::wheelEvent(QWheelEvent* event) {
    if (!event->modifiers().testFlag(Qt::ControlModifier)) {
        // An ignored wheel event goes on to the parent, so a scroll area scrolls.
        event->ignore();
        return;
    }
    event->accept();
    const int delta = event->angleDelta().y();
    // A change of direction drops what was gathered the other way.
    if ((delta > 0) != (wheelSteps_ > 0)) {
        wheelSteps_ = 0;  // turned the other way
    }
    wheelSteps_ += delta;
    // For example, a device sending 40 per event zooms in on every third event, while a single
    // delta of 240 zooms in twice at once.
    while (wheelSteps_ >= kWheelStep) {
        wheelSteps_ -= kWheelStep;
        // Each step keeps the board spot under the pointer in place.
        ZoomIn(event->position().toPoint());
    }
    while (wheelSteps_ <= -kWheelStep) {
        wheelSteps_ += kWheelStep;
        ZoomOut(event->position().toPoint());
    }
}

}  // namespace grb
