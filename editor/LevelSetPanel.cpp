// The level set panel: a Media folder's levels as thumbnails, to open, reorder by dragging, add
// to and remove from, and to prove as a whole.
#include "LevelSetPanel.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QUndoCommand>
#include <QVBoxLayout>
#include <functional>

#include "BoardPicture.h"
#include "EditorTexts.h"
#include "LevelFile.h"
#include "LevelFormatError.h"
#include "ProofPanel.h"

namespace grb {

namespace {

// Each item keeps its level number in the user role, so handlers take the level from the item
// rather than from its row, which a drag changes before the files do.
constexpr int kNumberRole = Qt::UserRole;
// The most moves a proof can have: the search plays at most this many player ticks.
const long long kMostMoves = SolveOptions{}.maxSteps;
// A quarter of the board each way; it is used both as the list's icon size and as the picture's
// width in KeepWideEnough.
const QSize kThumbnail(kBoardWidth / 4, kBoardHeight / 4);

// The level in a file of the set, or the reason it cannot be read.
std::optional<LevelGrid> ReadLevel(const QString& path, QString& problem) {
    // A file that cannot be opened gets one generic reason; a parse error gets FormatFaultText's
    // wording of the LevelFormatError.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problem = QCoreApplication::translate("grb::LevelSetPanel", "файла нет или он не читается");
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    try {
        return ParseLevelFile(std::string_view(bytes.constData(), bytes.size()), true).grid;
    } catch (const LevelFormatError& error) {
        problem = FormatFaultText(error);
        return std::nullopt;
    }
}

// Each level's picture with its lines centred below it: the list is as narrow as a picture,
// and what the proofs say makes an item taller, never the panel wider.
class PictureAboveText : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Puts the icon above the text and centres the lines under it, so an item grows downward as
    // proof lines are added.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->decorationPosition = QStyleOptionViewItem::Top;
        option->displayAlignment = Qt::AlignHCenter | Qt::AlignTop;
    }
};

// A readable level is drawn at full size by LevelImage and scaled, stretching if needed, to the
// thumbnail; an unreadable one is a light gray tile with a red cross set 10 pixels in from each
// corner.
QIcon Thumbnail(const std::optional<LevelGrid>& level) {
    QImage image(kThumbnail, QImage::Format_RGB32);
    if (level) {
        image =
            LevelImage(*level).scaled(kThumbnail, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } else {
        image.fill(Qt::lightGray);
        QPainter painter(&image);
        painter.setPen(QPen(QColor(200, 0, 0), 4));
        painter.drawLine(10, 10, image.width() - 10, image.height() - 10);
        painter.drawLine(image.width() - 10, 10, 10, image.height() - 10);
    }
    return QIcon(QPixmap::fromImage(image));
}

}  // namespace

