// The palette: the kinds of cell, the player's start and the enemies, each with its picture
// and a key; the rectangle mode, selection, flood fill and the grid.
#include "ToolPalette.h"

#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "BoardPicture.h"
#include "EditorTexts.h"
#include "PictureSet.h"

namespace grb {

namespace {

// Icons are drawn at twice the cell size, plus one pixel on each side for a frame.
constexpr int kIconZoom = 2;

// The tool's picture as the board shows it, twice its size, on the cell's white.
QIcon ToolIcon(Tool tool) {
    LevelGrid cell;
    QImage image;
    switch (tool) {
        case Tool::Player:
            image = GamePicture(kPlayerStart).copy(0, 0, kCellSize, kCellSize);
            break;
        case Tool::Enemy:
            image = GamePicture(kEnemyStart).copy(0, 0, kCellSize, kCellSize);
            break;
        default: {
            // For every tool but the player and the enemy, the tool's number is the kind of cell
            // it paints, drawn in cell 0,0 of an otherwise default grid.
            cell.cells[0][0] = static_cast<std::int16_t>(tool);
            // The player is placed one cell to the right so LevelImage draws it outside the
            // cropped corner.
            cell.playerX = kCellSize;  // out of the picture taken
            image = LevelImage(cell).copy(0, 0, kCellSize, kCellSize);
            break;
        }
    }
    // The two extra pixels leave a one-pixel gray border around the scaled picture.
    QPixmap pixmap(kCellSize * kIconZoom + 2, kCellSize * kIconZoom + 2);
    pixmap.fill(Qt::gray);
    QPainter painter(&pixmap);
    // drawImage scales the cell into the inner square, doubling it.
    painter.drawImage(QRect(1, 1, kCellSize * kIconZoom, kCellSize * kIconZoom), image);
    return QIcon(pixmap);
}

enum class Shape { Rectangle, Grid, Selection, Flood };

// A rectangle, a grid, a dashed frame and a drop, drawn plainly for the switches.
QIcon ShapeIcon(Shape shape) {
    QPixmap pixmap(kCellSize * kIconZoom + 2, kCellSize * kIconZoom + 2);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setPen(QPen(Qt::black, 2));
    switch (shape) {
        case Shape::Grid:
            // Lines every 10 pixels from 6, both across and down, stopping short of the border.
            for (int at = 6; at < pixmap.width(); at += 10) {
                painter.drawLine(at, 2, at, pixmap.height() - 3);
                painter.drawLine(2, at, pixmap.width() - 3, at);
            }
            break;
        case Shape::Rectangle:
            painter.setBrush(QColor(128, 0, 0));
            // The rectangle is inset from every side, a little more from top and bottom, so it
            // reads as a bar.
            painter.drawRect(6, 10, pixmap.width() - 13, pixmap.height() - 21);
            break;
        case Shape::Selection:
            painter.setPen(QPen(QColor(0, 120, 0), 2, Qt::DashLine));
            painter.drawRect(6, 8, pixmap.width() - 13, pixmap.height() - 17);
            break;
        case Shape::Flood: {
            painter.setBrush(QColor(0, 70, 160));
            painter.setRenderHint(QPainter::Antialiasing);
            const int w = pixmap.width();
            QPainterPath drop;
            // The drop starts at the top centre, curves out to the right, closes its round bottom
            // with a half-circle arc drawn clockwise, and curves back up to the tip.
            drop.moveTo(w / 2.0, 6);
            drop.cubicTo(w / 2.0 + 4, 16, w - 10, 22, w - 10, 28);
            drop.arcTo(10, 16, w - 20, w - 20, 0, -180);
            drop.cubicTo(10, 22, w / 2.0 - 4, 16, w / 2.0, 6);
            painter.drawPath(drop);
            break;
        }
    }
    return QIcon(pixmap);
}

}  // namespace

ToolPalette::ToolPalette(QWidget* parent) : QToolBar(tr("Палитра"), parent) {
    setObjectName(QStringLiteral("palette"));
    setIconSize(QSize(kCellSize * kIconZoom + 2, kCellSize * kIconZoom + 2));
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    auto* group = new QActionGroup(this);
    // Exclusive: checking one tool unchecks the others, so exactly one tool shows as chosen.
    group->setExclusive(true);
    for (int index = 0; index < kToolCount; ++index) {
        const auto tool = static_cast<Tool>(index);
        QAction* action = addAction(ToolIcon(tool), ToolText(tool));
        action->setCheckable(true);
        // Keys follow the tool's place: index 0 is key 1, index 2 is key 3; the tooltip shows the
        // same index + 1.
        action->setShortcut(QKeySequence(Qt::Key_1 + index));
        action->setToolTip(tr("%1 (клавиша %2)").arg(ToolText(tool)).arg(index + 1));
        group->addAction(action);
        // The tool is captured by value, so each action emits its own tool.
        connect(action, &QAction::triggered, this, [this, tool] { emit toolChosen(tool); });
        // tools_ is indexed by the tool's number, the same index ToolAction reads.
        tools_[static_cast<std::size_t>(index)] = action;
    }
    addSeparator();
    rectangle_ = addAction(ShapeIcon(Shape::Rectangle), tr("Прямоугольник"));
    rectangle_->setCheckable(true);
    rectangle_->setShortcut(QKeySequence(Qt::Key_R));
    // A mode: it stays on for every drag until switched off. Shift makes one drag a rectangle.
    rectangle_->setToolTip(
        tr("Прямоугольник (клавиша R): пока включён, каждое протягивание мыши заливает или "
           "стирает прямоугольник. С Shift протягивание делает это и без него"));
    select_ = addAction(ShapeIcon(Shape::Selection), tr("Выделение"));
    select_->setCheckable(true);
    select_->setShortcut(QKeySequence(Qt::Key_S));
    select_->setToolTip(
        tr("Выделение (клавиша S): протягивание выделяет прямоугольник, протягивание из него "
           "переносит выделенное, правая кнопка снимает выделение. Правка: вырезать, "
           "копировать, вставить, отразить"));
    flood_ = addAction(ShapeIcon(Shape::Flood), tr("Заливка"));
    flood_->setCheckable(true);
    flood_->setShortcut(QKeySequence(Qt::Key_F));
    flood_->setToolTip(
        tr("Заливка (клавиша F): щелчок заливает клетку и все соседние клетки того же вида "
           "выбранной клеткой; правая кнопка — пустотой"));
    // One of the two at most; a tool chosen goes back to painting.
    connect(select_, &QAction::toggled, this, [this](bool on) {
        // Turning one mode on turns the other off; turning an action off that is already off emits
        // no toggled, so the two handlers do not loop.
        if (on) {
            flood_->setChecked(false);
        }
    });
    connect(flood_, &QAction::toggled, this, [this](bool on) {
        if (on) {
            select_->setChecked(false);
        }
    });
    grid_ = addAction(ShapeIcon(Shape::Grid), tr("Сетка"));
    grid_->setCheckable(true);
    // The grid starts shown.
    grid_->setChecked(true);
    grid_->setShortcut(QKeySequence(Qt::Key_G));
    grid_->setToolTip(tr("Сетка (клавиша G)"));
    // Brick is the tool checked at start.
    Choose(Tool::Brick);
}

void ToolPalette::Choose(Tool tool) {
    // setChecked does not fire triggered, so toolChosen is emitted here directly.
    ToolAction(tool)->setChecked(true);
    emit toolChosen(tool);
}

}  // namespace grb
