// The level editor driven as a user would, on Qt's offscreen platform: painting, filling, undo
// and redo, files written as grblevel writes them, the checks, the proof, the level set, test
// play and the questions asked before unsaved changes are lost.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <random>

#include "BoardCanvas.h"
#include "ChecksPanel.h"
#include "EditorTesting.h"
#include "EditorTexts.h"
#include "EditorWindow.h"
#include "LevelModel.h"
#include "LevelSetPanel.h"
#include "LevelSource.h"
#include "Messages.h"
#include "ProofPanel.h"
#include "TestPlayWindow.h"

namespace grb::test {
namespace {

// The apple hangs over a gap two cells wide, which only an enemy below could bridge, and the
// enemy is shut in a box: no win, and the digs along the floor leave the search more positions
// than it plays out.
const std::vector<std::string> kUndecidedLevel = {"^", "^.......................###",
                                                  "^P........*.............#E#", "#########..#"};

class EditorTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("grbedit-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("grbedit-tests"));
    }

    // Each test starts from the editor's defaults: a run cut short must not leave a setting on
    // (saving only proven levels, recent files) for the next.
    void init() {
        QVERIFY(folder_.isValid());
        QSettings().clear();
    }

    // Each tool as one click; the figures land in cells they can stand in.
    void PaintsEachTool() {
        struct Case {
            Tool tool;
            int column, row;
            std::function<bool(const LevelGrid&)> check;
        };
        const Case cases[] = {
            {Tool::Ladder, 3, 5, [](const LevelGrid& g) { return g.cells[3][5] == Ladder; }},
            {Tool::Brick, 3, 5, [](const LevelGrid& g) { return g.cells[3][5] == Brick; }},
            {Tool::Apple, 3, 5,
             [](const LevelGrid& g) { return g.cells[3][5] == Apple && g.apples == 1; }},
            {Tool::HiddenLadder, 3, 5,
             [](const LevelGrid& g) { return g.cells[3][5] == HiddenLadder; }},
            // Onto the floor: the brick gives way to the figure.
            {Tool::Player, 3, 19,
             [](const LevelGrid& g) {
                 return g.playerX == 60 && g.playerY == 380 && g.cells[3][19] == Empty;
             }},
            {Tool::Enemy, 3, 5,
             [](const LevelGrid& g) {
                 return g.enemies == std::vector<std::pair<int, int>>{{60, 100}};
             }},
        };
        for (const Case& c : cases) {
            LevelModel model;
            model.Paint(c.column, c.row, c.tool);
            QVERIFY2(c.check(model.grid()), qPrintable(ToolText(c.tool)));
            QCOMPARE(model.undoStack()->count(), 1);
            QVERIFY(model.isModified());
            model.undoStack()->undo();
            LevelModel fresh;
            QCOMPARE(model.level(), fresh.level());
        }
    }

    // A drag is one undo step; enemies are kept in reading order whatever order they came in;
    // the right button takes the enemy first, then the cell.
    void StrokesUndoAsOneStep() {
        LevelModel model;
        const EditedLevel start = model.level();
        model.BeginStroke(QStringLiteral("Кирпич"));
        for (int column = 2; column <= 6; ++column) {
            model.Paint(column, 10, Tool::Brick);
        }
        model.EndStroke();
        QCOMPARE(model.undoStack()->count(), 1);
        const EditedLevel drawn = model.level();
        for (int column = 2; column <= 6; ++column) {
            QCOMPARE(model.grid().cells[column][10], std::int16_t{Brick});
        }
        model.Paint(9, 4, Tool::Enemy);
        model.Paint(2, 4, Tool::Enemy);
        model.Paint(5, 2, Tool::Enemy);
        model.Paint(2, 4, Tool::Enemy);  // already there: no change, no step
        QCOMPARE(model.undoStack()->count(), 4);
        const std::vector<std::pair<int, int>> order = {{100, 40}, {40, 80}, {180, 80}};
        QCOMPARE(model.grid().enemies, order);
        model.Clear(2, 4);
        QCOMPARE(model.grid().enemies.size(), std::size_t{2});
        QCOMPARE(model.grid().cells[2][4], std::int16_t{Empty});
        model.Clear(2, 10);
        QCOMPARE(model.grid().cells[2][10], std::int16_t{Empty});

        for (int i = 0; i < 5; ++i) {
            model.undoStack()->undo();
        }
        QCOMPARE(model.level(), drawn);
        model.undoStack()->undo();
        QCOMPARE(model.level(), start);
        QVERIFY(!model.isModified());
        model.undoStack()->redo();
        QCOMPARE(model.level(), drawn);
    }

    void FillsAndClearsRectangles() {
        LevelModel model;
        model.Paint(4, 3, Tool::Enemy);
        model.Fill(6, 5, 3, 2, Tool::Brick);  // corners in any order
        for (int column = 3; column <= 6; ++column) {
            for (int row = 2; row <= 5; ++row) {
                QCOMPARE(model.grid().cells[column][row], std::int16_t{Brick});
            }
        }
        QCOMPARE(model.grid().cells[7][2], std::int16_t{Empty});
        QCOMPARE(model.grid().enemies.size(), std::size_t{1});  // a kind of cell leaves figures
        model.Fill(0, 0, 27, 19, std::nullopt);
        QVERIFY(model.grid().enemies.empty());
        QCOMPARE(model.grid().cells[4][3], std::int16_t{Brick});  // the enemy went first
        QCOMPARE(model.grid().cells[0][19], std::int16_t{Empty});
        model.undoStack()->undo();
        QCOMPARE(model.grid().enemies.size(), std::size_t{1});
        QCOMPARE(model.grid().cells[0][19], std::int16_t{Brick});
        QCOMPARE(model.undoStack()->count(), 3);
    }