// KeepWideEnough needs the list's icon size and spacing set first, and UpdateButtons comes last so
// the buttons start disabled while no set is open.
LevelSetPanel::LevelSetPanel(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    open_ = new QPushButton(tr("Открыть папку…"), this);
    open_->setToolTip(tr("Открыть папку Media с уровнями и Levels.ini"));
    layout->addWidget(open_);
    list_ = new QListWidget(this);
    list_->setIconSize(kThumbnail);
    list_->setItemDelegate(new PictureAboveText(list_));
    // The scroll bar is always there, so that its coming as the items grow taller moves nothing.
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setSpacing(3);
    // InternalMove lets the view reorder its own items; the rowsMoved handler below turns the new
    // order into renames on disk.
    list_->setDragDropMode(QAbstractItemView::InternalMove);
    list_->setDefaultDropAction(Qt::MoveAction);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setToolTip(
        tr("Двойной щелчок открывает уровень; перетаскивание меняет порядок уровней"));
    layout->addWidget(list_, 1);
    auto* buttons = new QHBoxLayout;
    add_ = new QPushButton(tr("Добавить"), this);
    add_->setToolTip(tr("Добавить редактируемый уровень в конец набора"));
    remove_ = new QPushButton(tr("Удалить"), this);
    proveAll_ = new QPushButton(tr("Проверить все"), this);
    proveAll_->setToolTip(tr("Доказать проходимость каждого уровня набора"));
    buttons->addWidget(add_);
    buttons->addWidget(remove_);
    buttons->addWidget(proveAll_);
    layout->addLayout(buttons);
    play_ = new QPushButton(tr("Играть в этот набор"), this);
    play_->setToolTip(tr("Запустить игру на уровнях этого набора"));
    layout->addWidget(play_);
    connect(play_, &QPushButton::clicked, this, &LevelSetPanel::playRequested);
    summary_ = new QLabel(tr("Набор уровней не открыт."), this);
    summary_->setWordWrap(true);
    // A long summary wraps to the panel's width instead of asking for a wider panel.
    summary_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    summary_->setMinimumWidth(1);
    layout->addWidget(summary_);

    connect(open_, &QPushButton::clicked, this, &LevelSetPanel::folderRequested);
    connect(add_, &QPushButton::clicked, this, &LevelSetPanel::addRequested);
    // Cancel is both the default and the escape button, so Enter or Esc does not delete a file.
    connect(remove_, &QPushButton::clicked, this, [this] {
        QListWidgetItem* item = list_->currentItem();
        if (item == nullptr) {
            return;
        }
        const int number = item->data(kNumberRole).toInt();
        QMessageBox box(QMessageBox::Question, tr("Удаление уровня"),
                        tr("Удалить уровень №%1 из набора? Файл %1.grb будет удалён, а "
                           "следующие уровни сдвинутся на одно место вперёд.")
                            .arg(number),
                        QMessageBox::NoButton, this);
        QPushButton* remove = box.addButton(tr("Удалить"), QMessageBox::DestructiveRole);
        QPushButton* keep = box.addButton(tr("Отмена"), QMessageBox::RejectRole);
        box.setDefaultButton(keep);
        box.setEscapeButton(keep);
        box.exec();
        if (box.clickedButton() == remove) {
            ShowProblem(RemoveLevel(number));
        }
    });
    // While a proof runs, this button stops it: the search is cancelled, and proving_ set past the
    // last level makes ReportProof, when the cancelled search reports, go straight to ProveNext's
    // summary with "stopped".
    connect(proveAll_, &QPushButton::clicked, this, [this] {
        if (proving()) {
            runner_.Cancel();
            proving_ = set_.count() + 1;  // no next level
        } else {
            ProveAll();
        }
    });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        emit openRequested(set_.LevelPath(item->data(kNumberRole).toInt()));
    });
    connect(list_, &QListWidget::currentRowChanged, this, &LevelSetPanel::UpdateButtons);
    // A level's own commands on a right click.
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    // No menu while proving, as Add and Remove are disabled then.
    connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QListWidgetItem* item = list_->itemAt(at);
        if (item == nullptr || proving()) {
            return;
        }
        const int number = item->data(kNumberRole).toInt();
        QMenu menu(this);
        menu.addAction(tr("Открыть"), this,
                       [this, number] { emit openRequested(set_.LevelPath(number)); });
        menu.addAction(tr("Сделать копию"), this,
                       [this, number] { ShowProblem(DuplicateLevel(number)); });
        // Delete goes through the Remove button, so it shows the same confirmation.
        menu.addAction(tr("Удалить…"), this, [this, item] {
            list_->setCurrentItem(item);
            remove_->click();
        });
        menu.exec(list_->viewport()->mapToGlobal(at));
    });
    // A drag has moved one item: the numbers in the list's new order tell which.
    connect(list_->model(), &QAbstractItemModel::rowsMoved, this, [this] {
        // Run by a zero timer, so the order is read, and Reload clears the list, only after the
        // view's drop handling has returned.
        QTimer::singleShot(0, this, [this] {
            std::vector<int> order;
            for (int row = 0; row < list_->count(); ++row) {
                order.push_back(list_->item(row)->data(kNumberRole).toInt());
            }
            int first = 0;
            // first skips the leading run still in place and last the trailing one. Dragging level
            // 2 below 5 of six gives 1,3,4,5,2,6: first=1, last=4, order[4]=2, so it is downward
            // and MoveLevel(2,5). Dragging 5 above 2 gives 1,5,2,3,4,6: order[4]=4, so
            // MoveLevel(5,2).
            while (first < static_cast<int>(order.size()) && order[first] == first + 1) {
                ++first;
            }
            int last = static_cast<int>(order.size()) - 1;
            while (last > first && order[last] == last + 1) {
                --last;
            }
            // A drop that leaves the order as it was writes nothing.
            if (first >= last) {
                return;
            }
            const bool downward = order[last] == first + 1;
            ShowProblem(downward ? MoveLevel(first + 1, last + 1) : MoveLevel(last + 1, first + 1));
        });
    });
    // Each finished search, whether first or handicap, comes back through ReportProof.
    connect(&runner_, &ProofRunner::finished, this, &LevelSetPanel::ReportProof);
    KeepWideEnough();
    watcher_ = new QFileSystemWatcher(this);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
        // A save is a new file renamed into place: the change is looked at once it has settled.
        QTimer::singleShot(200, this, [this] {
            // Skipped during a proof, whose level numbers must not shift. The panel's own writes
            // do not trigger a reload, because LevelSet retakes its snapshot after each change.
            if (!proving() && set_.ChangedOnDisk()) {
                Reload();
            }
        });
    });
    UpdateButtons();
}

