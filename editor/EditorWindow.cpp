// The level editor's main window: the board with its palette, the checks, the proof and the
// level set beside it, and the menus that open, save and play levels.
#include "EditorWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QUndoGroup>

#include "EditorTexts.h"
#include "LevelSetArchive.h"
#include "LevelSetCheck.h"
#include "TestPlayWindow.h"

namespace grb {

namespace {

// RememberRecent trims the list to this many paths, dropping from the end, so opening a ninth
// distinct file pushes out the one used longest ago.
constexpr int kRecentFiles = 8;
// Under this QSettings key the recent files are absolute paths, newest first; RememberRecent
// writes them and RebuildRecentMenu reads them.
const QString kRecentKey = QStringLiteral("recentFiles");
// Holds the «Сохранять только проходимые уровни» check across runs; it is off when nothing is
// stored.
const QString kRequireProofKey = QStringLiteral("requireProof");
// Written with a folder, never a file path; StartFolder uses it only while it is still a directory
// outside the game's media.
const QString kLastFolderKey = QStringLiteral("lastFolder");
// Stores the canvas's zoomChoice, which may be kFitZoom rather than a factor; the constructor
// restores it.
const QString kZoomKey = QStringLiteral("zoom");
// The file dialogs' filters, in the window's translation context. They are made when a dialog
// opens, once the translators are installed.
QString LevelFilter() {
    // The first entry matches both extensions at once; ";;" separates the entries as QFileDialog
    // expects.
    return QCoreApplication::translate("grb::EditorWindow",
                                       "Уровни (*.grb *.txt);;Файлы уровней игры (*.grb);;"
                                       "Тексты уровней (*.txt);;Все файлы (*)");
}

// SaveAs compares the dialog's chosen filter against this text and SourceFilter's to pick a
// suffix, so the list and the comparison must come from the same functions.
QString PackedFilter() {
    return QCoreApplication::translate("grb::EditorWindow", "Файл уровня игры (*.grb)");
}

QString SourceFilter() {
    return QCoreApplication::translate("grb::EditorWindow", "Читаемый текст уровня (*.txt)");
}

QString ArchiveFilter() {
    return QCoreApplication::translate("grb::EditorWindow", "Набор уровней одним файлом (*.zip)");
}

QString ScriptFilter() {
    return QCoreApplication::translate("grb::EditorWindow", "Сценарий grbsim (*.txt)");
}

}  // namespace

// The order matters: the canvas comes first for the palette's connections, BuildDocks needs
// canvas_ for the proof panel, and BuildMenus needs levelSet_ and proof_ from BuildDocks.
EditorWindow::EditorWindow(std::filesystem::path media, QWidget* parent)
    : QMainWindow(parent), media_(std::move(media)) {
    canvas_ = new BoardCanvas(model_, this);
    // Zoomed larger than the window, the board scrolls.
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(canvas_);
    // Resizable, the canvas fills the scroll area when the board is smaller, and scroll bars
    // appear only when the board is larger.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    setCentralWidget(scroll);
    palette_ = new ToolPalette(this);
    addToolBar(Qt::TopToolBarArea, palette_);
    connect(palette_, &ToolPalette::toolChosen, canvas_, &BoardCanvas::SetTool);
    connect(palette_->rectangleAction(), &QAction::toggled, canvas_,
            &BoardCanvas::SetRectangleMode);
    connect(palette_->gridAction(), &QAction::toggled, canvas_, &BoardCanvas::SetGridVisible);
    // Select wins over flood, and with both unchecked the canvas paints; either action's toggle
    // reruns the same choice, so the two never disagree.
    const auto gesture = [this] {
        canvas_->SetGesture(palette_->selectAction()->isChecked()  ? BoardCanvas::Gesture::Select
                            : palette_->floodAction()->isChecked() ? BoardCanvas::Gesture::Flood
                                                                   : BoardCanvas::Gesture::Paint);
    };
    connect(palette_->selectAction(), &QAction::toggled, this, gesture);
    connect(palette_->floodAction(), &QAction::toggled, this, gesture);
    // A tool chosen while selecting goes back to painting with it; flood fill pours it.
    connect(palette_, &ToolPalette::toolChosen, this,
            [this] { palette_->selectAction()->setChecked(false); });
    // This goes straight to the canvas, not through toolChosen, so the select action is left as it
    // is.
    canvas_->SetTool(Tool::Brick);

    cellLabel_ = new QLabel(this);
    statusBar()->addWidget(cellLabel_, 1);
    connect(canvas_, &BoardCanvas::cellHovered, this, &EditorWindow::ShowCell);
    // With no stored zoom, the board starts fitted to the window.
    canvas_->SetZoom(QSettings().value(kZoomKey, BoardCanvas::kFitZoom).toInt());
    connect(canvas_, &BoardCanvas::zoomChanged, this, [this] {
        QSettings().setValue(kZoomKey, canvas_->zoomChoice());
        // hovered_ keeps the last reported cell, so the status line is redrawn with the new zoom
        // figure without waiting for the pointer to move.
        ShowCell(hovered_.x(), hovered_.y());
    });

    BuildDocks();
    BuildMenus();
    // A new document changes the title and which entry the set panel marks, and tells the proof
    // panel the level's number.
    connect(&model_, &LevelModel::documentChanged, this, [this] {
        UpdateTitle();
        FollowOpenLevel();
    });
    // The asterisk says exactly what the prompts ask about: the level differs from its file.
    connect(model_.undoStack(), &QUndoStack::cleanChanged, this,
            [this](bool clean) { setWindowModified(!clean); });
    connect(&model_, &LevelModel::changed, this, [this] {
        UpdateTitle();
        ShowCell(hovered_.x(), hovered_.y());  // what the pointer's cell holds now
    });
    // Another level in the editor: zoomed larger than the window, the view opens on its player,
    // not on the sky at its top left. Once the board is laid out at its size.
    connect(&model_, &LevelModel::documentReplaced, this, [this] {
        // The old selection described cells of the previous level, so it is dropped.
        canvas_->SetSelection({});
        QTimer::singleShot(0, this, [this] {
            if (model_.hasPlayer()) {
                // Player coordinates are in pixels; dividing by kCellSize gives the cell, so
                // playerX 3*kCellSize centres on column 3.
                canvas_->CentreOn(model_.grid().playerX / kCellSize,
                                  model_.grid().playerY / kCellSize);
            }
        });
    });
    UpdateTitle();
    // (-1, -1) means no cell under the pointer: the status line shows only the zoom.
    ShowCell(-1, -1);
    canvas_->setFocus();
}

EditorWindow::~EditorWindow() {
    // The level goes before the window's panels and menus: none of them is to be told of it.
    disconnect(&model_, nullptr, nullptr, nullptr);
    // Cuts the group's signals to the window, so the undo and redo actions are not renamed while
    // the stacks go away.
    history_->disconnect(this);
    // The stacks belong to the model and the set panel, so the group is made to drop them before
    // they are destroyed.
    history_->removeStack(model_.undoStack());
    history_->removeStack(levelSet_->history());
}

void EditorWindow::BuildDocks() {
    checks_ = new ChecksPanel(model_, this);
    auto* checksDock = new QDockWidget(tr("Проверки"), this);
    // Stable object names give each dock an identity, which QMainWindow's saved window state
    // requires.
    checksDock->setObjectName(QStringLiteral("checks"));
    checksDock->setWidget(checks_);
    addDockWidget(Qt::RightDockWidgetArea, checksDock);
    // Choosing a problem in the checks list highlights its cell on the board.
    connect(checks_, &ChecksPanel::cellChosen, canvas_, &BoardCanvas::Highlight);

    proof_ = new ProofPanel(model_, *canvas_, this);
    auto* proofDock = new QDockWidget(tr("Проходимость"), this);
    proofDock->setObjectName(QStringLiteral("proof"));
    proofDock->setWidget(proof_);
    addDockWidget(Qt::RightDockWidgetArea, proofDock);

    levelSet_ = new LevelSetPanel(this);
    setDock_ = new QDockWidget(tr("Набор уровней"), this);
    setDock_->setObjectName(QStringLiteral("levelSet"));
    setDock_->setWidget(levelSet_);
    addDockWidget(Qt::LeftDockWidgetArea, setDock_);
    // Out of the way until a set is opened.
    setDock_->hide();
    // Each request from the set panel goes through the window's own method, so it meets the same
    // checks and questions as the menu commands.
    connect(levelSet_, &LevelSetPanel::openRequested, this, &EditorWindow::OpenFile);
    connect(levelSet_, &LevelSetPanel::folderRequested, this, &EditorWindow::ChooseLevelSet);
    connect(levelSet_, &LevelSetPanel::playRequested, this, &EditorWindow::PlayLevelSet);
    connect(levelSet_, &LevelSetPanel::addRequested, this, &EditorWindow::AddToLevelSet);
    connect(levelSet_, &LevelSetPanel::levelsRenumbered, this, &EditorWindow::Renumbered);
}

// Must run after BuildDocks: the undo group takes the set panel's history, and the View menu lists
// whatever docks exist by then.
void EditorWindow::BuildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&Файл"));
    file->addAction(tr("&Новый уровень"), QKeySequence::New, this, &EditorWindow::NewLevel);
    file->addAction(tr("&Открыть…"), QKeySequence::Open, this, [this] {
        // The dialog starts in the open level's folder, or for a level with no file in
        // StartFolder.
        const QString path = QFileDialog::getOpenFileName(
            this, tr("Открыть уровень"),
            model_.path().isEmpty() ? StartFolder() : QFileInfo(model_.path()).absolutePath(),
            LevelFilter(), nullptr, QFileDialog::DontUseNativeDialog);
        // An empty path means the dialog was cancelled.
        if (!path.isEmpty()) {
            RememberFolder(path);
            OpenFile(path);
        }
    });
    recent_ = file->addMenu(tr("Н&едавние файлы"));
    RebuildRecentMenu();
    file->addAction(tr("&Сохранить"), QKeySequence::Save, this, &EditorWindow::Save);
    file->addAction(tr("Сохранить &как…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), this,
                    &EditorWindow::SaveAs);
    file->addSeparator();
    file->addAction(tr("Новый на&бор…"), this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(
            this, tr("Папка нового набора (создайте её кнопкой «Новая папка»)"), StartFolder(),
            QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
        if (!folder.isEmpty()) {
            // The chosen folder itself is remembered; RememberFolder would keep its parent
            // instead, since it takes the folder holding the path.
            QSettings().setValue(kLastFolderKey, folder);
            NewLevelSet(folder);
        }
    });
    file->addAction(tr("Открыть &набор уровней…"), QKeySequence(Qt::CTRL | Qt::Key_L), this,
                    &EditorWindow::ChooseLevelSet);
    file->addAction(tr("&Добавить уровень в набор…"), QKeySequence(Qt::CTRL | Qt::Key_D), this,
                    &EditorWindow::AddToLevelSet);
    file->addAction(tr("&Экспортировать набор…"), this, [this] {
        if (!levelSet_->set().isOpen()) {
            Warn(tr("Сначала откройте набор уровней (Файл → Открыть набор уровней)."));
            return;
        }
        const QString name = QDir(levelSet_->set().folder()).dirName();
        // Offers the set folder's name as the archive's name: a set in «Forest» is proposed as
        // Forest.zip in StartFolder.
        const QString path = QFileDialog::getSaveFileName(
            this, tr("Экспортировать набор"),
            QDir(StartFolder()).filePath(name + QStringLiteral(".zip")), ArchiveFilter(), nullptr,
            QFileDialog::DontUseNativeDialog);
        if (!path.isEmpty()) {
            RememberFolder(path);
            ExportLevelSet(path);
        }
    });
    file->addSeparator();
    file->addAction(tr("В&ыход"), QKeySequence(Qt::CTRL | Qt::Key_Q), this, &QWidget::close);

    QMenu* edit = menuBar()->addMenu(tr("&Правка"));
    // Named by what they take back or do again: «Отменить: рисование кирпичом». They act on
    // the level, or on the set while its panel has the keyboard.
    auto* history = new QUndoGroup(this);
    history_ = history;
    history->addStack(model_.undoStack());
    history->addStack(levelSet_->history());
    history->setActiveStack(model_.undoStack());
    connect(qApp, &QApplication::focusChanged, this, [this, history](QWidget*, QWidget* now) {
        // Only focus inside this window switches the history; focus lost, or moved to a test-play
        // dialog, leaves the active stack as it was.
        if (now != nullptr && now->window() == this) {
            history->setActiveStack(levelSet_->isAncestorOf(now) ? levelSet_->history()
                                                                 : model_.undoStack());
        }
    });
    // The window makes its own actions, not the group's ready-made ones, so the text can say
    // whether the step is in the set or in the level.
    auto* undo = new QAction(this);
    undo->setShortcut(QKeySequence::Undo);
    connect(undo, &QAction::triggered, history, &QUndoGroup::undo);
    // Ctrl+Y first, so the menu shows the key the manual gives; Ctrl+Shift+Z works as well.
    auto* redo = new QAction(this);
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence::Redo});
    connect(redo, &QAction::triggered, history, &QUndoGroup::redo);
    // Recomputes both actions from the active stack: with nothing to undo the text is plain
    // «Отменить» and the action is disabled.
    const auto nameBoth = [this, history, undo, redo] {
        const bool set = history->activeStack() == levelSet_->history();
        undo->setEnabled(history->canUndo());
        undo->setText(!history->canUndo() ? tr("&Отменить")
                      : set ? tr("&Отменить в наборе: %1").arg(history->undoText())
                            : tr("&Отменить: %1").arg(history->undoText()));
        redo->setEnabled(history->canRedo());
        redo->setText(!history->canRedo() ? tr("&Повторить")
                      : set ? tr("&Повторить в наборе: %1").arg(history->redoText())
                            : tr("&Повторить: %1").arg(history->redoText()));
    };
    connect(history, &QUndoGroup::indexChanged, this, nameBoth);
    connect(history, &QUndoGroup::activeStackChanged, this, nameBoth);
    // Called once so the actions are right before any stack changes.
    nameBoth();
    edit->addAction(undo);
    edit->addAction(redo);
    edit->addSeparator();
    BuildRegionActions(edit);
    edit->addSeparator();
    QMenu* tools = edit->addMenu(tr("&Инструменты"));
    // Walks Tool values 0 to kToolCount − 1, so the enum's order and count decide the menu's
    // entries.
    for (int index = 0; index < kToolCount; ++index) {
        tools->addAction(palette_->ToolAction(static_cast<Tool>(index)));
    }
    tools->addSeparator();
    tools->addAction(palette_->rectangleAction());

    QMenu* view = menuBar()->addMenu(tr("&Вид"));
    view->addAction(canvas_->zoomInAction());
    view->addAction(canvas_->zoomOutAction());
    // Fixed factors 1 to kLargestZoom, then the fitted view last.
    for (int zoom = 1; zoom <= BoardCanvas::kLargestZoom; ++zoom) {
        view->addAction(canvas_->zoomAction(zoom));
    }
    view->addAction(canvas_->zoomAction(BoardCanvas::kFitZoom));
    view->addSeparator();
    view->addAction(palette_->gridAction());
    view->addSeparator();
    // Lists the three docks BuildDocks made, each with its show or hide toggle.
    for (QDockWidget* dock : findChildren<QDockWidget*>()) {
        view->addAction(dock->toggleViewAction());
    }

    QMenu* level = menuBar()->addMenu(tr("&Уровень"));
    level->addAction(proof_->proveAction());
    level->addAction(proof_->replayAction());
    level->addAction(proof_->saveScriptAction());
    connect(proof_->saveScriptAction(), &QAction::triggered, this, [this] {
        // Beside the level, named after it; a level never saved starts where the last file went.
        const QFileInfo info(model_.path());
        // A level saved as forest.grb gets «сценарий forest.txt»; one with no file is named by its
        // number, e.g. «сценарий 7.txt».
        const QString name = tr("сценарий %1.txt")
                                 .arg(model_.path().isEmpty() ? QString::number(LevelNumber())
                                                              : info.completeBaseName());
        const QString folder = model_.path().isEmpty() ? StartFolder() : info.absolutePath();
        const QString path = QFileDialog::getSaveFileName(
            this, tr("Сохранить сценарий"), QDir(folder).filePath(name), ScriptFilter(), nullptr,
            QFileDialog::DontUseNativeDialog);
        if (!path.isEmpty()) {
            RememberFolder(path);
            // SaveScript returns a description of the failure, or nothing when the script was
            // written.
            if (std::optional<QString> problem = proof_->SaveScript(path)) {
                Warn(*problem);
            }
        }
    });
    level->addSeparator();
    play_ =
        level->addAction(tr("&Играть"), QKeySequence(Qt::Key_F5), this, &EditorWindow::TestPlay);
    level->addAction(tr("Играть &отсюда"), QKeySequence(Qt::SHIFT | Qt::Key_F5), this,
                     &EditorWindow::ChooseTestStart);
    // Not kept in the settings: every run starts with enemies on.
    enemiesInTestPlay_ = level->addAction(tr("&Враги в пробной игре"));
    enemiesInTestPlay_->setCheckable(true);
    enemiesInTestPlay_->setChecked(true);
    enemiesInTestPlay_->setToolTip(
        tr("Снимите флажок, чтобы пройти уровень в пробной игре без врагов"));
    level->addSeparator();
    requireProof_ = level->addAction(tr("Сохранять только &проходимые уровни"));
    requireProof_->setCheckable(true);
    // Read from the settings at start and written back on every toggle.
    requireProof_->setChecked(QSettings().value(kRequireProofKey, false).toBool());
    connect(requireProof_, &QAction::toggled, this,
            [](bool on) { QSettings().setValue(kRequireProofKey, on); });
    level->addAction(tr("Проверить &все уровни набора"), levelSet_, &LevelSetPanel::ProveAll);
    level->addAction(tr("Играть в этот &набор"), this, &EditorWindow::PlayLevelSet);
}

