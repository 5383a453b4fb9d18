// The editor's view of the board: the zoom and its keys, the menu and the wheel, scrolling, the
// choice kept for the next start, test play on a small screen; rectangles by mode and by Shift;
// a level without its player, erased, opened, checked and saved.
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>
#include <functional>
#include <optional>

#include "BoardCanvas.h"
#include "BoardPicture.h"
#include "ChecksPanel.h"
#include "EditorTesting.h"
#include "EditorWindow.h"
#include "LevelModel.h"
#include "LevelSource.h"
#include "ProofPanel.h"
#include "TestPlayWindow.h"

namespace grb::test {
namespace {

QScrollArea* ScrollOf(const EditorWindow& window) {
    return qobject_cast<QScrollArea*>(window.centralWidget());
}

void Wheel(QWidget* widget, int delta, Qt::KeyboardModifiers modifiers,
           std::optional<QPoint> point = std::nullopt) {
    const QPointF at =
        point ? QPointF(*point) : QPointF(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

// The problems the checks panel lists, and the cells they point at.
QStringList Problems(const ChecksPanel& panel) {
    QStringList texts;
    for (int i = 0; i < panel.problemList()->count(); ++i) {
        texts << panel.problemList()->item(i)->text();
    }
    return texts;
}

const QString kNoPlayer = QStringLiteral("Нет игрока: поставьте игрока на поле.");

// A grid source with a comment, an apple, a ladder and a hidden way out, and no player.
const QByteArray kSourceWithoutPlayer =
    "; the player went missing\n"
    "....^.......................\n"
    "....^.......................\n"
    "....^.......................\n"
    "....^.......................\n"
    "....^.......................\n"
    "....^.......................\n"
    "....^.......................\n"
    "....^.......................\n"
    "....^.......................\n"
    "....^.......................\n"
    "....^.......................\n"
    "....^.......................\n"
    "....^.......................\n"
    "....^.......................\n"
    "....^.......................\n"
    "....^.......................\n"
    "....^.......................\n"
    "....^..............E........\n"
    "H.*.^.......................\n"
    "############################\n";

class EditorViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("grbedit-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("grbedit-view-tests"));
    }

    // Each test starts from the editor's defaults: the zoom fits the window.
    void init() {
        QVERIFY(folder_.isValid());
        QSettings().clear();
    }

    // The keys, the wheel with Ctrl and the menu step the zoom from 1x to 4x and no further;
    // Ctrl+0 fits the window again. The status bar and the menu say the zoom in effect.
    void ZoomStepsAndStops() {
        EditorWindow window({});
        window.resize(1000, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        BoardCanvas* canvas = window.canvas();
        QCOMPARE(canvas->zoomChoice(), BoardCanvas::kFitZoom);
        canvas->SetZoom(1);
        struct Step {
            const char* what;
            std::function<void()> act;
            int zoom;  // the zoom chosen after it
        };
        const auto key = [&](Qt::Key k) {
            return [&window, k] { QTest::keyClick(&window, k, Qt::ControlModifier); };
        };
        const auto wheel = [canvas](int delta) {
            return [canvas, delta] { Wheel(canvas, delta, Qt::ControlModifier); };
        };
        const Step steps[] = {
            {"Ctrl+- at 1x", key(Qt::Key_Minus), 1},
            {"Ctrl++", key(Qt::Key_Plus), 2},
            {"Ctrl+=", key(Qt::Key_Equal), 3},
            {"Ctrl++ to 4x", key(Qt::Key_Plus), 4},
            {"Ctrl++ at 4x", key(Qt::Key_Plus), 4},
            {"Ctrl+wheel up at 4x", wheel(120), 4},
            {"Ctrl+wheel down", wheel(-120), 3},
            {"two notches down", wheel(-240), 1},
            {"half a notch up", wheel(60), 1},
            {"the other half", wheel(60), 2},
            {"Ctrl+-", key(Qt::Key_Minus), 1},
            {"menu 3x", [canvas] { canvas->zoomAction(3)->trigger(); }, 3},
            {"Ctrl+0", key(Qt::Key_0), BoardCanvas::kFitZoom},
        };
        for (const Step& step : steps) {
            step.act();
            QVERIFY2(canvas->zoomChoice() == step.zoom, step.what);
            QVERIFY2(canvas->zoomAction(step.zoom)->isChecked(), step.what);
            QTRY_VERIFY2(window.cellLabel()->text().endsWith(
                             QStringLiteral("Масштаб %1×").arg(canvas->zoom())),
                         step.what);
        }
        // The wheel alone does not zoom.
        canvas->SetZoom(2);
        Wheel(canvas, 120, Qt::NoModifier);
        QCOMPARE(canvas->zoom(), 2);
    }

    // Fitting the window, the zoom is the largest that shows the whole board, and follows the
    // window as it is resized; no scroll bars are needed.
    void FitFollowsTheWindow() {
        EditorWindow window({});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        BoardCanvas* canvas = window.canvas();
        QScrollArea* scroll = ScrollOf(window);
        QVERIFY(scroll != nullptr);
        QSet<int> zooms;
        for (const QSize size :
             {QSize(2600, 1800), QSize(1500, 1000), QSize(2000, 1300), QSize(2600, 1800)}) {
            window.resize(size);
            QTRY_COMPARE(canvas->size(), scroll->viewport()->size());
            const QSize room = canvas->size() - QSize(16, 16);  // the margin around the board
            const int zoom = canvas->zoom();
            QVERIFY(zoom >= 1 && zoom <= BoardCanvas::kLargestZoom);
            QVERIFY(kBoardWidth * zoom <= room.width() && kBoardHeight * zoom <= room.height());
            if (zoom < BoardCanvas::kLargestZoom) {
                // One more and it would not fit.
                QVERIFY(kBoardWidth * (zoom + 1) > room.width() ||
                        kBoardHeight * (zoom + 1) > room.height());
            }
            QVERIFY(!scroll->horizontalScrollBar()->isVisible());
            QVERIFY(!scroll->verticalScrollBar()->isVisible());
            QTRY_VERIFY(
                window.cellLabel()->text().endsWith(QStringLiteral("Масштаб %1×").arg(zoom)));
            zooms << zoom;
        }
        QVERIFY2(zooms.size() > 1, "the zoom follows the window");
        // From a zoom larger than the window back to fitting it.
        canvas->SetZoom(4);
        window.resize(1500, 1000);
        QTRY_VERIFY(scroll->horizontalScrollBar()->isVisible());
        QTest::keyClick(&window, Qt::Key_0, Qt::ControlModifier);
        QTRY_COMPARE(canvas->size(), scroll->viewport()->size());
        QVERIFY(canvas->zoom() < 4);
    }

    // Zoomed, each pixel of the board's picture is a square of zoom x zoom pixels, and the grid
    // is drawn over it one pixel thin, on the cells' edges only.
    void ZoomedBoardIsThePictureScaledPixelForPixel() {
        EditorWindow window({});
        window.resize(1200, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.model().Paint(3, 17, Tool::Ladder);
        window.model().Paint(4, 17, Tool::Apple);
        window.model().Paint(6, 18, Tool::Enemy);
        BoardCanvas* canvas = window.canvas();
        const QImage level =
            LevelImage(window.model().grid()).convertToFormat(QImage::Format_RGB32);
        for (const int zoom : {1, 2, 3}) {
            canvas->SetZoom(zoom);
            QApplication::processEvents();
            const QImage expected = level.scaled(level.size() * zoom);

            window.palette()->gridAction()->setChecked(false);
            const QImage plain =
                canvas->grab(canvas->BoardRect()).toImage().convertToFormat(QImage::Format_RGB32);
            QCOMPARE(plain.size(), expected.size());
            QVERIFY2(plain == expected, qPrintable(QStringLiteral("%1×").arg(zoom)));

            window.palette()->gridAction()->setChecked(true);
            const QImage grid =
                canvas->grab(canvas->BoardRect()).toImage().convertToFormat(QImage::Format_RGB32);
            const int cell = kCellSize * zoom;
            bool lines = false;
            for (int y = 0; y < grid.height(); ++y) {
                for (int x = 0; x < grid.width(); ++x) {
                    if (grid.pixel(x, y) == expected.pixel(x, y)) {
                        continue;
                    }
                    lines = true;
                    QVERIFY2(x % cell == 0 || y % cell == 0,
                             qPrintable(QStringLiteral("%1× at %2,%3").arg(zoom).arg(x).arg(y)));
                }
            }
            QVERIFY(lines);
        }
    }

    // At 4x in a small window the board scrolls; a click where a cell shows paints that cell,
    // and the status bar names it.
    void ScrolledBoardPaintsTheCellShown() {
        EditorWindow window({});
        window.resize(900, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        BoardCanvas* canvas = window.canvas();
        QScrollArea* scroll = ScrollOf(window);
        canvas->SetZoom(4);
        QApplication::processEvents();
        QVERIFY(scroll->horizontalScrollBar()->isVisible());
        QVERIFY(scroll->verticalScrollBar()->isVisible());
        QCOMPARE(canvas->BoardRect().size(), QSize(kBoardWidth * 4, kBoardHeight * 4));
        scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->maximum());
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QApplication::processEvents();

        // Where cell (26, 17) shows in the scrolled view, and what is under that point there.
        QWidget* viewport = scroll->viewport();
        const QPoint shown = canvas->mapTo(viewport, CellCentre(*canvas, 26, 17));
        QVERIFY(viewport->rect().contains(shown));
        QVERIFY(canvas->mapTo(viewport, CellCentre(*canvas, 0, 0)).x() < 0);  // scrolled away
        QCOMPARE(viewport->childAt(shown), canvas);
        const QPoint at = canvas->mapFrom(viewport, shown);
        window.palette()->Choose(Tool::Brick);
        QTest::mouseMove(canvas, at);
        QVERIFY2(window.cellLabel()->text().startsWith(QStringLiteral("столбец 27, строка 18")),
                 qPrintable(window.cellLabel()->text()));
        QTest::mouseClick(canvas, Qt::LeftButton, {}, at);
        QCOMPARE(window.model().grid().cells[26][17], std::int16_t{Brick});
        QCOMPARE(window.model().undoStack()->count(), 1);

        // What shows there is the brick: the picture and the pointer agree.
        const QImage view = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage brick = GamePicture(Brick).convertToFormat(QImage::Format_RGB32);
        const QPoint inCell =
            (at - canvas->BoardRect().topLeft()) / 4 - QPoint(26 * kCellSize, 17 * kCellSize);
        QCOMPARE(view.pixel(shown), brick.pixel(inCell));
    }

    // Zooming keeps the spot of the board that was under the pointer (Ctrl+wheel) or in the middle
    // of the view (the keys) where it was.
    void ZoomKeepsTheSpotInView() {
        struct Case {
            const char* what;
            bool wheel;
            int from, to;
        };
        const Case cases[] = {
            {"wheel in", true, 2, 3},
            {"wheel out", true, 4, 3},
            {"Ctrl++", false, 2, 3},
            {"Ctrl+-", false, 4, 3},
        };
        for (const Case& c : cases) {
            EditorWindow window({});
            window.resize(1000, 750);
            window.show();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            BoardCanvas* canvas = window.canvas();
            QScrollArea* scroll = ScrollOf(window);
            QWidget* viewport = scroll->viewport();
            canvas->SetZoom(c.from);
            QTRY_COMPARE(canvas->width(), kBoardWidth * c.from + 16);
            scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->maximum() / 2);
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2);
            // The spot of the board (in pixels at 1x) shown at a point of the view.
            const auto spotAt = [&](QPoint inView) {
                return QPointF(canvas->mapFrom(viewport, inView) - canvas->BoardRect().topLeft()) /
                       canvas->zoom();
            };
            const QPoint inView = c.wheel ? QPoint(viewport->width() / 3, viewport->height() / 4)
                                          : viewport->rect().center();
            const QPointF before = spotAt(inView);
            if (c.wheel) {
                Wheel(canvas, c.to > c.from ? 120 : -120, Qt::ControlModifier,
                      canvas->mapFrom(viewport, inView));
            } else {
                QTest::keyClick(&window, c.to > c.from ? Qt::Key_Plus : Qt::Key_Minus,
                                Qt::ControlModifier);
            }
            QCOMPARE(canvas->zoom(), c.to);
            QTRY_COMPARE(canvas->width(), kBoardWidth * c.to + 16);
            QApplication::processEvents();
            const QPointF after = spotAt(inView);
            QVERIFY2(std::abs(after.x() - before.x()) <= 1 && std::abs(after.y() - before.y()) <= 1,
                     qPrintable(QStringLiteral("%1: %2,%3 then %4,%5")
                                    .arg(c.what)
                                    .arg(before.x())
                                    .arg(before.y())
                                    .arg(after.x())
                                    .arg(after.y())));
        }
    }

    // The zoom chosen is the next window's; so is fitting the window.
    void ZoomIsKeptForTheNextStart() {
        for (const int choice : {3, 1, BoardCanvas::kFitZoom, 4}) {
            {
                EditorWindow window({});
                window.canvas()->zoomAction(choice)->trigger();
            }
            EditorWindow next({});
            QCOMPARE(next.canvas()->zoomChoice(), choice);
            QVERIFY(next.canvas()->zoomAction(choice)->isChecked());
        }
    }

    // Test play takes the editor's zoom, but never one that makes its window larger than the
    // screen.
    void TestPlayFitsTheScreen() {
        struct Case {
            int zoom;
            QSize available;
            int expected;
        };
        const QSize around(40, 100);
        const Case cases[] = {
            {4, QSize(1920, 1040), 2},                             // 4x and 3x are too tall
            {4, QSize(2600, 1800), 4}, {4, QSize(2279, 1800), 3},  // a pixel too narrow for 4x
            {2, QSize(2600, 1800), 2},                             // never more than asked
            {3, QSize(400, 300), 1},                               // 1x even when that does not fit
        };
        for (const Case& c : cases) {
            QCOMPARE(TestPlayWindow::FittingZoom(c.zoom, around, c.available), c.expected);
        }
        LevelModel model;
        TestPlayWindow window(model.grid(), {}, 1, 1, 4);
        const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
        QVERIFY(window.zoom() < 4);
        QVERIFY(window.sizeHint().width() <= screen.width());
        QVERIFY(window.sizeHint().height() <= screen.height());
    }

    // The rectangle switch is a mode: it stays on for drag after drag until switched off. Shift
    // makes one drag a rectangle without it.
    void RectanglesByModeAndByShift() {
        EditorWindow window({});
        window.resize(1400, 1000);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        BoardCanvas* canvas = window.canvas();
        window.palette()->Choose(Tool::Brick);
        // A diagonal drag from (2, 2) to (4, 4): a rectangle fills nine cells, a stroke three.
        const auto drag = [&](Qt::KeyboardModifiers modifiers, int left) {
            QTest::mousePress(canvas, Qt::LeftButton, modifiers, CellCentre(*canvas, left, 2));
            QTest::mouseMove(canvas, CellCentre(*canvas, left + 1, 3));
            QTest::mouseMove(canvas, CellCentre(*canvas, left + 2, 4));
            QTest::mouseRelease(canvas, Qt::LeftButton, modifiers,
                                CellCentre(*canvas, left + 2, 4));
            int bricks = 0;
            for (int column = left; column <= left + 2; ++column) {
                for (int row = 2; row <= 4; ++row) {
                    bricks += window.model().grid().cells[column][row] == Brick ? 1 : 0;
                }
            }
            return bricks;
        };
        QAction* mode = window.palette()->rectangleAction();
        mode->trigger();
        QCOMPARE(drag(Qt::NoModifier, 2), 9);
        QVERIFY(mode->isChecked());
        QCOMPARE(drag(Qt::NoModifier, 6), 9);  // still a rectangle
        mode->trigger();
        QCOMPARE(drag(Qt::NoModifier, 10), 3);
        QCOMPARE(drag(Qt::ShiftModifier, 14), 9);
        QVERIFY(!mode->isChecked());
        QCOMPARE(drag(Qt::NoModifier, 18), 3);  // Shift was for that drag only
        QCOMPARE(window.model().undoStack()->count(), 5);
    }

    // Erasing the player's cell takes the player off, by a click or a rectangle; the ladder he
    // stood on stays. The checks say so and point at no cell; undo puts him back.
    void ErasingThePlayerTakesHimOff() {
        EditorWindow window({});
        window.resize(1400, 1000);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        LevelModel& model = window.model();
        BoardCanvas* canvas = window.canvas();
        model.Paint(5, 18, Tool::Ladder);
        model.Paint(5, 18, Tool::Player);
        const EditedLevel with = model.level();
        QVERIFY(!Problems(*window.checks()).contains(kNoPlayer));

        QTest::mouseClick(canvas, Qt::RightButton, {}, CellCentre(*canvas, 5, 18));
        QVERIFY(!model.hasPlayer());
        QCOMPARE(model.grid().cells[5][18], std::int16_t{Ladder});
        const QStringList problems = Problems(*window.checks());
        QCOMPARE(problems.value(0), kNoPlayer);
        // Without a start there are no ways to check; what does not depend on it still shows.
        QVERIFY(problems.contains(
            QStringLiteral("На поле нет ни одного яблока: скрытая лестница никогда не появится.")));
        QSignalSpy chosen(window.checks(), &ChecksPanel::cellChosen);
        emit window.checks()->problemList()->itemClicked(window.checks()->problemList()->item(0));
        QCOMPARE(chosen.count(), 0);
        // The board shows no player.
        LevelGrid placed = model.grid();
        placed.playerX = 5 * kCellSize;
        placed.playerY = 18 * kCellSize;
        QVERIFY(LevelImage(model.grid()) != LevelImage(placed));

        // Nothing to prove without a start: said at once, no search run.
        window.proof()->proveAction()->trigger();
        QVERIFY(!window.proof()->runner().running());
        QVERIFY2(window.proof()->status()->text().contains(QStringLiteral("нет игрока")),
                 qPrintable(window.proof()->status()->text()));

        model.undoStack()->undo();
        QCOMPARE(model.level(), with);
        QVERIFY(!Problems(*window.checks()).contains(kNoPlayer));
        model.undoStack()->redo();
        QVERIFY(!model.hasPlayer());

        model.undoStack()->undo();
        model.Fill(0, 17, 8, 18, std::nullopt);
        QVERIFY(!model.hasPlayer());
        model.Paint(2, 18, Tool::Player);  // and he can be put back anywhere
        QVERIFY(model.hasPlayer());
        QVERIFY(!Problems(*window.checks()).contains(kNoPlayer));
    }

    // A grid source without a player opens, unmodified, with the check's message; saved as a
    // grid source it is the same file again. The game's files cannot hold it: saving there is
    // refused with the reason and writes nothing. Test play says why it cannot start.
    void LevelWithoutPlayerOpensAndSavesAsSourceOnly() {
        const QString source = folder_.filePath(QStringLiteral("noplayer.txt"));
        WriteBytes(source, kSourceWithoutPlayer);
        EditorWindow window({});
        window.requireProofAction()->setChecked(false);
        QVERIFY(window.OpenFile(source));
        LevelModel& model = window.model();
        QVERIFY(!model.hasPlayer());
        QVERIFY(!model.isModified());
        QCOMPARE(model.grid().cells[0][18], std::int16_t{Ladder});
        QCOMPARE(model.grid().cells[2][18], std::int16_t{Apple});
        QCOMPARE(model.grid().enemies, (std::vector<std::pair<int, int>>{{19 * kCellSize, 340}}));
        QCOMPARE(Problems(*window.checks()), QStringList{kNoPlayer});

        const QString copy = folder_.filePath(QStringLiteral("copy.txt"));
        QVERIFY(window.SaveTo(copy));
        QCOMPARE(ReadBytes(copy), kSourceWithoutPlayer);

        MessageWatch watch;
        window.TestPlay();
        QCOMPARE(watch.texts.size(), 1);
        QVERIFY2(watch.texts.value(0).contains(QStringLiteral("нет игрока")),
                 qPrintable(watch.texts.value(0)));

        const QString packed = folder_.filePath(QStringLiteral("noplayer.grb"));
        QVERIFY(!window.SaveTo(packed));
        QVERIFY(!QFile::exists(packed));
        QVERIFY2(watch.texts.value(1).contains(QStringLiteral("без игрока")),
                 qPrintable(watch.texts.value(1)));
        QCOMPARE(model.path(), copy);

        // With the player put on, the same level packs.
        model.Paint(1, 18, Tool::Player);
        QVERIFY(window.SaveTo(packed));
        LevelModel reopened;
        QVERIFY(!reopened.Open(packed));
        QCOMPARE(reopened.grid(), model.grid());
    }

    // A source missing its player and damaged otherwise is refused as before; a game's level
    // text opened and then left without its player is not saved as one.
    void WithoutPlayerOnlyWhatTheFormatHolds() {
        const QString damaged = folder_.filePath(QStringLiteral("damaged.txt"));
        QByteArray bytes = kSourceWithoutPlayer;
        bytes.replace("....^..............E", "....^..............X");
        WriteBytes(damaged, bytes);
        LevelModel model;
        const std::optional<QString> refused = model.Open(damaged);
        QVERIFY(refused);
        QVERIFY2(refused->contains(QStringLiteral("повреждён")), qPrintable(*refused));

        const QString plain = folder_.filePath(QStringLiteral("plain.txt"));
        model.Paint(3, 3, Tool::Apple);
        WriteBytes(plain, QByteArray::fromStdString(ToPlainText(model.grid())));
        QVERIFY(!model.Open(plain));
        QCOMPARE(model.format(), LevelFormat::PlainText);
        model.Clear(1, 18);  // the fresh level's player
        QVERIFY(!model.hasPlayer());
        const std::optional<QString> problem = model.Save(plain);
        QVERIFY(problem);
        QVERIFY2(problem->contains(QStringLiteral("без игрока")), qPrintable(*problem));
        QVERIFY(model.isModified());
        LevelModel still;
        QVERIFY(!still.Open(plain));
        QVERIFY(still.hasPlayer());
    }

private:
    QTemporaryDir folder_;
};

}  // namespace
}  // namespace grb::test

QTEST_MAIN(grb::test::EditorViewTest)
#include "EditorViewTest.moc"