// proving_ is zeroed before the cancel, so ReportProof ignores the cancelled search's result, and
// Wait is called before any set is changed.
std::optional<QString> LevelSetPanel::OpenFolder(const QString& folder) {
    if (proving()) {
        // The search under way was about the set being left: its result is dropped.
        proving_ = 0;
        proveAll_->setText(tr("Проверить все"));
        runner_.Cancel();
        runner_.Wait();
    }
    // A folder that cannot be used leaves the current set, list and watcher as they were.
    LevelSet set;
    if (std::optional<QString> problem = set.Open(folder)) {
        return problem;
    }
    set_ = set;
    // The proofs and the undo steps refer to level numbers of the folder being left.
    results_.clear();
    history_.clear();
    // Only one folder is watched at a time.
    if (!watcher_->directories().isEmpty()) {
        watcher_->removePaths(watcher_->directories());
    }
    watcher_->addPath(set_.folder());
    Reload();
    return std::nullopt;
}

void LevelSetPanel::Reload() {
    if (set_.Refresh()) {
        // About levels that may have moved elsewhere: the proofs, and the steps undo would
        // take back on files that are no longer what they were.
        results_.clear();
        history_.clear();
    }
    // The row is restored after the list is rebuilt, clamped to its new length; with an empty
    // list, min gives -1, which clears the current item.
    const int current = list_->currentRow();
    list_->clear();
    for (int number = 1; number <= set_.count(); ++number) {
        QString problem;
        const QString path = set_.LevelPath(number);
        const std::optional<LevelGrid> level = ReadLevel(path, problem);
        auto* item = new QListWidgetItem(Thumbnail(level), QString(), list_);
        item->setData(kNumberRole, number);
        item->setFlags(item->flags() | Qt::ItemIsDragEnabled);
        // An empty state gives just the name; an unreadable level says whether its file is missing
        // or damaged.
        Describe(item, number,
                 level                      ? QString()
                 : !QFileInfo::exists(path) ? tr("файла нет")
                                            : tr("повреждён"));
        // This replaces Describe's tooltip with the reader's own reason.
        if (!level) {
            item->setToolTip(problem);
        }
    }
    list_->setCurrentRow(std::min(current, list_->count() - 1));
    MarkOpenLevel();
    summary_->setText(set_.isOpen()
                          ? tr("%1: уровней — %2%3.")
                                .arg(set_.folder())
                                .arg(set_.count())
                                .arg(set_.hadLevelsIni() ? QString() : tr(" (Levels.ini ещё нет)"))
                          : tr("Набор уровней не открыт."));
    UpdateButtons();
}