void EditorWindow::BuildRegionActions(QMenu* edit) {
    // Cut copies first, then clears the selection as one undo step named «вырезание»; it is
    // disabled with no selection, so it never clears the whole board.
    cut_ = edit->addAction(tr("Вы&резать"), QKeySequence::Cut, this, [this] {
        CopySelection();
        model_.ClearRegion(canvas_->selection(), tr("вырезание"));
    });
    copy_ =
        edit->addAction(tr("&Копировать"), QKeySequence::Copy, this, &EditorWindow::CopySelection);
    edit->addAction(tr("Вст&авить"), QKeySequence::Paste, this, &EditorWindow::PasteClipboard);
    delete_ = edit->addAction(tr("&Удалить выделенное"), QKeySequence::Delete, this, [this] {
        model_.ClearRegion(canvas_->selection(), tr("удаление части уровня"));
    });
    // Checks the select action first, so the canvas is in the Select gesture when the whole board
    // becomes the selection.
    edit->addAction(tr("Выделить &всё"), QKeySequence::SelectAll, this, [this] {
        palette_->selectAction()->setChecked(true);
        canvas_->SetSelection(RectBetween(0, 0, kColumns - 1, kRows - 1));
    });
    edit->addAction(tr("&Отразить слева направо"), QKeySequence(Qt::CTRL | Qt::Key_M), this,
                    [this] { model_.MirrorRegion(RegionOrBoard()); });
    // Copy is left enabled: with no selection it copies the whole board through RegionOrBoard.
    const auto follow = [this] {
        const bool selected = !canvas_->selection().empty();
        cut_->setEnabled(selected);
        delete_->setEnabled(selected);
    };
    connect(canvas_, &BoardCanvas::selectionChanged, this, follow);
    follow();
}