    void AppleCountFollowsTheBoardUntilSet() {
        LevelModel model;
        ChecksPanel panel(model);
        model.Paint(1, 1, Tool::Apple);
        model.Paint(2, 1, Tool::Apple);
        QCOMPARE(model.grid().apples, 2);
        QCOMPARE(panel.appleCount()->value(), 2);
        QVERIFY(panel.followBoard()->isChecked());

        panel.appleCount()->setValue(5);
        QCOMPARE(model.grid().apples, 5);
        QVERIFY(!model.applesFollowBoard());
        QVERIFY(!panel.followBoard()->isChecked());
        model.Paint(3, 1, Tool::Apple);
        QCOMPARE(model.grid().apples, 5);
        QVERIFY(panel.problemList()
                    ->findItems(QStringLiteral("Число яблок уровня — 5, а на поле их 3."),
                                Qt::MatchExactly)
                    .size() == 1);

        panel.followBoard()->setChecked(true);
        QCOMPARE(model.grid().apples, 3);
        model.undoStack()->undo();
        QCOMPARE(model.grid().apples, 5);
        QVERIFY(!panel.followBoard()->isChecked());
    }

    // What the editor saves is what grblevel makes of it, and it opens again as the same level.
    void SavesAsGrblevelPacks() {
        LevelModel model;
        model.Fill(0, 12, 27, 12, Tool::Brick);
        model.Fill(20, 0, 20, 11, Tool::HiddenLadder);
        model.Fill(8, 12, 8, 18, Tool::Ladder);
        model.Paint(5, 11, Tool::Apple);
        model.Paint(12, 18, Tool::Apple);
        model.Paint(3, 11, Tool::Enemy);
        model.Paint(25, 18, Tool::Enemy);
        model.Paint(8, 14, Tool::Enemy);  // on the ladder
        const QString source = folder_.filePath(QStringLiteral("drawn.txt"));
        const QString packed = folder_.filePath(QStringLiteral("drawn.grb"));
        QVERIFY(!model.Save(source));
        QVERIFY(!model.isModified());
        QVERIFY(!model.Save(packed));
        const QString byTool = folder_.filePath(QStringLiteral("bytool.grb"));
        const QString command = QStringLiteral("'%1/grblevel' pack '%2' '%3'")
                                    .arg(QStringLiteral(GRB_BIN_DIR), source, byTool);
        QCOMPARE(std::system(command.toUtf8().constData()), 0);
        QCOMPARE(ReadBytes(packed), ReadBytes(byTool));

        const EditedLevel drawn = model.level();
        for (const QString& path : {source, packed}) {
            LevelModel opened;
            QVERIFY(!opened.Open(path));
            QCOMPARE(opened.level(), drawn);
            QCOMPARE(opened.path(), path);
            QVERIFY(!opened.isModified());
        }
    }

    // A shipped source keeps its comments and every byte when saved unchanged.
    void KeepsAGridSourceAsItWas() {
        const QString shipped = QStringLiteral(GRB_LEVELS_DIR "/3.txt");
        LevelModel model;
        QVERIFY(!model.Open(shipped));
        const QString copy = folder_.filePath(QStringLiteral("3.txt"));
        QVERIFY(!model.Save(copy));
        QCOMPARE(ReadBytes(copy), ReadBytes(shipped));
        QCOMPARE(model.levelNumber(), 3);
    }

    // What a readable source cannot hold is refused with the reason; the file stays untouched.
    void RefusesWhatAGridSourceCannotSay() {
        LevelModel model;
        model.Paint(4, 4, Tool::Apple);
        model.SetAppleCount(0);
        const QString path = folder_.filePath(QStringLiteral("count.txt"));
        WriteBytes(path, "old");
        const std::optional<QString> problem = model.Save(path);
        QVERIFY(problem);
        QVERIFY2(problem->contains(QStringLiteral(".grb")), qPrintable(*problem));
        QCOMPARE(ReadBytes(path), QByteArray("old"));
        QVERIFY(model.isModified());
        QVERIFY(!model.Save(folder_.filePath(QStringLiteral("count.grb"))));
    }

    // A damaged file is refused with its reason in Russian, and the level being edited stays.
    void RefusesDamagedFiles() {
        struct Case {
            const char* name;
            QByteArray bytes;
            QString reason;
        };
        const Case cases[] = {
            {"bad.txt", "....x\n",
             QStringLiteral("строка 1, знак 5: знак «x» не обозначает клетку")},
            {"short.txt", "P\n#\n", QStringLiteral("текст кончается после 2 рядов")},
            {"noise.grb", "12345,0", QStringLiteral("первая запись — «12345»")},
            {"empty.grb", "", QStringLiteral("в файле нет ни одной записи")},
            {"tile.grb", "grubbleton\r\n0\r\n9\r\n",
             QStringLiteral("код клетки 9 (столбец 1, строка 2)")},
            {"cut.grb", "grubbleton\r\n0\r\n",
             QStringLiteral("текст обрывается: нет кода клетки (столбец 1, строка 2)")},
        };
        LevelModel model;
        model.Paint(1, 1, Tool::Brick);
        const EditedLevel before = model.level();
        for (const Case& c : cases) {
            const QString path = folder_.filePath(QString::fromLatin1(c.name));
            WriteBytes(path, c.bytes);
            const std::optional<QString> problem = model.Open(path);
            QVERIFY2(problem && problem->contains(c.reason),
                     qPrintable(c.name + QStringLiteral(": ") + problem.value_or(QString())));
            QCOMPARE(model.level(), before);
            QVERIFY(model.path().isEmpty());
            QCOMPARE(model.undoStack()->count(), 1);
        }
    }

    // Russian counts take the word form their last digits ask for.
    void CountsAgreeWithTheirWords() {
        const std::pair<long long, const char*> cases[] = {
            {0, "0 ходов"},  {1, "1 ход"},       {2, "2 хода"},    {4, "4 хода"},
            {5, "5 ходов"},  {11, "11 ходов"},   {14, "14 ходов"}, {21, "21 ход"},
            {22, "22 хода"}, {111, "111 ходов"}, {101, "101 ход"}, {378, "378 ходов"},
        };
        for (const auto& [count, text] : cases) {
            QCOMPARE(CountText(count, "ход", "хода", "ходов"), QString::fromUtf8(text));
        }
    }