namespace {

// A change of the set as undo remembers it: done already when pushed, and done or taken back
// again on the files later. Should that fail (the folder changed elsewhere meanwhile), the
// reason is shown and the step is dropped from the history.
class SetEdit : public QUndoCommand {
public:
    using Step = std::function<std::optional<QString>()>;
    SetEdit(const QString& text, Step redo, Step undo, std::function<void(const QString&)> show)
        : QUndoCommand(text),
          redo_(std::move(redo)),
          undo_(std::move(undo)),
          show_(std::move(show)) {}
    // QUndoStack::push calls redo at once; that first call only clears done_, since the panel has
    // already made the change before pushing it.
    void redo() override {
        if (done_) {
            done_ = false;  // pushed after it was done
            return;
        }
        Run(redo_);
    }
    void undo() override { Run(undo_); }

private:
    // A failing step marks the command obsolete, which makes the undo stack drop it, and then
    // shows the reason.
    void Run(const Step& step) {
        if (std::optional<QString> problem = step()) {
            setObsolete(true);
            show_(*problem);
        }
    }
    Step redo_;
    Step undo_;
    std::function<void(const QString&)> show_;
    bool done_ = true;
};

}  // namespace

// The history is separate from the level editor's undo stack and holds only file changes to the
// set.
void LevelSetPanel::Remember(const QString& text, std::function<std::optional<QString>()> redo,
                             std::function<std::optional<QString>()> undo) {
    history_.push(new SetEdit(text, std::move(redo), std::move(undo),
                              [this](const QString& problem) { ShowProblem(problem); }));
}

// A move is undone by the opposite move; from == to is kept out of the history.
std::optional<QString> LevelSetPanel::MoveLevel(int from, int to) {
    std::optional<QString> problem = Move(from, to);
    if (!problem && from != to) {
        Remember(
            tr("перестановка уровня №%1 на место №%2").arg(from).arg(to),
            [this, from, to] { return Move(from, to); },
            [this, from, to] { return Move(to, from); });
    }
    return problem;
}

// The bytes are read before the delete so that undo can recreate the level at the same number
// through Insert; a file that cannot be read gives empty bytes.
std::optional<QString> LevelSetPanel::RemoveLevel(int number) {
    QFile file(set_.LevelPath(number));
    const std::string bytes =
        file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    std::optional<QString> problem = Remove(number);
    if (!problem) {
        Remember(
            tr("удаление уровня №%1").arg(number), [this, number] { return Remove(number); },
            [this, number, bytes] { return Insert(number, bytes); });
    }
    return problem;
}

// The copy goes right after its original, and undo removes number+1. A number outside the set or
// an unreadable file refreshes the list and reports.
std::optional<QString> LevelSetPanel::DuplicateLevel(int number) {
    QFile file(set_.LevelPath(number));
    if (number < 1 || number > set_.count() || !file.open(QIODevice::ReadOnly)) {
        Reload();
        return tr("Уровня №%1 в наборе нет: копию сделать не из чего.").arg(number);
    }
    const std::string bytes = file.readAll().toStdString();
    std::optional<QString> problem = Insert(number + 1, bytes);
    if (!problem) {
        Remember(
            tr("копия уровня №%1").arg(number),
            [this, number, bytes] { return Insert(number + 1, bytes); },
            [this, number] { return Remove(number + 1); });
    }
    return problem;
}