// RectBetween takes inclusive corners, so (0, 0) to (kColumns − 1, kRows − 1) covers every cell.
CellRect EditorWindow::RegionOrBoard() const {
    return canvas_->selection().empty() ? RectBetween(0, 0, kColumns - 1, kRows - 1)
                                        : canvas_->selection();
}

void EditorWindow::CopySelection() {
    // The clipboard holds plain text in FragmentText's form, which ParseFragment in PasteClipboard
    // reads back.
    QGuiApplication::clipboard()->setText(
        QString::fromStdString(FragmentText(model_.Copy(RegionOrBoard()))));
}

bool EditorWindow::PasteClipboard() {
    const std::optional<LevelFragment> fragment =
        ParseFragment(QGuiApplication::clipboard()->text().toStdString());
    // Anything that does not parse as a fragment is refused with an 8-second status message and
    // nothing changes.
    if (!fragment) {
        statusBar()->showMessage(
            tr("В буфере обмена нет части уровня: скопируйте её в редакторе (Ctrl+C) или "
               "скопируйте текст уровня."),
            8000);
        return false;
    }
    // Where the selection begins, else under the pointer; a whole level in its place.
    QPoint at(0, 0);
    // Only a fragment smaller than the board in some direction is placed by the selection or
    // pointer; a full-size one always goes to (0, 0).
    if (fragment->columns < kColumns || fragment->rows < kRows) {
        if (!canvas_->selection().empty()) {
            at = QPoint(canvas_->selection().left, canvas_->selection().top);
        } else if (canvas_->hoveredCell()) {
            at = *canvas_->hoveredCell();
        }
    }
    // A 3×2 fragment with the selection starting at column 5, row 4 is pasted at (5, 4), and the
    // new selection spans columns 5–7, rows 4–5.
    model_.Paste(*fragment, at.x(), at.y());
    palette_->selectAction()->setChecked(true);
    canvas_->SetSelection(
        RectBetween(at.x(), at.y(), at.x() + fragment->columns - 1, at.y() + fragment->rows - 1));
    return true;
}