    // The checks follow the board; a click on a problem marks its cell.
    void ChecksSpeakRussianAndPointAtCells() {
        LevelModel model;
        BoardCanvas canvas(model);
        ChecksPanel panel(model);
        QObject::connect(&panel, &ChecksPanel::cellChosen, &canvas, &BoardCanvas::Highlight);
        QSignalSpy chosen(&panel, &ChecksPanel::cellChosen);
        const LevelGrid hopeless = Grid(kHopelessLevel);
        model.Replace({hopeless, true}, QStringLiteral("уровень"));
        QListWidget* list = panel.problemList();
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->item(0)->text(),
                 QStringLiteral("До яблока не добраться (столбец 6, строка 3)."));
        list->setCurrentRow(0);
        emit list->itemClicked(list->item(0));
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.at(0).at(0).toInt(), 5);
        QCOMPARE(chosen.at(0).at(1).toInt(), 2);
        model.Paint(4, 2, Tool::Empty);  // the wall opens
        QCOMPARE(list->count(), 0);
        // No remark is no promise of a win: with an enemy beside the player the level is lost at
        // once, and the checks say only that nothing is plainly wrong.
        model.Paint(2, 2, Tool::Enemy);
        QCOMPARE(list->count(), 0);
        const QString summary = panel.summary()->text();
        QVERIFY2(summary.startsWith(QStringLiteral("Замечаний нет")), qPrintable(summary));
        QVERIFY2(!summary.contains(QStringLiteral("можно проходить")), qPrintable(summary));
        QVERIFY2(summary.contains(QStringLiteral("F7")), qPrintable(summary));
        // A brick drawn over an enemy is remarked on, at its cell.
        model.Paint(7, 1, Tool::Enemy);
        model.Paint(7, 1, Tool::Brick);
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->item(0)->text(),
                 QStringLiteral("Враг стоит внутри кирпича (столбец 8, строка 2)."));
    }

    // The board follows the mouse: a drag paints every cell on its way, the right button clears,
    // a rectangle fills on release; the pointer's cell shows in the status bar.
    void PaintsWithTheMouse() {
        EditorWindow window({});
        window.resize(1400, 1000);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        BoardCanvas* canvas = window.canvas();
        window.palette()->Choose(Tool::Ladder);
        QTest::mousePress(canvas, Qt::LeftButton, {}, CellCentre(*canvas, 2, 3));
        QTest::mouseMove(canvas, CellCentre(*canvas, 2, 9));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, CellCentre(*canvas, 2, 9));
        for (int row = 3; row <= 9; ++row) {
            QCOMPARE(window.model().grid().cells[2][row], std::int16_t{Ladder});
        }
        QCOMPARE(window.model().undoStack()->count(), 1);
        QVERIFY(window.cellLabel()->text().startsWith(
            QStringLiteral("столбец 3, строка 10: лестница")));

        QTest::mouseClick(canvas, Qt::RightButton, {}, CellCentre(*canvas, 2, 5));
        QCOMPARE(window.model().grid().cells[2][5], std::int16_t{Empty});

        window.palette()->rectangleAction()->trigger();
        window.palette()->Choose(Tool::Apple);
        QTest::mousePress(canvas, Qt::LeftButton, {}, CellCentre(*canvas, 10, 10));
        QTest::mouseMove(canvas, CellCentre(*canvas, 12, 11));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, CellCentre(*canvas, 12, 11));
        QCOMPARE(window.model().grid().apples, 6);
        QCOMPARE(window.model().undoStack()->count(), 3);
        QVERIFY(window.isWindowModified());
    }

    // Opening over unsaved changes asks first: cancel keeps them, dropping opens, saving saves.
    void AsksBeforeUnsavedChangesAreLost() {
        const QString other = folder_.filePath(QStringLiteral("other.txt"));
        {
            LevelModel model;
            model.Paint(0, 0, Tool::Apple);
            QVERIFY(!model.Save(other));
        }
        EditorWindow window({});
        window.model().Paint(5, 5, Tool::Brick);
        const EditedLevel edited = window.model().level();

        AnswerNextMessage(QStringLiteral("Отмена"));
        QVERIFY(!window.OpenFile(other));
        QCOMPARE(window.model().level(), edited);
        QVERIFY(window.model().isModified());

        AnswerNextMessage(QStringLiteral("Не сохранять"));
        QVERIFY(window.OpenFile(other));
        QCOMPARE(window.model().grid().cells[0][0], std::int16_t{Apple});

        window.model().Paint(7, 7, Tool::Brick);
        AnswerNextMessage(QStringLiteral("Сохранить"));
        QVERIFY(window.NewLevel());
        LevelModel saved;
        QVERIFY(!saved.Open(other));
        QCOMPARE(saved.grid().cells[7][7], std::int16_t{Brick});

        // Closing the window asks too; cancelling keeps it open.
        window.show();
        window.model().Paint(1, 1, Tool::Brick);
        AnswerNextMessage(QStringLiteral("Отмена"));
        QVERIFY(!window.close());
        QVERIFY(window.isVisible());
        AnswerNextMessage(QStringLiteral("Не сохранять"));
        QVERIFY(window.close());
    }

    // A write that fails offers another place at once; cancelling keeps the level unsaved.
    void OffersAnotherPlaceWhenAWriteFails() {
        const QString blocker = folder_.filePath(QStringLiteral("blocker"));
        WriteBytes(blocker, "a file where a folder should be");
        const QString unwritable = blocker + QStringLiteral("/level.grb");
        EditorWindow window({});
        window.requireProofAction()->setChecked(false);  // a level without a player
        window.model().Paint(5, 5, Tool::Brick);

        {
            // Our own words, the system's only in parentheses after them.
            MessageWatch watch;
            watch.answer = QStringLiteral("Отмена");
            QVERIFY(!window.SaveTo(unwritable));
            QCOMPARE(watch.texts.size(), 1);
            const QString said = watch.texts[0];
            // Between the file's name and the system's text.
            const qsizetype from = said.indexOf(QStringLiteral("»: ")) + 3;
            const QString ours = said.mid(from, said.indexOf(QLatin1Char('(')) - from);
            QVERIFY2(!ours.contains(QRegularExpression(QStringLiteral("[A-Za-z]{3}"))) &&
                         ours.contains(QStringLiteral("не открывается")),
                     qPrintable(said));
        }
        QVERIFY(window.model().isModified());

        // «Сохранить как...» opens the dialog that asks where; closing it keeps the level unsaved.
        AnswerNextMessage(QStringLiteral("Сохранить как..."));
        bool asked = false;
        QTimer dialogWatch;
        QObject::connect(&dialogWatch, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                asked = dialog->acceptMode() == QFileDialog::AcceptSave;
                QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
            }
        });
        dialogWatch.start(50);
        QVERIFY(!window.SaveTo(unwritable));
        dialogWatch.stop();
        QVERIFY(asked);
        QVERIFY(window.model().isModified());
    }

    // The asterisk and the question both mean "the level differs from its file", whatever the
    // level set has done to that file.
    void ModifiedMeansDiffersFromItsFile() {
        const QString media = folder_.filePath(QStringLiteral("Set"));
        MakeLevelSet(media, 3);
        if (QTest::currentTestFailed()) {
            return;
        }
        EditorWindow window({});
        QVERIFY(window.OpenLevelSet(media));
        LevelSetPanel* panel = window.levelSet();
        const auto doubleClick = [&](int number) {
            emit panel->list()->itemDoubleClicked(panel->list()->item(number - 1));
        };
        MessageWatch watch;

        // A fresh level added to the set and removed again is a fresh level without a file.
        watch.answer = QStringLiteral("Добавить");
        QVERIFY(window.AddToLevelSet());
        QCOMPARE(watch.texts.size(), 1);  // the question naming its number
        watch.texts.clear();
        watch.answer.clear();
        QVERIFY(!window.isWindowModified());
        QVERIFY(!panel->RemoveLevel(4));
        QVERIFY(window.model().path().isEmpty());
        QVERIFY(!window.isWindowModified());
        doubleClick(2);
        QVERIFY(window.model().path().endsWith(QStringLiteral("/2.grb")));
        QVERIFY(!window.isWindowModified());
        QCOMPARE(watch.texts, QStringList());

        // The level being edited removed from the set: only the editor holds it now. Dropped,
        // the next level opens as its file, with nothing to undo, and asks nothing after.
        QVERIFY(!panel->RemoveLevel(2));
        QVERIFY(window.isWindowModified());
        watch.answer = QStringLiteral("Не сохранять");
        doubleClick(1);
        QCOMPARE(watch.texts.size(), 1);
        QVERIFY(window.model().path().endsWith(QStringLiteral("/1.grb")));
        QVERIFY(!window.isWindowModified());
        QVERIFY(!window.model().undoStack()->canUndo());
        watch.answer.clear();
        watch.texts.clear();
        doubleClick(2);
        QVERIFY(window.NewLevel());
        QVERIFY(window.OpenFile(media + QStringLiteral("/1.grb")));
        QCOMPARE(watch.texts, QStringList());

        // An edit undone is no change; redone it is, and New asks.
        window.model().Paint(3, 3, Tool::Apple);
        QVERIFY(window.isWindowModified());
        window.model().undoStack()->undo();
        QVERIFY(!window.isWindowModified());
        QVERIFY(window.NewLevel());
        QCOMPARE(watch.texts, QStringList());
        QVERIFY(window.OpenFile(media + QStringLiteral("/1.grb")));
        window.model().Paint(3, 3, Tool::Apple);
        window.model().undoStack()->undo();
        window.model().undoStack()->redo();
        QVERIFY(window.isWindowModified());
        watch.answer = QStringLiteral("Отмена");
        QVERIFY(!window.NewLevel());
        QCOMPARE(watch.texts.size(), 1);
        QVERIFY(window.isWindowModified());
        QCOMPARE(window.model().grid().cells[3][3], std::int16_t{Apple});
    }

    // A damaged file is refused before anything is asked, so the changes being edited stay
    // unsaved and unquestioned; the message says the file is damaged and shows only readable
    // text, however the file's bytes look.
    void DamagedFilesAreRefusedBeforeTheQuestion() {
        std::mt19937 random(20240611);
        QByteArray noise;
        for (int i = 0; i < 5000; ++i) {
            noise += static_cast<char>(random());
        }
        const std::pair<const char*, QByteArray> cases[] = {
            {"noise.grb", noise},
            {"noise.txt", noise},
            // Decodes to a first record of control characters, bytes that are no UTF-8 and a
            // long run of letters.
            {"binary.grb", QByteArray("\x01\x02\xff\xfe\x1b[2J") + QByteArray(300, 'z') + ",0"},
            {"row.txt", "....\n....P..*\n..x.\n"},
        };
        EditorWindow window({});
        window.model().Paint(5, 5, Tool::Brick);
        const EditedLevel edited = window.model().level();
        MessageWatch watch;
        for (const auto& [name, bytes] : cases) {
            const QString path = folder_.filePath(QString::fromLatin1(name));
            WriteBytes(path, bytes);
            watch.texts.clear();
            QVERIFY2(!window.OpenFile(path), name);
            QCOMPARE(watch.texts.size(), 1);  // the warning, no question before it
            const QString& text = watch.texts.front();
            QVERIFY2(text.contains(QStringLiteral("повреждён")), qPrintable(text));
            QVERIFY2(text.size() < 300, qPrintable(text));
            for (const QChar c : text) {
                QVERIFY2(c.isPrint() && c != QChar::ReplacementCharacter, qPrintable(text));
            }
            QCOMPARE(window.model().level(), edited);
            QVERIFY(window.model().path().isEmpty());
            QVERIFY(window.isWindowModified());
        }
    }

    // The proof: found in the background, the script, its length and time shown, saved, and
    // played back to the win; a change of the level makes it stale.
    void ProvesAndReplaysTheLevel() {
        LevelModel model;
        BoardCanvas canvas(model);
        ProofPanel panel(model, canvas);
        model.Replace({Grid(kWalkLevel), true}, QStringLiteral("уровень"));
        QSignalSpy finished(&panel, &ProofPanel::proofFinished);
        panel.proveAction()->trigger();
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        QVERIFY(panel.IsProven());
        QVERIFY2(panel.status()->text().startsWith(QStringLiteral("Уровень проходим:")),
                 qPrintable(panel.status()->text()));
        QVERIFY(panel.scriptView()->toPlainText().startsWith(QStringLiteral("level 1\nkey right")));
        const QString script = folder_.filePath(QStringLiteral("script.txt"));
        QVERIFY(!panel.SaveScript(script));
        QCOMPARE(QString::fromUtf8(ReadBytes(script)), panel.Script());

        QSignalSpy replayed(&panel.replayer(), &ReplayPlayer::finished);
        panel.replayer().SetSpeed(8);
        panel.replayAction()->trigger();
        QVERIFY(canvas.showingPlay());
        QVERIFY(replayed.wait(20000));
        QCOMPARE(replayed.at(0).at(0).value<PlayOutcome>(), PlayOutcome::Won);

        model.Paint(10, 10, Tool::Empty);
        QVERIFY(!panel.IsProven());
        QVERIFY(!panel.saveScriptAction()->isEnabled());
        QVERIFY(panel.status()->text().contains(QStringLiteral("изменён после проверки")));
    }

    // The proof says what is known: a win (with the margin a hesitating player has), no win
    // at all, or no answer within the search's limits; the bar shows only while it searches,
    // and «Искать дольше» only beside an answer that ran out of time.
    void ProofSaysWhatIsKnown() {
        const std::string floor(kColumns, 'H');
        constexpr std::size_t kMemory = 256u << 20;
        const struct {
            const char* name;
            std::vector<std::string> rows;
            std::size_t maxStates;  // 0: no limit
            double maxSeconds;      // 0: no limit
            std::size_t maxBytes;
            const char* status;
            const char* margin;
        } cases[] = {
            {"an easy walk", kWalkLevel, 3'000'000, 0.0, kMemory,
             "Уровень проходим:", "проходим с запасом"},
            {"a race won only without a lost key",
             {"....^", "....^", "P*..^...E", floor},
             3'000'000,
             0.0,
             kMemory,
             "Уровень проходим:",
             "только без ошибок —"},
            // The enemy reaches the ladder a step before the player: only the search tells.
            {"a race lost by a step",
             {"....^", "....^", "P*..^.E", floor},
             3'000'000,
             0.0,
             kMemory,
             "Уровень не пройти: это доказано.",
             ""},
            {"a budget too small", kUndecidedLevel, 2000, 0.0, kMemory, "Не решено: весь бюджет",
             ""},
            {"a time too short", kUndecidedLevel, 0, 0.2, kMemory,
             "Не решено: за отведённые 0,20 с выигрыш не найден (просмотрено позиций: ", ""},
            {"memory too small", kWalkLevel, 3'000'000, 0.0, 64u << 10,
             "Не решено: поиску не хватило памяти", ""},
        };
        for (const auto& c : cases) {
            LevelModel model;
            BoardCanvas canvas(model);
            ProofPanel panel(model, canvas);
            panel.runner().options().maxStates = c.maxStates;
            panel.runner().options().maxSeconds = c.maxSeconds;
            panel.runner().options().maxBytes = c.maxBytes;
            model.Replace({Grid(c.rows), true}, QStringLiteral("уровень"));
            QSignalSpy finished(&panel, &ProofPanel::proofFinished);
            panel.Prove();
            QVERIFY(!panel.progressBar()->isHidden());
            QVERIFY(finished.wait(30000));
            QTRY_VERIFY_WITH_TIMEOUT(!panel.runner().running(), 30000);
            const QString status = panel.status()->text();
            QVERIFY2(status.startsWith(QString::fromUtf8(c.status)), qPrintable(status));
            QVERIFY2(panel.marginLabel()->text().contains(QString::fromUtf8(c.margin)),
                     qPrintable(QStringLiteral("%1: %2").arg(QString::fromUtf8(c.name),
                                                             panel.marginLabel()->text())));
            QVERIFY(panel.progressBar()->isHidden());
            const bool outOfTime = c.maxSeconds > 0.0;
            QCOMPARE(!panel.longerButton()->isHidden(), outOfTime);
            // Changed and changed back, the level is the one proven: the same answer shows.
            model.Paint(20, 15, Tool::Apple);
            QVERIFY(panel.status()->text().contains(QStringLiteral("изменён после проверки")));
            QVERIFY(panel.longerButton()->isHidden());
            model.undoStack()->undo();
            QCOMPARE(panel.status()->text(), status);
            QVERIFY(panel.progressBar()->isHidden());
            QCOMPARE(!panel.longerButton()->isHidden(), outOfTime);
        }
    }

    // A level the checks prove hopeless is answered at once, with the checks' reason and no
    // search; the window's own proof before saving does not wait for one either.
    void RulesOutAHopelessLevelAtOnce() {
        const struct {
            const char* name;
            std::vector<std::string> rows;
            int apples;  // -1: the board's
            const char* status;
        } cases[] = {
            {"an apple walled in", kHopelessLevel, -1,
             "Уровень не пройти: до яблока не добраться (столбец 6, строка 3). Это показывают "
             "проверки уровня, без поиска."},
            {"more apples counted than there are",
             {"^.......", "^.......", "^P..*.*."},
             3,
             "Уровень не пройти: число яблок уровня — 3, а на поле их 2. Скрытая лестница никогда "
             "не появится. Это показывают проверки уровня, без поиска."},
        };
        for (const auto& c : cases) {
            LevelModel model;
            BoardCanvas canvas(model);
            ProofPanel panel(model, canvas);
            model.Replace({Grid(c.rows), c.apples < 0}, QStringLiteral("уровень"));
            if (c.apples >= 0) {
                model.SetAppleCount(c.apples);
            }
            QSignalSpy finished(&panel, &ProofPanel::proofFinished);
            panel.Prove();
            QVERIFY2(!panel.runner().running(), c.name);
            QCOMPARE(finished.count(), 1);
            QCOMPARE(finished.at(0).at(0).toBool(), false);
            QCOMPARE(panel.status()->text(), QString::fromUtf8(c.status));
            QVERIFY(panel.progressBar()->isHidden());
            QVERIFY(panel.longerButton()->isHidden());
            QVERIFY(panel.marginLabel()->text().isEmpty());
        }
        EditorWindow window({});
        window.requireProofAction()->setChecked(true);
        window.model().Replace({Grid(kHopelessLevel), true}, QStringLiteral("уровень"));
        AnswerNextMessage(QStringLiteral("OK"));
        QVERIFY(!window.SaveTo(folder_.filePath(QStringLiteral("hopeless.grb"))));
        QVERIFY(!window.proof()->runner().running());
        window.requireProofAction()->setChecked(false);
    }

    // A new level or one opened has not been proven, even when its board is the one proven
    // last; a search still under way for the last level is dropped with it.
    void ForgetsTheProofOfTheLevelBefore() {
        const QString path = folder_.filePath(QStringLiteral("walk.grb"));
        {
            LevelModel saved;
            saved.Replace({Grid(kWalkLevel), true}, QStringLiteral("уровень"));
            QVERIFY(!saved.Save(path));
        }
        const struct {
            const char* name;
            std::function<void(LevelModel&)> replace;
        } cases[] = {
            {"a new level", [](LevelModel& model) { model.NewLevel(); }},
            {"the same board opened", [&path](LevelModel& model) { QVERIFY(!model.Open(path)); }},
        };
        const QString unproven = QStringLiteral("Проходимость не проверена (F7).");
        for (const auto& c : cases) {
            LevelModel model;
            BoardCanvas canvas(model);
            ProofPanel panel(model, canvas);
            model.Replace({Grid(kWalkLevel), true}, QStringLiteral("уровень"));
            QSignalSpy finished(&panel, &ProofPanel::proofFinished);
            panel.Prove();
            QVERIFY(finished.wait(20000));
            QTRY_VERIFY_WITH_TIMEOUT(!panel.runner().running(), 20000);  // the margin too
            QVERIFY(panel.CurrentMargin() != nullptr);
            c.replace(model);
            QVERIFY2(panel.status()->text() == unproven, c.name);
            QCOMPARE(panel.CurrentProof(), nullptr);
            QCOMPARE(panel.CurrentMargin(), nullptr);
            QVERIFY(panel.marginLabel()->text().isEmpty());
            QVERIFY(panel.scriptView()->toPlainText().isEmpty());

            // A long search of another level, then the switch: no answer comes from it.
            model.Replace({Grid(kUndecidedLevel), true}, QStringLiteral("уровень"));
            panel.runner().options().maxSeconds = 60.0;
            finished.clear();
            panel.Prove();
            QVERIFY(panel.runner().running());
            c.replace(model);
            QVERIFY(!panel.runner().running());
            QCOMPARE(panel.status()->text(), unproven);
            QVERIFY(panel.progressBar()->isHidden());
            QVERIFY(!finished.wait(300));
            QCOMPARE(panel.status()->text(), unproven);
        }
    }

    // «Искать дольше» searches again with twice the time of the answer beside it, and twice
    // that on the next press; the bar tells the share of the time spent as it goes.
    void SearchesLongerOnRequest() {
        LevelModel model;
        BoardCanvas canvas(model);
        ProofPanel panel(model, canvas);
        panel.runner().options().maxSeconds = 0.1;
        model.Replace({Grid(kUndecidedLevel), true}, QStringLiteral("уровень"));
        QSignalSpy finished(&panel, &ProofPanel::proofFinished);
        QSignalSpy progress(&panel.runner(), &ProofRunner::progress);
        panel.Prove();
        QVERIFY(panel.progressBar()->format().contains(QStringLiteral("времени")));
        QVERIFY(finished.wait(30000));
        QVERIFY(!progress.isEmpty());
        int last = 0;
        for (const QList<QVariant>& told : progress) {
            QVERIFY(told.at(0).toInt() >= last && told.at(0).toInt() <= 100);
            last = told.at(0).toInt();
        }
        for (const char* limit : {"0,20 с", "0,40 с"}) {
            QVERIFY(!panel.longerButton()->isHidden());
            QTest::mouseClick(panel.longerButton(), Qt::LeftButton);
            QVERIFY(panel.runner().running());
            QVERIFY(panel.longerButton()->isHidden());
            QVERIFY(finished.wait(30000));
            const QString status = panel.status()->text();
            QVERIFY2(
                status.startsWith(QStringLiteral("Не решено: за отведённые %1 выигрыш не найден")
                                      .arg(QString::fromUtf8(limit))),
                qPrintable(status));
        }
        // A fresh search has the time the editor gives every search.
        panel.Prove();
        QVERIFY(finished.wait(30000));
        QVERIFY2(panel.status()->text().contains(QStringLiteral("0,10 с")),
                 qPrintable(panel.status()->text()));
    }

    // With proofs required, a level without a win is not saved.
    void SavingCanRequireAProof() {
        EditorWindow window({});
        window.requireProofAction()->setChecked(true);
        window.model().Replace({Grid(kHopelessLevel), true}, QStringLiteral("уровень"));
        const QString path = folder_.filePath(QStringLiteral("hopeless.grb"));
        AnswerNextMessage(QStringLiteral("OK"));
        QVERIFY(!window.SaveTo(path));
        QVERIFY(!QFile::exists(path));
        window.model().Replace({Grid(kWalkLevel), true}, QStringLiteral("уровень"));
        QVERIFY(window.SaveTo(path));
        QVERIFY(QFile::exists(path));
        window.requireProofAction()->setChecked(false);
    }

    // A Media folder as a set: reordered and cut down with Levels.ini in step, the level being
    // edited following its file, and proven as a whole.
    void KeepsALevelSetInStep() {
        const QString media = folder_.filePath(QStringLiteral("Media"));
        MakeLevelSet(media, 3);
        if (QTest::currentTestFailed()) {
            return;
        }
        const QByteArray first = ReadBytes(media + QStringLiteral("/1.grb"));
        const QByteArray second = ReadBytes(media + QStringLiteral("/2.grb"));
        const QByteArray third = ReadBytes(media + QStringLiteral("/3.grb"));

        EditorWindow window({});
        QVERIFY(window.OpenLevelSet(media));
        LevelSetPanel* panel = window.levelSet();
        QCOMPARE(panel->list()->count(), 3);
        QVERIFY(window.OpenFile(media + QStringLiteral("/1.grb")));

        QVERIFY(!panel->MoveLevel(1, 3));
        QCOMPARE(ReadBytes(media + QStringLiteral("/1.grb")), second);
        QCOMPARE(ReadBytes(media + QStringLiteral("/2.grb")), third);
        QCOMPARE(ReadBytes(media + QStringLiteral("/3.grb")), first);
        QVERIFY(window.model().path().endsWith(QStringLiteral("/3.grb")));
        QVERIFY(!window.model().isModified());

        QVERIFY(!panel->RemoveLevel(2));
        QCOMPARE(ReadBytes(media + QStringLiteral("/Levels.ini")), QByteArray("2\r\n"));
        QCOMPARE(ReadBytes(media + QStringLiteral("/2.grb")), first);
        QVERIFY(!QFile::exists(media + QStringLiteral("/3.grb")));
        QVERIFY(window.model().path().endsWith(QStringLiteral("/2.grb")));
        QCOMPARE(panel->list()->count(), 2);

        // A changed level of the set added again: a copy as it stands becomes the last level,
        // and its own file stays the one edited, unchanged on disk.
        window.model().Paint(20, 10, Tool::Empty);
        AnswerNextMessage(QStringLiteral("Добавить"));
        QVERIFY(window.AddToLevelSet());
        QCOMPARE(ReadBytes(media + QStringLiteral("/Levels.ini")), QByteArray("3\r\n"));
        QCOMPARE(ReadBytes(media + QStringLiteral("/2.grb")), first);
        QVERIFY(window.model().path().endsWith(QStringLiteral("/2.grb")));
        QVERIFY(window.model().isModified());
        LevelModel copy;
        QVERIFY(!copy.Open(media + QStringLiteral("/3.grb")));
        QCOMPARE(copy.grid(), window.model().grid());
        AnswerNextMessage(QStringLiteral("Не сохранять"));
        QVERIFY(window.NewLevel());

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy proved(panel, &LevelSetPanel::provedAll);
        panel->ProveAll();
        QVERIFY(proved.wait(30000));
        QVERIFY2(panel->summary()->text().startsWith(QStringLiteral("Проходимы все уровни: 3.")),
                 qPrintable(panel->summary()->text()));
        // Each line of what the proofs say shows whole below its picture.
        QListWidget* list = panel->list();
        QApplication::processEvents();
        for (int row = 0; row < list->count(); ++row) {
            QFont font = list->item(row)->font();
            font.setBold(true);
            for (const QString& line : list->item(row)->text().split(QLatin1Char('\n'))) {
                QVERIFY2(QFontMetrics(font).horizontalAdvance(line) < list->viewport()->width(),
                         qPrintable(line));
            }
        }
    }

    // The set changes only when the level maker says so, and shows which of its levels is open;
    // the script names the level by its place in the set.
    void TheSetIsChangedOnlyWhenAsked() {
        const QString media = folder_.filePath(QStringLiteral("Explicit"));
        MakeLevelSet(media, 3);
        if (QTest::currentTestFailed()) {
            return;
        }
        EditorWindow window({});
        QVERIFY(window.OpenLevelSet(media));
        LevelSetPanel* panel = window.levelSet();
        MessageWatch watch;

        // Called off: nothing written.
        window.model().Replace({Grid(kWalkLevel), true}, QStringLiteral("уровень"));
        QVERIFY(!window.AddToLevelSet());
        QCOMPARE(watch.texts.size(), 1);
        QVERIFY2(watch.texts.front().contains(QStringLiteral("№4")), qPrintable(watch.texts[0]));
        QCOMPARE(ReadBytes(media + QStringLiteral("/Levels.ini")), QByteArray("3\r\n"));
        QVERIFY(!QFile::exists(media + QStringLiteral("/4.grb")));

        // A level with a file of its own is copied; saving it later writes its own file only.
        const QString mine = folder_.filePath(QStringLiteral("mine.txt"));
        QVERIFY(window.SaveTo(mine));
        watch.answer = QStringLiteral("Добавить");
        QVERIFY(window.AddToLevelSet());
        QCOMPARE(window.model().path(), mine);
        const QByteArray added = ReadBytes(media + QStringLiteral("/4.grb"));
        QVERIFY(!added.isEmpty());
        window.model().Paint(3, 3, Tool::Apple);
        QVERIFY(window.Save());
        QCOMPARE(ReadBytes(media + QStringLiteral("/4.grb")), added);
        QCOMPARE(panel->openLevel(), 0);
        QCOMPARE(panel->list()->currentItem(), nullptr);

        // The set's selection follows the open level, and so does the script's level line.
        QVERIFY(window.OpenFile(media + QStringLiteral("/3.grb")));
        QCOMPARE(panel->openLevel(), 3);
        QCOMPARE(panel->list()->currentRow(), 2);
        QVERIFY(panel->list()->item(2)->font().bold());
        QVERIFY(!panel->list()->item(0)->font().bold());
        QSignalSpy finished(window.proof(), &ProofPanel::proofFinished);
        window.proof()->Prove();
        QVERIFY(finished.wait(20000));
        QVERIFY(window.proof()->Script().startsWith(QStringLiteral("level 3\n")));
        QVERIFY(!panel->MoveLevel(3, 1));
        QCOMPARE(panel->openLevel(), 1);
        QVERIFY(window.proof()->Script().startsWith(QStringLiteral("level 1\n")));
        QVERIFY(
            window.proof()->scriptView()->toPlainText().startsWith(QStringLiteral("level 1\n")));
    }

    // «Играть в этот набор» starts the game on the set's folder; a changed level of the set is
    // saved or dropped first, or nothing starts.
    void PlaysTheSetInTheGame() {
        const QString media = folder_.filePath(QStringLiteral("Играть"));
        MakeLevelSet(media, 2);
        if (QTest::currentTestFailed()) {
            return;
        }
        const QString arguments = folder_.filePath(QStringLiteral("arguments.txt"));
        const QString game = folder_.filePath(QStringLiteral("game.sh"));
        WriteBytes(game, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + arguments.toUtf8() + "'\n");
        QFile(game).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EditorWindow window({});
        window.SetGameProgram(game);
        QVERIFY(!window.PlayLevelSet());  // no set yet
        QVERIFY(window.OpenLevelSet(media));
        QVERIFY(window.levelSet()->playButton()->isEnabled());
        QVERIFY(window.OpenFile(media + QStringLiteral("/2.grb")));
        window.model().Paint(3, 3, Tool::Apple);
        MessageWatch watch;
        watch.answer = QStringLiteral("Отмена");
        QVERIFY(!window.PlayLevelSet());
        QCOMPARE(watch.texts.size(), 1);
        QVERIFY(!QFile::exists(arguments));
        watch.answer = QStringLiteral("Сохранить");
        QVERIFY(window.PlayLevelSet());
        QVERIFY(!window.isWindowModified());
        QTRY_VERIFY(QFile::exists(arguments) && !ReadBytes(arguments).isEmpty());
        QCOMPARE(QString::fromUtf8(ReadBytes(arguments)),
                 QStringLiteral("--levels\n") + QDir(media).absolutePath() + QLatin1Char('\n'));
    }

    // The file dialogs start in the level maker's own folders, not in the game's Media folder
    // the editor was given, and then where the last one was left.
    void DialogsStartInTheUsersFolders() {
        const QString media = folder_.filePath(QStringLiteral("GameMedia"));
        MakeLevelSet(media, 1);
        if (QTest::currentTestFailed()) {
            return;
        }
        // Where the set dialog of a new editor window starts.
        const auto setDialogStart = [&] {
            EditorWindow window(media.toStdString());
            QString shown;
            QTimer timer;
            QObject::connect(&timer, &QTimer::timeout, [&] {
                if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                    timer.stop();
                    shown = dialog->directory().absolutePath();
                    dialog->reject();
                }
            });
            timer.start(10);
            window.ChooseLevelSet();
            return shown;
        };
        const QString first = setDialogStart();
        QVERIFY(!first.isEmpty());
        QVERIFY2(!first.startsWith(media), qPrintable(first));
        QSettings().setValue(QStringLiteral("lastFolder"), folder_.path());
        QCOMPARE(setDialogStart(), QDir(folder_.path()).absolutePath());
    }

    // Esc stops a replay; the script line of the tick being shown is marked as it plays.
    void ReplayMarksItsLineAndStopsOnEsc() {
        struct Case {
            int tick;
            std::pair<int, int> lines;
        };
        const QString script =
            QStringLiteral("level 1\nkey right\nwait 200\nwait 600\nkey up\nwait 200\n");
        for (const Case& c : {Case{0, {0, 0}}, Case{1, {1, 2}}, Case{2, {3, 3}}, Case{4, {3, 3}},
                              Case{5, {4, 5}}, Case{6, {0, 0}}}) {
            QCOMPARE(ScriptLinesOfTick(script, c.tick), c.lines);
        }

        EditorWindow window({});
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.model().Replace({Grid(kWalkLevel), true}, QStringLiteral("уровень"));
        ProofPanel* panel = window.proof();
        QSignalSpy finished(panel, &ProofPanel::proofFinished);
        panel->Prove();
        QVERIFY(finished.wait(20000));
        QSignalSpy frames(&panel->replayer(), &ReplayPlayer::frame);
        panel->replayAction()->trigger();
        QVERIFY(frames.wait(2000));
        QVERIFY(frames.wait(2000));  // the first tick played
        const QList<QTextEdit::ExtraSelection> marked = panel->scriptView()->extraSelections();
        QCOMPARE(marked.size(), 1);
        const QString line = marked.front().cursor.selectedText();
        QVERIFY2(
            line.startsWith(QStringLiteral("key ")) || line.startsWith(QStringLiteral("wait ")),
            qPrintable(line));
        QVERIFY(panel->replayer().playing());
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!panel->replayer().playing());
        QTRY_VERIFY(!window.canvas()->showingPlay());
        QTRY_VERIFY(panel->scriptView()->extraSelections().isEmpty());
    }

    // Test play runs the real rules and timers: walk to the apple, climb the ladder that shows,
    // and the game's own win message comes.
    void TestPlayWinsWithRealKeys() {
        TestPlayWindow window(Grid(kWalkLevel), {}, 4, 4, 1);
        window.SetMessagesConfirmedAtOnce(true);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY_WITH_TIMEOUT(window.game().IsRunning(), 5000);
        QCOMPARE(window.messages().front(), messages::Ready());
        const auto press = [&](Qt::Key key, int times) {
            for (int i = 0; i < times; ++i) {
                QTest::keyClick(&window, key);
                // One press acts on the next player tick.
                QTRY_VERIFY_WITH_TIMEOUT(window.game().state().intKeyCode == 0, 2000);
            }
        };
        press(Qt::Key_Right, 5);  // a turn, then four steps: the apple on the way
        QCOMPARE(window.game().state().intPlayerX, std::int16_t{80});
        QCOMPARE(window.game().state().intApplesLeft, std::int16_t{0});
        press(Qt::Key_Up, 2);  // the climb into the top row wins at once
        QTRY_VERIFY_WITH_TIMEOUT(!window.game().IsRunning(), 2000);
        QCOMPARE(window.messages().back(), messages::AllLevelsWon());
    }

private:
    QTemporaryDir folder_;
};

}  // namespace
}  // namespace grb::test

QTEST_MAIN(grb::test::EditorTest)
#include "EditorTest.moc"