// Reload and selecting the last row happen even on failure, so the list shows what the folder now
// holds. Redo uses Insert with the number obtained here, so it puts the level back in the same
// place after an undo.
std::optional<QString> LevelSetPanel::AppendLevel(const std::string& bytes) {
    std::optional<QString> problem = set_.Append(bytes);
    Reload();
    list_->setCurrentRow(list_->count() - 1);
    if (!problem) {
        const int number = set_.count();
        Remember(
            tr("добавление уровня №%1").arg(number),
            [this, number, bytes] { return Insert(number, bytes); },
            [this, number] { return Remove(number); });
    }
    return problem;
}

// numbers[i-1] is the new number of old level i. With from=2 and to=5 of six: 1→1, 2→5, 3→2, 4→3,
// 5→4, 6→6; with from=5 and to=2: 2→3, 3→4, 4→5, 5→2.
std::optional<QString> LevelSetPanel::Move(int from, int to) {
    std::optional<QString> problem = set_.Move(from, to);
    if (!problem) {
        // Every level between moves one place; the one dragged goes where it was dropped.
        QList<int> numbers;
        for (int number = 1; number <= set_.count(); ++number) {
            const bool between = (number - from) * (number - to) < 0 || number == to;
            numbers << (number == from ? to : between ? number + (from < to ? -1 : 1) : number);
        }
        emit levelsRenumbered(numbers);
    }
    Reload();
    // The moved level is selected where it landed.
    list_->setCurrentRow(to - 1);
    return problem;
}

std::optional<QString> LevelSetPanel::Remove(int number) {
    // Taken before set_.Remove lowers the count. Removing 3 of five sends 1,2,0,3,4, where 0 marks
    // the level that is gone.
    const int count = set_.count();
    std::optional<QString> problem = set_.Remove(number);
    if (!problem) {
        QList<int> numbers;
        for (int old = 1; old <= count; ++old) {
            numbers << (old < number ? old : old == number ? 0 : old - 1);
        }
        emit levelsRenumbered(numbers);
    }
    Reload();
    return problem;
}

// LevelSet has no insert of its own: the bytes are appended as the last level and then moved up.
// With five levels, Insert(2, b) writes 6.grb and then does Move(6,2); a number at or past the new
// last leaves it where it was appended.
std::optional<QString> LevelSetPanel::Insert(int number, const std::string& bytes) {
    if (std::optional<QString> problem = set_.Append(bytes)) {
        Reload();
        return problem;
    }
    const int added = set_.count();
    if (number >= added) {
        Reload();
        list_->setCurrentRow(added - 1);
        return std::nullopt;
    }
    return Move(added, number);
}

// A set that changed on disk is read again first, so proofs run on the files as they now are.
// withRoom_ counts the levels whose handicap search also won.
void LevelSetPanel::ProveAll() {
    if (set_.ChangedOnDisk()) {
        Reload();
    }
    if (!set_.isOpen() || set_.count() == 0) {
        return;
    }
    results_.clear();
    withRoom_ = 0;
    proving_ = 0;
    proveAll_->setText(tr("Остановить"));
    UpdateButtons();
    ProveNext();
}

