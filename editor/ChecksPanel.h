// The side panel of level checks: the apple count, and what keeps the level from being played
// through, kept up to date while the board is drawn; a click on a problem points at its cell.
#pragma once

#include <QWidget>

#include "LevelModel.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QSpinBox;

namespace grb {

class ChecksPanel : public QWidget {
    Q_OBJECT
public:
    ChecksPanel(LevelModel& model, QWidget* parent = nullptr);

    QListWidget* problemList() const { return list_; }
    QLabel* summary() const { return summary_; }
    QCheckBox* followBoard() const { return follow_; }
    QSpinBox* appleCount() const { return count_; }

signals:
    void cellChosen(int column, int row);

private:
    void Refresh();

    LevelModel& model_;
    QCheckBox* follow_ = nullptr;
    QSpinBox* count_ = nullptr;
    QLabel* summary_ = nullptr;
    QListWidget* list_ = nullptr;
    bool refreshing_ = false;
};

}  // namespace grb
