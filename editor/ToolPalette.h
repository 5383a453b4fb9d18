// The palette: the kinds of cell, the player's start and the enemies, each with its picture
// and a key; the rectangle mode and the grid.
#pragma once

#include <QToolBar>
#include <array>

#include "LevelModel.h"

class QAction;

namespace grb {

class ToolPalette : public QToolBar {
    Q_OBJECT
public:
    explicit ToolPalette(QWidget* parent = nullptr);

    QAction* ToolAction(Tool tool) const { return tools_[static_cast<int>(tool)]; }
    QAction* rectangleAction() const { return rectangle_; }
    // Switches for what a drag does: select a rectangle, or fill what is joined; both off, it
    // paints. At most one is on.
    QAction* selectAction() const { return select_; }
    QAction* floodAction() const { return flood_; }
    QAction* gridAction() const { return grid_; }
    void Choose(Tool tool);

signals:
    void toolChosen(Tool tool);

private:
    std::array<QAction*, kToolCount> tools_{};
    QAction* rectangle_ = nullptr;
    QAction* select_ = nullptr;
    QAction* flood_ = nullptr;
    QAction* grid_ = nullptr;
};

}  // namespace grb