// Finds the next readable level, starts its search and returns; the runner's finished signal comes
// back through ReportProof, which calls this again. Unreadable levels get a default SolveResult
// and are skipped within this loop.
void LevelSetPanel::ProveNext() {
    ++proving_;
    while (proving_ <= set_.count()) {
        QString problem;
        const std::optional<LevelGrid> level = ReadLevel(set_.LevelPath(proving_), problem);
        if (level) {
            summary_->setText(tr("Проверяется уровень %1 из %2…").arg(proving_).arg(set_.count()));
            runner_.Start(*level);
            return;
        }
        results_.emplace_back(proving_, SolveResult{});
        if (QListWidgetItem* item = list_->item(proving_ - 1)) {
            Describe(
                item, proving_,
                QFileInfo::exists(set_.LevelPath(proving_)) ? tr("повреждён") : tr("файла нет"));
        }
        ++proving_;
    }
    // All done, or stopped.
    const bool stopped = static_cast<int>(results_.size()) < set_.count();
    proving_ = 0;
    proveAll_->setText(tr("Проверить все"));
    QStringList unproven;
    double total = 0.0;
    // worst starts at -1, so the first level, even at 0 seconds, becomes worstLevel.
    double worst = -1.0;
    int worstLevel = 0;
    for (const auto& [number, result] : results_) {
        total += result.seconds;
        if (!result.solved) {
            unproven << tr("№%1").arg(number);
        }
        if (result.seconds > worst) {
            worst = result.seconds;
            worstLevel = number;
        }
    }
    QString text = stopped ? tr("Проверка остановлена. ") : QString();
    if (unproven.isEmpty() && !stopped) {
        text += tr("Проходимы все уровни: %1.").arg(set_.count());
    } else if (!unproven.isEmpty()) {
        text += tr("Не доказаны: %1.").arg(unproven.join(QStringLiteral(", ")));
    }
    // Levels proven are the results minus those not solved; withRoom_ is counted only among these.
    const auto proven = static_cast<int>(results_.size()) - static_cast<int>(unproven.size());
    if (proven > 0) {
        text += tr(" С запасом для игрока: %1 из %2.").arg(withRoom_).arg(proven);
    }
    if (!results_.empty()) {
        text += tr(" Дольше всех — уровень %1: %2; всего %3.")
                    .arg(worstLevel)
                    .arg(SecondsText(worst), SecondsText(total));
    }
    summary_->setText(text);
    UpdateButtons();
    emit provedAll();
}

void LevelSetPanel::ReportProof(const Proof& proof) {
    // A result that arrives with proving_ at 0 comes from a search abandoned by OpenFolder and is
    // ignored.
    if (proving_ == 0) {
        return;
    }
    if (proving_ > set_.count()) {
        ProveNext();  // stopped: the summary says so
        return;
    }
    QListWidgetItem* item = list_->item(proving_ - 1);
    // A handicap result is about the level most recently recorded, so its moves and seconds are
    // taken from results_.back() and only the margin is new.
    if (proof.handicap) {
        // The margin of a level proven a moment ago: a player who loses every fifth key.
        MarginState margin = MarginState::Unknown;
        if (proof.result.solved) {
            margin = MarginState::WithRoom;
            ++withRoom_;
        } else if (!proof.result.cancelled) {
            margin = MarginState::WithoutMistakes;
        }
        if (item != nullptr && !results_.empty()) {
            const SolveResult& won = results_.back().second;
            Describe(item, proving_,
                     StateText({static_cast<long long>(won.keys.size()), won.seconds, margin}));
        }
        ProveNext();
        return;
    }
    results_.emplace_back(proving_, proof.result);
    if (item == nullptr) {
        ProveNext();
        return;
    }
    item->setForeground(proof.result.solved ? QColor(0, 110, 0) : QColor(180, 0, 0));
    if (proof.result.solved) {
        Describe(item, proving_,
                 StateText({static_cast<long long>(proof.result.keys.size()), proof.result.seconds,
                            MarginState::Searching}));
        // proving_ is not advanced, so the handicap result reports for the same item and only then
        // moves on.
        runner_.Start(proof.level, true);
        return;
    }
    Describe(
        item, proving_,
        proof.result.impossible ? tr("не пройти (доказано)") : tr("не решено: выигрыш\nне найден"));
    ProveNext();
}

void LevelSetPanel::ShowProblem(const std::optional<QString>& problem) {
    if (problem) {
        QMessageBox::warning(this, tr("Набор уровней"), *problem);
    }
}

// Prove All stays enabled while proving because it then serves as Stop; dragging is off during a
// proof.
void LevelSetPanel::UpdateButtons() {
    const bool open = set_.isOpen();
    add_->setEnabled(open && !proving());
    remove_->setEnabled(open && !proving() && list_->currentItem() != nullptr);
    proveAll_->setEnabled(open && set_.count() > 0);
    play_->setEnabled(open && set_.count() > 0);
    list_->setDragEnabled(!proving());
}

