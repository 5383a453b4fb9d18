// The editor as a level maker works with it: two editor windows on one level set, what is refused
// before any question is asked, where a save starts, what undo names, the set's proofs with the
// margin a player has, regions carried between windows, and test play from a chosen cell.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>
#include <functional>

#include "EditorTesting.h"
#include "EditorWindow.h"
#include "LevelFragment.h"
#include "LevelSetArchive.h"
#include "LevelSetPanel.h"
#include "ProofPanel.h"
#include "TestPlayWindow.h"

namespace grb::test {
namespace {

// Calls `act` on each message window as it opens (with its text), until the watch ends.
class MessageHandler {
public:
    explicit MessageHandler(std::function<void(QMessageBox*)> act) : act_(std::move(act)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box != nullptr && box != last_) {
                last_ = box;
                texts << box->text();
                act_(box);
            }
        });
        timer_.start(10);
    }
    QStringList texts;

private:
    std::function<void(QMessageBox*)> act_;
    QMessageBox* last_ = nullptr;
    QTimer timer_;
};

void Click(QMessageBox* box, const QString& text) {
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == text) {
            button->click();
            return;
        }
    }
    box->close();
}

// The directory each file dialog opened in, each one called off at once.
class DialogWatch {
public:
    DialogWatch() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                starts << dialog->directory().absolutePath();
                files << dialog->selectedFiles();
                dialog->reject();
            }
        });
        timer_.start(10);
    }
    QStringList starts;
    QStringList files;

private:
    QTimer timer_;
};

QAction* MenuAction(QMainWindow& window, const QString& prefix) {
    for (QAction* action : window.findChildren<QAction*>()) {
        if (action->text().startsWith(prefix)) {
            return action;
        }
    }
    return nullptr;
}

// A level told apart from the others by an apple of its own.
EditedLevel MarkedLevel(int mark) {
    LevelModel model;
    model.Replace({Grid(kWalkLevel), true}, QStringLiteral("уровень"));
    model.Paint(10 + mark, 10, Tool::Empty);
    return model.level();
}

class LevelMakerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("grbedit-maker-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("grbedit-maker-tests"));
    }
    void init() {
        QVERIFY(folder_.isValid());
        QSettings().clear();
    }

    // Two editor windows on one set: each adds its level under a number of its own, neither
    // writes over the other's file, each shows what the other added; a set changed while the
    // question is open is not written to at all.
    void TwoEditorsOnOneSetKeepEachOthersLevels() {
        const QString media = folder_.filePath(QStringLiteral("Общий набор"));
        MakeLevelSet(media, 2);
        if (QTest::currentTestFailed()) {
            return;
        }
        EditorWindow a({});
        EditorWindow b({});
        QVERIFY(a.OpenLevelSet(media));
        QVERIFY(b.OpenLevelSet(media));
        {
            MessageWatch watch;
            watch.answer = QStringLiteral("Добавить");
            b.model().Replace(MarkedLevel(1), QStringLiteral("уровень"));
            QVERIFY(b.AddToLevelSet());
        }
        const QByteArray fromB = ReadBytes(media + QStringLiteral("/3.grb"));
        QVERIFY(!fromB.isEmpty());

        {
            MessageWatch watch;
            watch.answer = QStringLiteral("Добавить");
            a.model().Replace(MarkedLevel(2), QStringLiteral("уровень"));
            QVERIFY(a.AddToLevelSet());
            QCOMPARE(watch.texts.size(), 1);
            QVERIFY2(watch.texts[0].contains(QStringLiteral("№4")), qPrintable(watch.texts[0]));
        }
        QCOMPARE(ReadBytes(media + QStringLiteral("/3.grb")), fromB);
        QCOMPARE(ReadBytes(media + QStringLiteral("/Levels.ini")), QByteArray("4\r\n"));
        LevelModel added;
        QVERIFY(!added.Open(media + QStringLiteral("/4.grb")));
        QCOMPARE(added.grid(), a.model().grid());
        QVERIFY(a.model().path().endsWith(QStringLiteral("/4.grb")));
        // B sees A's level without being asked to.
        QTRY_COMPARE_WITH_TIMEOUT(b.levelSet()->list()->count(), 4, 5000);

        // Another program adds a level while B asks whether to add: B writes nothing.
        const QByteArray foreign = ReadBytes(media + QStringLiteral("/1.grb"));
        {
            MessageHandler handler([&](QMessageBox* box) {
                if (box->text().startsWith(QStringLiteral("Добавить"))) {
                    WriteBytes(media + QStringLiteral("/5.grb"), foreign);
                    WriteBytes(media + QStringLiteral("/Levels.ini"), "5\r\n");
                    Click(box, QStringLiteral("Добавить"));
                } else {
                    box->close();
                }
            });
            b.model().Replace(MarkedLevel(3), QStringLiteral("уровень"));
            QVERIFY(!b.AddToLevelSet());
            QCOMPARE(handler.texts.size(), 2);
            QVERIFY2(handler.texts[1].contains(QStringLiteral("изменился на диске")),
                     qPrintable(handler.texts[1]));
            QCOMPARE(ReadBytes(media + QStringLiteral("/5.grb")), foreign);
            QCOMPARE(ReadBytes(media + QStringLiteral("/Levels.ini")), QByteArray("5\r\n"));
            QVERIFY(!QFile::exists(media + QStringLiteral("/6.grb")));
            QCOMPARE(b.levelSet()->list()->count(), 5);
        }

        // A file the set does not count is not written over either.
        const QString stray = media + QStringLiteral("/6.grb");
        WriteBytes(stray, "чужой файл");
        QTest::qWait(300);
        MessageWatch again;
        again.answer = QStringLiteral("Добавить");
        QVERIFY(!b.AddToLevelSet());
        QCOMPARE(ReadBytes(stray), QByteArray("чужой файл"));
        QVERIFY2(again.texts.last().contains(QStringLiteral("6.grb")),
                 qPrintable(again.texts.join(QLatin1Char('|'))));
    }

    // What will be refused is refused before a question or a file dialog: a level without its
    // player added to a set, an unproven level saved while only proven ones may be; a set the
    // game would refuse is not played, and says which level is missing.
    void RefusesBeforeItAsks() {
        const QString media = folder_.filePath(QStringLiteral("Неполный"));
        MakeLevelSet(media, 2);
        if (QTest::currentTestFailed()) {
            return;
        }
        EditorWindow window({});
        QVERIFY(window.OpenLevelSet(media));
        window.model().Replace({Grid(kWalkLevel), true}, QStringLiteral("уровень"));
        window.model().Clear(0, 2);  // the player
        QVERIFY(!window.model().hasPlayer());
        {
            MessageWatch watch;
            watch.answer = QStringLiteral("Добавить");
            QVERIFY(!window.AddToLevelSet());
            QCOMPARE(watch.texts.size(), 1);
            QVERIFY2(!watch.texts[0].startsWith(QStringLiteral("Добавить")),
                     qPrintable(watch.texts[0]));
            QVERIFY(!QFile::exists(media + QStringLiteral("/3.grb")));
        }
        {
            window.requireProofAction()->setChecked(true);
            window.model().Replace({Grid(kHopelessLevel), true}, QStringLiteral("уровень"));
            MessageWatch watch;
            DialogWatch dialogs;
            QVERIFY(!window.SaveAs());
            QVERIFY2(dialogs.starts.isEmpty(), qPrintable(dialogs.starts.join(QLatin1Char('|'))));
            QCOMPARE(watch.texts.size(), 1);
            QVERIFY2(watch.texts[0].contains(QStringLiteral("не доказана")),
                     qPrintable(watch.texts[0]));
            window.requireProofAction()->setChecked(false);
        }

        // Levels.ini counts three levels, the folder holds two.
        WriteBytes(media + QStringLiteral("/Levels.ini"), "3\r\n");
        window.levelSet()->Reload();
        QListWidget* list = window.levelSet()->list();
        QCOMPARE(list->count(), 3);
        QVERIFY2(list->item(2)->text().contains(QStringLiteral("файла нет")),
                 qPrintable(list->item(2)->text()));
        const QString arguments = folder_.filePath(QStringLiteral("started.txt"));
        const QString game = folder_.filePath(QStringLiteral("game.sh"));
        WriteBytes(game, "#!/bin/sh\necho started > '" + arguments.toUtf8() + "'\n");
        QFile(game).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        window.SetGameProgram(game);
        MessageWatch watch;
        QVERIFY(!window.PlayLevelSet());
        QCOMPARE(watch.texts.size(), 1);
        QVERIFY2(watch.texts[0].contains(QStringLiteral("нет уровня №3")),
                 qPrintable(watch.texts[0]));
        QTest::qWait(200);
        QVERIFY(!QFile::exists(arguments));
    }

    // A shipped level opened from the game's Media folder is saved as the level maker's own:
    // neither a new level's save dialog nor the shipped level's starts in the game's folder.
    void SavesNeverStartInTheGamesFolder() {
        const QString media = folder_.filePath(QStringLiteral("GameMedia"));
        MakeLevelSet(media, 1);
        if (QTest::currentTestFailed()) {
            return;
        }
        EditorWindow window(media.toStdString());
        QSettings().setValue(QStringLiteral("lastFolder"), media);  // the open dialog was there
        QVERIFY(window.OpenFile(media + QStringLiteral("/1.grb")));
        DialogWatch dialogs;
        QVERIFY(!window.SaveAs());
        QVERIFY(window.NewLevel());
        QVERIFY(!window.SaveAs());
        QCOMPARE(dialogs.starts.size(), 2);
        const QString game = QDir(media).absolutePath();
        for (const QString& start : dialogs.starts) {
            QVERIFY2(!start.startsWith(game), qPrintable(start));
        }
        QVERIFY2(dialogs.files.value(0).endsWith(QStringLiteral("/1.grb")) &&
                     !dialogs.files.value(0).startsWith(game),
                 qPrintable(dialogs.files.join(QLatin1Char('|'))));
    }

    // Undo and redo say what they take back or do again; the menu shows Ctrl+Y for redo.
    void UndoNamesTheAction() {
        EditorWindow window({});
        QAction* undo = MenuAction(window, QStringLiteral("&Отменить"));
        QAction* redo = MenuAction(window, QStringLiteral("&Повторить"));
        QVERIFY(undo != nullptr && redo != nullptr);
        QCOMPARE(undo->text(), QStringLiteral("&Отменить"));
        QVERIFY(!undo->isEnabled());
        QCOMPARE(redo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Y));
        QVERIFY(redo->shortcuts().contains(QKeySequence(QKeySequence::Redo)));
        const struct {
            std::function<void(LevelModel&)> act;
            const char* text;
        } cases[] = {
            {[](LevelModel& m) { m.Paint(3, 3, Tool::Brick); }, "&Отменить: рисование кирпичом"},
            {[](LevelModel& m) { m.Clear(3, 3); }, "&Отменить: стирание"},
            {[](LevelModel& m) { m.Fill(1, 1, 4, 4, Tool::Ladder); },
             "&Отменить: заполнение прямоугольника лестницей"},
            {[](LevelModel& m) { m.SetAppleCount(7); }, "&Отменить: число яблок"},
        };
        for (const auto& c : cases) {
            c.act(window.model());
            QCOMPARE(undo->text(), QString::fromUtf8(c.text));
        }
        undo->trigger();
        QCOMPARE(redo->text(), QStringLiteral("&Повторить: число яблок"));
        QVERIFY(redo->isEnabled());
    }

    // «Проверить все» tells each proven level's margin for a player, and the set panel keeps
    // its width as the answers come in, so the board beside it is not squeezed.
    void ProvingTheSetGivesTheMarginAndKeepsTheWidth() {
        const QString media = folder_.filePath(QStringLiteral("Запас"));
        MakeLevelSet(media, 2);
        if (QTest::currentTestFailed()) {
            return;
        }
        EditorWindow window({});
        QVERIFY(window.OpenLevelSet(media));
        window.resize(1200, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        LevelSetPanel* panel = window.levelSet();
        const int width = panel->width();
        const int boardWidth = window.canvas()->width();
        QSignalSpy proved(panel, &LevelSetPanel::provedAll);
        panel->ProveAll();
        QVERIFY(proved.wait(60000));
        QApplication::processEvents();
        QVERIFY2(panel->summary()->text().contains(QStringLiteral("С запасом для игрока: 2 из 2")),
                 qPrintable(panel->summary()->text()));
        for (int row = 0; row < panel->list()->count(); ++row) {
            const QString text = panel->list()->item(row)->text();
            QVERIFY2(text.contains(QStringLiteral("с запасом")), qPrintable(text));
        }
        // The answers take more lines, never more width: the board is not squeezed.
        QVERIFY2(panel->width() <= width, qPrintable(QString::number(panel->width())));
        QVERIFY2(window.canvas()->width() >= boardWidth,
                 qPrintable(QString::number(window.canvas()->width())));
    }

    // A region copied in one editor window and pasted into another through the clipboard, as
    // level text; cut, moved, mirrored and flood-filled, each one undo step.
    void RegionsTravelAndUndo() {
        EditorWindow from({});
        EditorWindow to({});
        from.model().Replace({Grid({"....^", "..H.^", "P*H.^...E", "#######", "."}), true},
                             QStringLiteral("уровень"));
        from.canvas()->SetSelection(RectBetween(1, 1, 2, 2));
        from.CopySelection();
        QCOMPARE(QApplication::clipboard()->text().section(QLatin1Char('\n'), 1),
                 QStringLiteral(".H\n*H\n"));
        // Into the other window, where its selection begins.
        to.canvas()->SetSelection(RectBetween(10, 5, 10, 5));
        const EditedLevel before = to.model().level();
        QVERIFY(to.PasteClipboard());
        QCOMPARE(to.model().grid().cells[11][5], std::int16_t{Ladder});
        QCOMPARE(to.model().grid().cells[10][6], std::int16_t{Apple});
        QCOMPARE(to.model().grid().apples, before.grid.apples + 1);
        QCOMPARE(to.canvas()->selection(), RectBetween(10, 5, 11, 6));
        to.model().undoStack()->undo();
        QCOMPARE(to.model().level(), before);

        // The whole level travels too, its player and enemy with it.
        from.canvas()->SetSelection({});
        from.CopySelection();
        to.canvas()->SetSelection({});
        QVERIFY(to.PasteClipboard());
        QCOMPARE(to.model().grid(), from.model().grid());

        // Cut, then moved by a drag of the selection, then mirrored: one step each.
        LevelModel& model = from.model();
        const int steps = model.undoStack()->count();
        model.MoveRegion(RectBetween(0, 2, 1, 2), 5, 4);  // the player and the apple
        QCOMPARE(model.grid().playerX, 5 * kCellSize);
        QCOMPARE(model.grid().playerY, 4 * kCellSize);
        QCOMPARE(model.grid().cells[6][4], std::int16_t{Apple});
        QCOMPARE(model.grid().cells[1][2], std::int16_t{Empty});
        model.MirrorRegion(RectBetween(5, 4, 6, 4));
        QCOMPARE(model.grid().playerX, 6 * kCellSize);
        QCOMPARE(model.grid().cells[5][4], std::int16_t{Apple});
        from.canvas()->SetSelection(RectBetween(8, 2, 8, 2));
        QVERIFY(MenuAction(from, QStringLiteral("Вы&резать"))->isEnabled());
        MenuAction(from, QStringLiteral("Вы&резать"))->trigger();
        QVERIFY(model.grid().enemies.empty());
        QVERIFY(ParseFragment(QApplication::clipboard()->text().toStdString())->enemies.size() ==
                1);
        QCOMPARE(model.undoStack()->count(), steps + 3);
        QCOMPARE(model.undoStack()->undoText(), QStringLiteral("вырезание"));
        model.undoStack()->undo();
        QCOMPARE(model.grid().enemies.size(), std::size_t{1});

        // Flood fill: the floor's joined bricks become ladder, nothing else does.
        QVERIFY(model.FloodFill(0, 3, Tool::Ladder));
        for (int column = 0; column < 7; ++column) {
            QCOMPARE(model.grid().cells[column][3], std::int16_t{Ladder});
        }
        QCOMPARE(model.grid().cells[0][5], std::int16_t{Brick});  // below the empty row
        QVERIFY(!model.FloodFill(0, 3, Tool::Ladder));
        QVERIFY(!model.FloodFill(0, 3, Tool::Enemy));
    }

    // Test play from a chosen cell, with the enemies left out when asked: the level itself
    // stays as it is.
    void TestPlayStartsWhereAskedWithoutEnemies() {
        EditorWindow window({});
        window.model().Replace({Grid({"....^", "....^", "P.*.^...E"}), true},
                               QStringLiteral("уровень"));
        const LevelGrid level = window.model().grid();
        window.enemiesInTestPlayAction()->setChecked(false);
        std::optional<std::pair<int, int>> player;
        int enemies = -1;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* play = qobject_cast<TestPlayWindow*>(widget);
                if (play != nullptr && play->isVisible() && !play->messages().empty()) {
                    timer.stop();
                    player = std::make_pair(play->game().state().intPlayerX,
                                            play->game().state().intPlayerY);
                    enemies = play->game().state().intEnemyCount;
                    QTimer::singleShot(0, play, &QDialog::close);
                }
            }
        });
        timer.start(10);
        MessageWatch watch;  // the ready message
        QVERIFY(window.TestPlayFrom(QPoint(3, 2)));
        QVERIFY(player.has_value());
        QCOMPARE(*player, std::make_pair(3 * kCellSize, 2 * kCellSize));
        QCOMPARE(enemies, 0);
        QCOMPARE(window.model().grid(), level);
        QVERIFY(!window.TestPlayFrom(QPoint(kColumns, 0)));
    }

    // «Экспортировать набор…»: one file the game reads back as the same set; a set the game
    // would refuse is not written, and the level at fault is named.
    void ExportsTheSetAsOneFile() {
        const QString media = folder_.filePath(QStringLiteral("Набор на экспорт"));
        MakeLevelSet(media, 2);
        if (QTest::currentTestFailed()) {
            return;
        }
        EditorWindow window({});
        QVERIFY(window.OpenLevelSet(media));
        const QString archive = folder_.filePath(QStringLiteral("набор.zip"));
        QVERIFY(window.ExportLevelSet(archive));
        std::vector<SetFile> files;
        QCOMPARE(ReadLevelSetArchive(ReadBytes(archive).toStdString(), files), std::nullopt);
        QCOMPARE(files.size(), std::size_t{3});
        QCOMPARE(QByteArray::fromStdString(files[2].bytes),
                 ReadBytes(media + QStringLiteral("/2.grb")));

        QFile::remove(media + QStringLiteral("/2.grb"));
        const QString refused = folder_.filePath(QStringLiteral("неполный.zip"));
        MessageWatch watch;
        QVERIFY(!window.ExportLevelSet(refused));
        QVERIFY(!QFile::exists(refused));
        QCOMPARE(watch.texts.size(), 1);
        QVERIFY2(watch.texts[0].contains(QStringLiteral("нет уровня №2")),
                 qPrintable(watch.texts[0]));
    }

    // A new set in a folder of its own, filled and a level copied; a folder with levels in it is
    // not started over.
    void MakesANewSetAndCopiesALevel() {
        const QString media = folder_.filePath(QStringLiteral("Новый набор"));
        EditorWindow window({});
        QVERIFY(window.NewLevelSet(media));
        QCOMPARE(ReadBytes(media + QStringLiteral("/Levels.ini")), QByteArray("0\r\n"));
        QCOMPARE(window.levelSet()->list()->count(), 0);
        MessageWatch watch;
        watch.answer = QStringLiteral("Добавить");
        window.model().Replace(MarkedLevel(1), QStringLiteral("уровень"));
        QVERIFY(window.AddToLevelSet());
        QVERIFY(window.NewLevel());
        window.model().Replace(MarkedLevel(2), QStringLiteral("уровень"));
        QVERIFY(window.AddToLevelSet());
        const QByteArray first = ReadBytes(media + QStringLiteral("/1.grb"));
        const QByteArray second = ReadBytes(media + QStringLiteral("/2.grb"));
        QVERIFY(first != second);

        QVERIFY(!window.levelSet()->DuplicateLevel(1));
        QCOMPARE(ReadBytes(media + QStringLiteral("/Levels.ini")), QByteArray("3\r\n"));
        QCOMPARE(ReadBytes(media + QStringLiteral("/2.grb")), first);
        QCOMPARE(ReadBytes(media + QStringLiteral("/3.grb")), second);
        // The level being edited (the second) follows its file to its new number.
        QVERIFY(window.model().path().endsWith(QStringLiteral("/3.grb")));

        watch.texts.clear();
        QVERIFY(!window.NewLevelSet(media));
        QCOMPARE(watch.texts.size(), 1);
        QCOMPARE(ReadBytes(media + QStringLiteral("/Levels.ini")), QByteArray("3\r\n"));
    }

    // Removing, reordering, copying and adding levels are each one step that undo takes back
    // on the files and redo makes again; the window's undo acts on the set while its panel has
    // the keyboard. A set changed elsewhere forgets those steps.
    void SetChangesAreUndone() {
        const QString media = folder_.filePath(QStringLiteral("Отмена в наборе"));
        MakeLevelSet(media, 3);
        if (QTest::currentTestFailed()) {
            return;
        }
        const auto files = [&] {
            QList<QByteArray> bytes;
            for (int number = 1; number <= 4; ++number) {
                bytes << ReadBytes(media + QStringLiteral("/%1.grb").arg(number));
            }
            return std::make_pair(bytes, ReadBytes(media + QStringLiteral("/Levels.ini")));
        };
        EditorWindow window({});
        QVERIFY(window.OpenLevelSet(media));
        LevelSetPanel* panel = window.levelSet();
        QUndoStack* history = panel->history();
        const auto start = files();
        QVERIFY(!panel->RemoveLevel(2));
        QVERIFY(!panel->MoveLevel(1, 2));
        QVERIFY(!panel->DuplicateLevel(1));
        const auto changed = files();
        QCOMPARE(history->count(), 3);
        QCOMPARE(history->undoText(), QStringLiteral("копия уровня №1"));
        for (int step = 0; step < 3; ++step) {
            history->undo();
        }
        QCOMPARE(files(), start);
        QCOMPARE(panel->list()->count(), 3);
        for (int step = 0; step < 3; ++step) {
            history->redo();
        }
        QCOMPARE(files(), changed);

        // The window's undo, with the set's panel holding the keyboard.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        panel->list()->setFocus();
        QTRY_VERIFY(panel->list()->hasFocus());
        QAction* undo = MenuAction(window, QStringLiteral("&Отменить"));
        QCOMPARE(undo->text(), QStringLiteral("&Отменить в наборе: копия уровня №1"));
        undo->trigger();
        QCOMPARE(history->index(), 2);

        // Another program changes the folder: the steps are forgotten, not played on it.
        WriteBytes(media + QStringLiteral("/Levels.ini"), "2\r\n");
        panel->Reload();
        QCOMPARE(history->count(), 0);
    }

    // The proof's replay holds on a tick and goes one tick at a time; its end is still said
    // when the board goes back to the level; the panel keeps its width meanwhile.
    void ReplayPausesStepsAndSaysItsEnd() {
        EditorWindow window({});
        window.model().Replace({Grid(kWalkLevel), true}, QStringLiteral("уровень"));
        window.resize(1200, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ProofPanel* panel = window.proof();
        QSignalSpy proved(panel, &ProofPanel::proofFinished);
        panel->Prove();
        QVERIFY(proved.wait(20000));
        QTRY_VERIFY_WITH_TIMEOUT(!panel->runner().running(), 20000);
        const int width = panel->width();
        int shown = -1;
        QObject::connect(&panel->replayer(), &ReplayPlayer::frame,
                         [&](const QImage&, int tick, int) { shown = tick; });
        panel->replayAction()->trigger();
        QCOMPARE(panel->width(), width);
        QTRY_VERIFY(shown >= 1);
        panel->pauseReplayAction()->trigger();
        QVERIFY(panel->replayer().paused());
        const int held = shown;
        QTest::qWait(600);
        QCOMPARE(shown, held);
        panel->stepReplayAction()->trigger();
        QCOMPARE(shown, held + 1);
        QVERIFY(panel->status()->text().contains(QStringLiteral("на паузе")));
        QSignalSpy ended(&panel->replayer(), &ReplayPlayer::finished);
        panel->pauseReplayAction()->trigger();  // on again
        QVERIFY(ended.wait(20000));
        QTest::qWait(2500);  // the board is the level's again
        QVERIFY(!window.canvas()->showingPlay());
        QVERIFY2(panel->status()->text().startsWith(QStringLiteral("Показ окончен")),
                 qPrintable(panel->status()->text()));
        QCOMPARE(panel->width(), width);
    }

    // Zoomed larger than the window, a level opened shows its player, wherever he starts.
    void OpensOnThePlayer() {
        LevelModel level;
        level.Replace({Grid({"^", "^", "^P"}), true}, QStringLiteral("уровень"));
        level.Paint(26, 18, Tool::Player);
        const QString path = folder_.filePath(QStringLiteral("игрок справа внизу.grb"));
        QVERIFY(!level.Save(path));
        EditorWindow window({});
        window.resize(900, 700);
        window.canvas()->SetZoom(4);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.OpenFile(path));
        const BoardCanvas* canvas = window.canvas();
        QTRY_VERIFY(canvas->visibleRegion().boundingRect().contains(CellCentre(*canvas, 26, 18)));
    }

private:
    QTemporaryDir folder_;
};

}  // namespace
}  // namespace grb::test

QTEST_MAIN(grb::test::LevelMakerTest)
#include "LevelMakerTest.moc"