void EditorWindow::UpdateTitle() {
    const QString name =
        model_.path().isEmpty() ? tr("Новый уровень") : QFileInfo(model_.path()).fileName();
    // [*] is where Qt shows the asterisk while the window is marked modified.
    setWindowTitle(tr("%1[*] — редактор уровней Grubbleton").arg(name));
    setWindowModified(model_.isModified());
}

void EditorWindow::ShowCell(int column, int row) {
    hovered_ = QPoint(column, row);
    // A negative column means the pointer is off the board: only the zoom is shown.
    if (column < 0) {
        cellLabel_->setText(tr("Масштаб %1×").arg(canvas_->zoom()));
        return;
    }
    const LevelGrid& grid = model_.grid();
    QString text =
        QStringLiteral("%1: %2").arg(CellText(column, row), CellKindText(grid.cells[column][row]));
    // The player and enemies are kept in pixels, so the cell's corner, column × kCellSize and row
    // × kCellSize, is what is compared.
    if (grid.playerX == column * kCellSize && grid.playerY == row * kCellSize) {
        text += tr(", игрок");
    }
    const std::pair<int, int> at{column * kCellSize, row * kCellSize};
    // Counts enemies standing exactly on the cell's corner: two there give «, врагов: 2», one
    // gives «, враг».
    const auto enemies = std::count(grid.enemies.begin(), grid.enemies.end(), at);
    if (enemies == 1) {
        text += tr(", враг");
    } else if (enemies > 1) {
        text += tr(", врагов: %1").arg(enemies);
    }
    cellLabel_->setText(text + QStringLiteral("    ") + tr("Масштаб %1×").arg(canvas_->zoom()));
}