// A number of 0 or past the list clears both the current item and the selection.
void LevelSetPanel::ShowOpenLevel(int number) {
    openLevel_ = number;
    MarkOpenLevel();
    if (number > 0 && number <= list_->count()) {
        list_->setCurrentRow(number - 1);
        list_->scrollToItem(list_->item(number - 1));
    } else {
        list_->setCurrentItem(nullptr);
        list_->clearSelection();
    }
}

// Only the row matching openLevel_ is bold; every other row's bold flag is cleared.
void LevelSetPanel::MarkOpenLevel() {
    for (int row = 0; row < list_->count(); ++row) {
        QListWidgetItem* item = list_->item(row);
        QFont font = item->font();
        font.setBold(row + 1 == openLevel_);
        item->setFont(font);
    }
}

// The tooltip repeats the name and the state on one line, with newlines turned into commas.
void LevelSetPanel::Describe(QListWidgetItem* item, int number, const QString& state) {
    const QString name = tr("Уровень %1").arg(number);
    item->setText(state.isEmpty() ? name : name + QLatin1Char('\n') + state);
    item->setToolTip(state.isEmpty()
                         ? QString()
                         : name + QStringLiteral(" — ") +
                               QString(state).replace(QLatin1Char('\n'), QStringLiteral(", ")));
}

void LevelSetPanel::KeepWideEnough() {
    // Short lines below the picture. The list is made wide enough for the longest line any
    // level can get at once, so that it does not grow (and squeeze the board) as proofs come in.
    QFont bold = list_->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // The font is bold because the open level is drawn bold. The state texts use the most moves a
    // proof can have and 99.99 seconds as the widest numbers, and 999 for the level name.
    const QString widestLines[] = {
        tr("Уровень %1").arg(999),
        StateText(ProvenState{kMostMoves, 99.99, MarginState::Searching}),
        StateText(ProvenState{kMostMoves, 99.99, MarginState::WithoutMistakes}),
        StateText(ProvenState{kMostMoves, 99.99, MarginState::WithRoom}),
        StateText(ProvenState{kMostMoves, 99.99, MarginState::Unknown}),
        tr("не пройти (доказано)"),
        tr("не решено: выигрыш\nне найден"),
        tr("файла нет"),
        tr("повреждён"),
    };
    int widest = 0;
    for (const QString& text : widestLines) {
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            widest = std::max(widest, metrics.horizontalAdvance(line));
        }
    }
    // The wider of picture and text, plus four spacings, the scroll bar that is always shown, the
    // frame on both sides and two average characters to spare.
    list_->setMinimumWidth(std::max(list_->iconSize().width(), widest) + 4 * list_->spacing() +
                           list_->verticalScrollBar()->sizeHint().width() +
                           2 * list_->frameWidth() + 2 * metrics.averageCharWidth());
}

// Three lines: the move count in the word form CountText picks, the time, and the margin; this is
// the layout KeepWideEnough measures.
QString LevelSetPanel::StateText(const ProvenState& proven) const {
    const QString moves = CountText(proven.moves, QT_TRANSLATE_NOOP("grb::EditorTexts", "ход"),
                                    QT_TRANSLATE_NOOP("grb::EditorTexts", "хода"),
                                    QT_TRANSLATE_NOOP("grb::EditorTexts", "ходов"));
    QString margin;
    switch (proven.margin) {
        case MarginState::Searching:
            margin = tr("запас: ищется…");
            break;
        case MarginState::WithRoom:
            margin = tr("с запасом");
            break;
        case MarginState::WithoutMistakes:
            margin = tr("только без ошибок");
            break;
        case MarginState::Unknown:
            margin = tr("запас: не найден");
            break;
    }
    return tr("проходим: %1\n%2\n%3").arg(moves, SecondsText(proven.seconds), margin);
}

}  // namespace grb
