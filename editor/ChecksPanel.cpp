// The side panel of level checks: the apple count, and what keeps the level from being played
// through, kept up to date while the board is drawn; a click on a problem points at its cell.
#include "ChecksPanel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QVBoxLayout>

#include "EditorTexts.h"

namespace grb {

namespace {

constexpr int kCellRole = Qt::UserRole;

}  // namespace

ChecksPanel::ChecksPanel(LevelModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* layout = new QVBoxLayout(this);
    auto* apples = new QHBoxLayout;
    apples->addWidget(new QLabel(tr("Яблок:"), this));
    count_ = new QSpinBox(this);
    count_->setRange(INT16_MIN, INT16_MAX);
    count_->setKeyboardTracking(false);
    count_->setToolTip(tr("Сколько яблок надо собрать, чтобы появилась скрытая лестница"));
    apples->addWidget(count_);
    follow_ = new QCheckBox(tr("по полю"), this);
    follow_->setToolTip(tr("Число яблок следует за яблоками на поле"));
    apples->addWidget(follow_);
    apples->addStretch();
    layout->addLayout(apples);
    summary_ = new QLabel(this);
    summary_->setWordWrap(true);
    layout->addWidget(summary_);
    list_ = new QListWidget(this);
    list_->setWordWrap(true);
    list_->setToolTip(tr("Щёлкните замечание, чтобы увидеть его клетку"));
    layout->addWidget(list_, 1);

    connect(follow_, &QCheckBox::toggled, this, [this](bool on) {
        if (!refreshing_) {
            model_.SetApplesFollowBoard(on);
        }
    });
    connect(count_, &QSpinBox::valueChanged, this, [this](int value) {
        if (!refreshing_ && value != model_.grid().apples) {
            model_.SetAppleCount(value);
        }
    });
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const QPoint cell = item->data(kCellRole).toPoint();
        if (cell.x() >= 0) {
            emit cellChosen(cell.x(), cell.y());
        }
    });
    connect(&model_, &LevelModel::changed, this, &ChecksPanel::Refresh);
    Refresh();
}

void ChecksPanel::Refresh() {
    refreshing_ = true;
    follow_->setChecked(model_.applesFollowBoard());
    count_->setValue(model_.grid().apples);
    list_->clear();
    const std::vector<LevelProblem> problems = model_.Problems();
    for (const LevelProblem& problem : problems) {
        auto* item = new QListWidgetItem(ProblemText(problem), list_);
        item->setData(kCellRole, QPoint(problem.column, problem.row));
        item->setForeground(QColor(160, 0, 0));
    }
    // The checks look for what is plainly wrong; whether the level can be won is the proof's
    // to say.
    summary_->setText(problems.empty() ? tr("Замечаний нет: явных ошибок не найдено. Проходим "
                                            "ли уровень, покажет проверка проходимости (F7).")
                                       : tr("Замечаний: %1.").arg(problems.size()));
    refreshing_ = false;
}

}  // namespace grb