void EditorWindow::Warn(const QString& text) {
    QMessageBox::warning(this, tr("Редактор уровней"), text);
}

void EditorWindow::WarnUnproven() {
    Warn(
        tr("Уровень не сохранён: его проходимость не доказана. Выигрыш не "
           "найден, или поиск отменён. Снимите флажок «Сохранять только "
           "проходимые уровни», чтобы сохранить его как есть."));
}

// True when there are no changes, when saving succeeded, or when «Не сохранять» was chosen;
// Escape, «Отмена» or a failed save return false and the level stays.
bool EditorWindow::MaySetLevelAside() {
    if (!model_.isModified()) {
        return true;
    }
    QMessageBox box(QMessageBox::Question, tr("Несохранённые изменения"),
                    tr("Уровень «%1» изменён. Сохранить изменения?")
                        .arg(model_.path().isEmpty() ? tr("Новый уровень")
                                                     : QFileInfo(model_.path()).fileName()),
                    QMessageBox::NoButton, this);
    QPushButton* save = box.addButton(tr("Сохранить"), QMessageBox::AcceptRole);
    QPushButton* drop = box.addButton(tr("Не сохранять"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(tr("Отмена"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save) {
        // Save may go on to SaveAs and to the proof check, and its result decides whether the
        // level may be set aside.
        return Save();
    }
    return box.clickedButton() == drop;
}

bool EditorWindow::NewLevel() {
    if (!MaySetLevelAside()) {
        return false;
    }
    model_.NewLevel();
    return true;
}

bool EditorWindow::OpenFile(const QString& path) {
    // The path is compared as a string: reopening the same unchanged file does nothing.
    if (path == model_.path() && !model_.isModified()) {
        return true;
    }
    // The file is read first: a damaged one is refused without a question about the changes.
    LevelFile level;
    if (std::optional<QString> problem = LevelModel::Read(path, level)) {
        Warn(*problem + QLatin1Char(' ') + tr("Редактируемый уровень остался прежним."));
        return false;
    }
    if (!MaySetLevelAside()) {
        return false;
    }
    // Saving the changes may have written that very file: what it holds now is opened.
    if (QFileInfo(model_.path()) == QFileInfo(path)) {
        if (std::optional<QString> problem = LevelModel::Read(path, level)) {
            Warn(*problem);
            return false;
        }
    }
    // The level becomes the editor's document and the path goes to the top of the recent files.
    model_.Load(path, std::move(level));
    RememberRecent(path);
    return true;
}

bool EditorWindow::Save() {
    return model_.path().isEmpty() ? SaveAs() : SaveTo(model_.path());
}

bool EditorWindow::SaveAs() {
    // A level that would be refused is refused before the file is chosen.
    if (requireProof_->isChecked() && !proof_->ProveAndWait(this)) {
        WarnUnproven();
        return false;
    }
    // The dialog preselects the filter matching the level's current format; the user's choice
    // comes back in filter.
    QString filter = model_.format() == LevelFormat::Packed ? PackedFilter() : SourceFilter();
    QString path = QFileDialog::getSaveFileName(this, tr("Сохранить уровень"), SaveStart(),
                                                PackedFilter() + ";;" + SourceFilter(), &filter,
                                                QFileDialog::DontUseNativeDialog);
    if (path.isEmpty()) {
        return false;
    }
    RememberFolder(path);
    // A typed suffix is kept as it is; with none, the chosen filter decides, so «forest» under the
    // text filter becomes forest.txt.
    if (QFileInfo(path).suffix().isEmpty()) {
        path += filter == SourceFilter() ? QStringLiteral(".txt") : QStringLiteral(".grb");
    }
    return SaveTo(path);
}

bool EditorWindow::SaveTo(const QString& path) {
    // The proof is checked here as well, so Save to an existing path is held to the same rule as
    // SaveAs.
    if (requireProof_->isChecked() && !proof_->ProveAndWait(this)) {
        WarnUnproven();
        return false;
    }
    if (std::optional<QString> problem = model_.Save(path)) {
        // The level is still only here: another place is offered at once.
        QMessageBox box(QMessageBox::Warning, tr("Редактор уровней"), *problem,
                        QMessageBox::NoButton, this);
        QPushButton* elsewhere = box.addButton(tr("Сохранить как..."), QMessageBox::AcceptRole);
        box.addButton(tr("Отмена"), QMessageBox::RejectRole);
        box.setDefaultButton(elsewhere);
        box.exec();
        // The result is SaveAs's own, so cancelling there or here leaves the level unsaved and
        // false returned.
        return box.clickedButton() == elsewhere && SaveAs();
    }
    RememberRecent(path);
    // A positive number means the file is one of the open set's levels, and the panel reloads to
    // show what was written.
    if (levelSet_->set().NumberOf(path) > 0) {
        levelSet_->Reload();
    }
    return true;
}

bool EditorWindow::OpenLevelSet(const QString& folder) {
    // OpenFolder returns a problem text, or nothing when the folder opened as a set.
    if (std::optional<QString> problem = levelSet_->OpenFolder(folder)) {
        Warn(*problem);
        return false;
    }
    setDock_->show();
    FollowOpenLevel();
    return true;
}

bool EditorWindow::PlayLevelSet() {
    const LevelSet& set = levelSet_->set();
    // With no set open there is nothing to play, and nothing is said.
    if (!set.isOpen()) {
        return false;
    }
    // The game plays the files: changes to one of them are saved first, or dropped.
    if (set.NumberOf(model_.path()) > 0 && !MaySetLevelAside()) {
        return false;
    }
    // What the game would refuse is said here, naming what is missing, and nothing starts.
    if (const std::optional<std::string> refusal =
            LevelSetRefusal(std::filesystem::path(set.folder().toStdU16String()),
                            QDir(set.folder()).dirName().toStdString())) {
        Warn(QString::fromStdString(*refusal));
        return false;
    }
    // gameProgram_ overrides the search; otherwise the game is looked for beside the editor, and
    // «.exe» is added when the bare name is not executable.
    QString program = gameProgram_;
    if (program.isEmpty()) {
        const QDir here(QCoreApplication::applicationDirPath());
        program = here.filePath(QStringLiteral("grubbleton"));
        if (!QFileInfo(program).isExecutable()) {
            program += QStringLiteral(".exe");
        }
    }
    // The game is started detached, with «--levels» and the set's folder, and runs on after the
    // editor closes.
    if (!QProcess::startDetached(program, {QStringLiteral("--levels"), set.folder()})) {
        Warn(tr("Не удалось запустить игру (%1).").arg(QDir::toNativeSeparators(program)));
        return false;
    }
    statusBar()->showMessage(tr("Игра запущена на наборе «%1».").arg(QDir(set.folder()).dirName()),
                             8000);
    return true;
}

bool EditorWindow::NewLevelSet(const QString& folder) {
    const QDir dir(folder);
    // A folder that holds a set already is opened as it is, never started over.
    if (dir.exists() &&
        !dir.entryList({QStringLiteral("Levels.ini"), QStringLiteral("*.grb")}, QDir::Files)
             .isEmpty()) {
        Warn(tr("В папке «%1» уже есть уровни: откройте её как набор (Ctrl+L).")
                 .arg(QDir::toNativeSeparators(folder)));
        return false;
    }
    QSaveFile ini(dir.filePath(QStringLiteral("Levels.ini")));
    // The folder is made before the file is opened, since QSaveFile cannot create its file in a
    // missing folder; exactly 3 bytes must be written, and commit puts the file in place.
    if (!QDir().mkpath(folder) || !ini.open(QIODevice::WriteOnly) || ini.write("0\r\n") != 3 ||
        !ini.commit()) {
        Warn(tr("Не удалось создать набор в папке «%1»: %2.")
                 .arg(QDir::toNativeSeparators(folder), FileFailureText(ini)));
        return false;
    }
    if (!OpenLevelSet(folder)) {
        return false;
    }
    statusBar()->showMessage(
        tr("Набор «%1» создан: добавляйте в него уровни кнопкой «Добавить» (Ctrl+D).")
            .arg(dir.dirName()),
        10000);
    return true;
}

bool EditorWindow::ExportLevelSet(const QString& path) {
    LevelSet& set = levelSet_->set();
    // Reloaded first so set.count() below matches the files on disk.
    if (set.ChangedOnDisk()) {
        levelSet_->Reload();
    }
    const QDir folder(set.folder());
    // The set as the game would play it, or the level at fault named and nothing written.
    if (const std::optional<std::string> refusal = LevelSetRefusal(
            std::filesystem::path(set.folder().toStdU16String()), folder.dirName().toStdString())) {
        Warn(QString::fromStdString(*refusal));
        return false;
    }
    std::vector<SetFile> files;
    // Number 0 stands for Levels.ini and 1 to count for the levels, so a set of 3 gives
    // Levels.ini, 1.grb, 2.grb and 3.grb, four files in all.
    for (int number = 0; number <= set.count(); ++number) {
        const QString name =
            number == 0 ? QStringLiteral("Levels.ini") : QStringLiteral("%1.grb").arg(number);
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            Warn(tr("Не удалось прочитать «%1»: %2.").arg(name, FileFailureText(file)));
            return false;
        }
        const QByteArray bytes = file.readAll();
        files.push_back({name.toStdString(), bytes.toStdString()});
    }
    const std::string archive = PackLevelSetArchive(folder.dirName().toStdString(), files);
    // Read back as the game will read it before it is written.
    std::vector<SetFile> check;
    if (const std::optional<ArchiveFault> fault = ReadLevelSetArchive(archive, check);
        fault || check != files) {
        Warn(fault
                 ? QString::fromStdString(ArchiveFaultText(*fault, folder.dirName().toStdString()))
                 : tr("Архив набора не совпал с его файлами: он не записан."));
        return false;
    }
    // Through QSaveFile, a failed write never replaces an existing archive at that path.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(archive.data(), static_cast<qint64>(archive.size())) !=
            static_cast<qint64>(archive.size()) ||
        !out.commit()) {
        Warn(tr("Не удалось записать файл «%1»: %2.")
                 .arg(QFileInfo(path).fileName(), FileFailureText(out)));
        return false;
    }
    statusBar()->showMessage(tr("Набор «%1» записан в «%2»: его играют командой grubbleton "
                                "--levels и этим файлом.")
                                 .arg(folder.dirName(), QDir::toNativeSeparators(path)),
                             10000);
    return true;
}

void EditorWindow::ChooseLevelSet() {
    // With a set open, the dialog starts in its folder.
    const QString start = levelSet_->set().isOpen() ? levelSet_->set().folder() : StartFolder();
    const QString folder = QFileDialog::getExistingDirectory(
        this, tr("Папка с уровнями"), start,
        QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    if (!folder.isEmpty()) {
        QSettings().setValue(kLastFolderKey, folder);
        OpenLevelSet(folder);
    }
}

bool EditorWindow::AddToLevelSet() {
    LevelSet& set = levelSet_->set();
    if (!set.isOpen()) {
        Warn(tr("Сначала откройте набор уровней (Файл → Открыть набор уровней)."));
        return false;
    }
    // What would refuse the level is said before any question.
    std::string bytes;
    // The bytes are made once here, for the path of level 1 of the set, and the same bytes are
    // appended later.
    if (std::optional<QString> problem = model_.FileBytes(set.LevelPath(1), bytes)) {
        Warn(*problem);
        return false;
    }
    if (requireProof_->isChecked() && !proof_->ProveAndWait(this)) {
        Warn(tr("Уровень не добавлен: его проходимость не доказана."));
        return false;
    }
    // The number offered is the one the set has now, whoever else changed it.
    if (set.ChangedOnDisk()) {
        levelSet_->Reload();
    }
    // The next free number: a set of 12 levels gets level 13, file 13.grb.
    const int number = set.count() + 1;
    const QString path = set.LevelPath(number);
    // A level that has a file keeps it and only a copy goes into the set; a level with none takes
    // the new set file as its own.
    const bool ownFile = !model_.path().isEmpty();
    const QString setName = QDir(set.folder()).dirName();
    QMessageBox box(QMessageBox::Question, tr("Добавить уровень в набор"),
                    ownFile
                        ? tr("Добавить копию уровня «%1» в набор «%2» уровнем №%3 (файл %3.grb)? "
                             "Редактироваться будет по-прежнему «%1».")
                              .arg(QFileInfo(model_.path()).fileName(), setName)
                              .arg(number)
                        : tr("Добавить новый уровень в набор «%1» уровнем №%2? Он будет сохранён в "
                             "файл %2.grb этого набора, и дальше редактируется этот файл.")
                              .arg(setName)
                              .arg(number),
                    QMessageBox::NoButton, this);
    QPushButton* add = box.addButton(tr("Добавить"), QMessageBox::AcceptRole);
    box.addButton(tr("Отмена"), QMessageBox::RejectRole);
    box.setDefaultButton(add);
    box.exec();
    if (box.clickedButton() != add) {
        return false;
    }
    // Refused, with nothing written, when the set changed while the question was open.
    if (std::optional<QString> problem = levelSet_->AppendLevel(bytes)) {
        Warn(*problem);
        return false;
    }
    if (!ownFile) {
        // The new file holds the level as it stands: it becomes the level's file.
        model_.WrittenTo(path);
    }
    statusBar()->showMessage(
        tr("Уровень добавлен в набор «%1» под номером %2.").arg(setName).arg(number), 8000);
    return true;
}

// numbers is indexed by old number − 1 and holds the new number, 0 for a level removed: if the
// edited file was 4.grb and numbers[3] is 2, the path becomes the set's 2.grb.
void EditorWindow::Renumbered(const QList<int>& numbers) {
    // The number the level had before the change: the set has renumbered its files already.
    const QFileInfo info(model_.path());
    bool ok = false;
    const int was = info.completeBaseName().toInt(&ok);
    // Only a file named by a number, inside the open set's folder and within the list, is
    // followed.
    if (!ok || info.absolutePath() != levelSet_->set().folder() || was < 1 ||
        was > numbers.size()) {
        return;
    }
    const int now = numbers[was - 1];
    if (now == 0) {
        // The level's file left the set: the level has no file now and the next Save asks where to
        // write it.
        model_.SetPath(QString());
    } else if (now != was) {
        model_.SetPath(levelSet_->set().LevelPath(now));
    }
}

int EditorWindow::LevelNumber() const {
    const int inSet = levelSet_->set().NumberOf(model_.path());
    // The set's numbering wins; a level outside the set uses the model's own number.
    return inSet > 0 ? inSet : model_.levelNumber();
}

void EditorWindow::FollowOpenLevel() {
    levelSet_->ShowOpenLevel(levelSet_->set().NumberOf(model_.path()));
    proof_->SetLevelNumber(LevelNumber());
}

QString EditorWindow::StartFolder() const {
    const QString last = QSettings().value(kLastFolderKey).toString();
    // The remembered folder must still exist and lie outside the game's media; after it come
    // Documents, then the home folder.
    if (!last.isEmpty() && QFileInfo(last).isDir() && !InGameMedia(last)) {
        return last;
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// Returns a file path, not a folder, when the level has a file: the dialog then offers that same
// file.
QString EditorWindow::SaveStart() const {
    if (model_.path().isEmpty()) {
        return StartFolder();
    }
    // A shipped level is saved as the level maker's own copy, not over the game's file.
    const QFileInfo file(model_.path());
    // A level from the game's media is offered under the same file name in StartFolder.
    return InGameMedia(file.absolutePath()) ? QDir(StartFolder()).filePath(file.fileName())
                                            : model_.path();
}

bool EditorWindow::InGameMedia(const QString& folder) const {
    if (media_.empty()) {
        return false;
    }
    // Canonical paths resolve links and «..», so the same folder reached two ways still matches.
    const QString media =
        QFileInfo(QString::fromStdU16String(media_.u16string())).canonicalFilePath();
    const QString here = QFileInfo(folder).canonicalFilePath();
    // The separator keeps a sibling such as media2 from counting as inside media; a folder that
    // does not exist has an empty canonical path and never matches.
    return !media.isEmpty() && (here == media || here.startsWith(media + QLatin1Char('/')));
}

void EditorWindow::RememberFolder(const QString& path) {
    // Keeps the folder holding the file, so the next dialog starts beside it.
    QSettings().setValue(kLastFolderKey, QFileInfo(path).absolutePath());
}

void EditorWindow::TestPlay() {
    // WhyNotPlayable returns the reason the level cannot be played, or nothing.
    if (std::optional<QString> problem = model_.WhyNotPlayable()) {
        Warn(*problem);
        return;
    }
    StartTestPlay(model_.grid());
}

bool EditorWindow::TestPlayFrom(QPoint cell) {
    // A cell off the board is ignored and false returned.
    if (cell.x() < 0 || cell.x() >= kColumns || cell.y() < 0 || cell.y() >= kRows) {
        return false;
    }
    // The player put there as the palette puts him: the cell gives way unless it is a ladder,
    // and an enemy there makes room. The level itself stays as it is.
    LevelModel start;
    // The copy is loaded with an empty path, and the player is painted into it, so the edited
    // level and its undo history stay untouched.
    start.Replace(model_.level(), QString());
    start.Paint(cell.x(), cell.y(), Tool::Player);
    StartTestPlay(start.grid());
    return true;
}

void EditorWindow::ChooseTestStart() {
    const std::optional<QPoint> cell =
        !canvas_->selection().empty()
            ? std::optional<QPoint>(QPoint(canvas_->selection().left, canvas_->selection().top))
            : canvas_->hoveredCell();
    if (!cell) {
        Warn(
            tr("Выделите клетку, с которой начать (клавиша S и щелчок по клетке), или наведите на "
               "неё указатель и нажмите Shift+F5."));
        return;
    }
    TestPlayFrom(*cell);
}

// The grid arrives by value, so clearing its enemies never reaches the model.
void EditorWindow::StartTestPlay(LevelGrid grid) {
    // A running replay of the proof is stopped before the test game starts.
    proof_->replayer().Stop();
    if (!enemiesInTestPlay_->isChecked()) {
        grid.enemies.clear();
    }
    const LevelSet& set = levelSet_->set();
    const int inSet = set.NumberOf(model_.path());
    // The set's level count is given only when the level is one of the set's files, otherwise 0;
    // exec blocks until the test window closes.
    TestPlayWindow window(grid, media_, LevelNumber(), inSet > 0 ? set.count() : 0, canvas_->zoom(),
                          this);
    window.exec();
}

void EditorWindow::RememberRecent(const QString& path) {
    QSettings settings;
    QStringList files = settings.value(kRecentKey).toStringList();
    const QString full = QFileInfo(path).absoluteFilePath();
    // The path is made absolute and any earlier entry removed, so reopening a file moves it to the
    // front instead of listing it twice.
    files.removeAll(full);
    files.prepend(full);
    while (files.size() > kRecentFiles) {
        files.removeLast();
    }
    settings.setValue(kRecentKey, files);
    RebuildRecentMenu();
}

void EditorWindow::RebuildRecentMenu() {
    recent_->clear();
    const QStringList files = QSettings().value(kRecentKey).toStringList();
    for (const QString& path : files) {
        // Each action keeps its own path, and opening goes through OpenFile with its checks and
        // its question about changes.
        recent_->addAction(path, this, [this, path] { OpenFile(path); });
    }
    // With no recent files the submenu is greyed out.
    recent_->setEnabled(!files.isEmpty());
}

void EditorWindow::closeEvent(QCloseEvent* event) {
    // Cancelling the question about changes, or a failed save, keeps the window open.
    if (!MaySetLevelAside()) {
        event->ignore();
        return;
    }
    // The proof search and the set's checks are cancelled before the window is allowed to close.
    proof_->runner().Cancel();
    levelSet_->runner().Cancel();
    event->accept();
}

}  // namespace grb
