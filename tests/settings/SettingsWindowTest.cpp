// The settings window driven as a player would, on Qt's offscreen platform: keys chosen by
// clicking and pressing, refused keys told inside the window, the choices it gives back.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>

#include "KeyChoice.h"
#include "KeyCodes.h"
#include "frmSettings.h"

namespace grb::test {
namespace {

// Each private slot is one test, run in turn by QTEST_MAIN. A failed QVERIFY or QCOMPARE returns
// from that slot only.
class SettingsWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<frmSettings> Open(const PlayerOptions& current = {},
                                      const SettingsContext& context = {}) {
        // The window is shown and waited on until exposed, so mouse and key events reach real
        // widgets. When it is not exposed, nullptr is returned and each caller's QVERIFY(window)
        // stops the test.
        auto window = std::make_unique<frmSettings>(current, context);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get())) {
            return nullptr;
        }
        return window;
    }

    // Clicks the action's key button and presses `key` where the keyboard's focus is.
    static void ChooseKey(frmSettings& window, PlayAction action, Qt::Key key) {
        // Clicking the button starts the wait for a key, and the key is then sent to that same
        // button.
        QPushButton* button = window.KeyButton(action);
        QTest::mouseClick(button, Qt::LeftButton);
        // Inside this helper, a failed QVERIFY returns only from ChooseKey, so the calling test
        // goes on.
        QVERIFY(window.IsWaitingForKey());
        QTest::keyClick(button, key);
    }

private slots:
    // Covers the full path: default names on the buttons, the waiting text and the message naming
    // the action, then the new key's name and an empty message.
    void ChoosingAKeyByClickingAndPressing() {
        const auto window = Open();
        QVERIFY(window);
        QCOMPARE(window->KeyButton(PlayAction::Left)->text(), QStringLiteral("Стрелка влево"));
        QCOMPARE(window->KeyButton(PlayAction::Dig)->text(), QStringLiteral("Пробел"));

        QTest::mouseClick(window->KeyButton(PlayAction::Left), Qt::LeftButton);
        QCOMPARE(window->KeyButton(PlayAction::Left)->text(), QStringLiteral("Нажмите клавишу…"));
        QVERIFY(window->KeyMessage()->text().contains(QStringLiteral("«Влево»")));
        QTest::keyClick(window->KeyButton(PlayAction::Left), Qt::Key_A);
        QVERIFY(!window->IsWaitingForKey());
        QCOMPARE(window->KeyButton(PlayAction::Left)->text(), QStringLiteral("A"));
        QCOMPARE(window->KeyMessage()->text(), QString());

        ChooseKey(*window, PlayAction::Dig, Qt::Key_F4);
        // Left now holds A, so the left arrow is free and Right may take it.
        ChooseKey(*window, PlayAction::Right, Qt::Key_Left);  // the arrow freed by A
        // Chosen() gives the window's current choices before any OK, so they can be checked while
        // it stays open.
        const PlayKeys keys = window->Chosen().keys;
        QCOMPARE(keys.Code(PlayAction::Left), int('A'));
        QCOMPARE(keys.Code(PlayAction::Right), kKeyLeft);
        QCOMPARE(keys.Code(PlayAction::Dig), 115);
        QCOMPARE(keys.Code(PlayAction::Up), kKeyUp);
        // Choosing keys never closes the window.
        QVERIFY(window->isVisible());
    }

    // A refused key is told in the window, not in another; the action keeps its key and its
    // button goes on listening until a key that will do, or Esc.
    void ARefusedKeyIsToldAndTheOldKeyKept() {
        // One window serves every case, because each case ends with Esc and leaves the choices as
        // they were.
        const auto window = Open();
        QVERIFY(window);
        const struct {
            PlayAction action;
            Qt::Key key;
            QString told;
        } cases[] = {
            {PlayAction::Left, Qt::Key_Right,
             QStringLiteral("Клавиша «Стрелка вправо» уже выбрана для «Вправо».")},
            {PlayAction::Dig, Qt::Key_F2,
             QStringLiteral("Клавиша F2 уже занята: ею сохраняют уровень.")},
            // Keys the window itself would take: none moves the focus or closes it.
            {PlayAction::Up, Qt::Key_Tab,
             QStringLiteral("Клавиша Tab уже занята: ею открывают консоль игры.")},
            {PlayAction::Up, Qt::Key_Return,
             QStringLiteral("Клавиша Enter уже занята: ею подтверждают окна игры.")},
            {PlayAction::Down, Qt::Key_Control,
             QStringLiteral("Клавиша Ctrl уже занята: вместе с ней выбирают команды меню.")},
            {PlayAction::Down, Qt::Key_Meta, QString()},  // no code: its name is Qt's
        };
        for (const auto& c : cases) {
            // Taken before each press, so it can be checked that a refused key changes nothing.
            const PlayerOptions before = window->Chosen();
            ChooseKey(*window, c.action, c.key);
            QVERIFY(window->IsWaitingForKey());
            if (c.told.isEmpty()) {
                // Qt::Key_Meta has no code, so the message uses Qt's own name for it. Only the
                // common "cannot tell apart" wording is checked.
                QVERIFY2(window->KeyMessage()->text().contains(QStringLiteral("не различает")),
                         qPrintable(window->KeyMessage()->text()));
            } else {
                // The window adds the same hint after every refusal text that KeyRefusal gives.
                QCOMPARE(window->KeyMessage()->text(),
                         c.told + QStringLiteral(" Нажмите другую клавишу или Esc."));
            }
            QCOMPARE(window->Chosen(), before);
            QCOMPARE(window->KeyButton(c.action)->text(), QStringLiteral("Нажмите клавишу…"));
            // Esc is sent to the window, not the button, and still only ends the wait.
            QTest::keyClick(window.get(), Qt::Key_Escape);
            QVERIFY(!window->IsWaitingForKey());
            // After Esc, the button shows the unchanged key's name again.
            QCOMPARE(window->KeyButton(c.action)->text(),
                     QString::fromStdString(KeyShownName(before.keys.Code(c.action))));
            QVERIFY(window->isVisible());
            // A result of 0 means the dialog was neither accepted nor rejected: neither Enter nor
            // Esc closed it.
            QCOMPARE(window->result(), 0);
        }
    }

    // While waiting, Esc cancels the wait. Once the wait is over, the next Esc goes to the dialog
    // and rejects it.
    void EscapeStopsWaitingAndKeepsTheWindow() {
        const auto window = Open();
        QVERIFY(window);
        ChooseKey(*window, PlayAction::Up, Qt::Key_Escape);
        QVERIFY(!window->IsWaitingForKey());
        QVERIFY(window->isVisible());
        QCOMPARE(window->KeyButton(PlayAction::Up)->text(), QStringLiteral("Стрелка вверх"));
        QCOMPARE(window->KeyMessage()->text(), QString());
        QCOMPARE(window->Chosen(), PlayerOptions());
        // Not waiting, Esc is the window's own again.
        QTest::keyClick(window.get(), Qt::Key_Escape);
        QVERIFY(!window->isVisible());
        QCOMPARE(window->result(), int(QDialog::Rejected));
    }

    // Reset restores only the keys: zoom and the full-screen kind stay as given. It also ends the
    // wait begun by clicking Down.
    void ResetBringsBackTheArrowsAndSpace() {
        PlayerOptions current;
        current.zoom = 2;
        current.fullScreen = FullScreenKind::Scaled;
        current.keys.Set(PlayAction::Left, 'A');
        current.keys.Set(PlayAction::Dig, 'X');
        const auto window = Open(current);
        QVERIFY(window);
        QCOMPARE(window->Chosen(), current);
        // W for Up is chosen before Reset, so the check shows that keys chosen in the window are
        // reset as well.
        ChooseKey(*window, PlayAction::Up, Qt::Key_W);
        QTest::mouseClick(window->KeyButton(PlayAction::Down), Qt::LeftButton);
        QTest::mouseClick(window->ResetButton(), Qt::LeftButton);
        QVERIFY(!window->IsWaitingForKey());
        PlayerOptions expected = current;
        expected.keys = PlayKeys();
        QCOMPARE(window->Chosen(), expected);
        // PlayCode(action) is compared with each button's text, which matches the keys of a
        // default PlayKeys.
        for (const PlayAction action : kPlayActions) {
            QCOMPARE(window->KeyButton(action)->text(),
                     QString::fromStdString(KeyShownName(PlayCode(action))));
        }
    }

    // Zoom choices above largestFittingZoom are disabled, and a click on a disabled one leaves the
    // earlier choice in place.
    void TheChoicesGiveTheOptions() {
        SettingsContext context;
        context.largestFittingZoom = 2;
        context.controller = QStringLiteral("Контроллер не подключён");
        const auto window = Open({}, context);
        QVERIFY(window);
        // Zoom 0 means no zoom button is checked yet.
        QCOMPARE(window->Chosen().zoom, 0);  // none chosen yet: none checked
        QCOMPARE(window->Chosen().fullScreen, FullScreenKind::Switch);
        QVERIFY(window->SwitchChoice()->isChecked());
        QVERIFY(window->ZoomChoice(2)->isEnabled());
        QVERIFY(!window->ZoomChoice(3)->isEnabled());
        QVERIFY(!window->ZoomChoice(4)->isEnabled());
        QCOMPARE(window->ControllerLine()->text(), QStringLiteral("Контроллер не подключён"));
        QVERIFY(window->ControllerLine()->wordWrap());

        QTest::mouseClick(window->ScaledChoice(), Qt::LeftButton);
        QTest::mouseClick(window->ZoomChoice(2), Qt::LeftButton);
        // Zoom 4 is above the fitting zoom of 2, so its button is disabled and ignores the click.
        QTest::mouseClick(window->ZoomChoice(4), Qt::LeftButton);  // does not fit: stays 2
        QCOMPARE(window->Chosen().fullScreen, FullScreenKind::Scaled);
        QCOMPARE(window->Chosen().zoom, 2);
        QVERIFY(!window->SwitchChoice()->isChecked());
        QTest::mouseClick(window->SwitchChoice(), Qt::LeftButton);
        QTest::mouseClick(window->ZoomChoice(1), Qt::LeftButton);
        QCOMPARE(window->Chosen().fullScreen, FullScreenKind::Switch);
        QCOMPARE(window->Chosen().zoom, 1);

        // OK gives Accepted. The window's title and button texts are also checked.
        QTest::mouseClick(window->OkButton(), Qt::LeftButton);
        QCOMPARE(window->result(), int(QDialog::Accepted));
        QCOMPARE(window->OkButton()->text(), QStringLiteral("OK"));
        QCOMPARE(window->CancelButton()->text(), QStringLiteral("Отмена"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Настройки"));
    }

    // With canSwitchMode false, Switch is disabled and the reason is shown in a visible label. The
    // options given in stay as they are.
    void SwitchingCanBeUnavailable() {
        SettingsContext context;
        context.canSwitchMode = false;
        context.cannotSwitchReason = QStringLiteral("Экран Wayland не переключается.");
        PlayerOptions current;
        current.fullScreen = FullScreenKind::Scaled;
        current.zoom = 3;
        const auto window = Open(current, context);
        QVERIFY(window);
        QVERIFY(!window->SwitchChoice()->isEnabled());
        QVERIFY(window->ScaledChoice()->isChecked());
        QVERIFY(window->ZoomChoice(3)->isChecked());
        bool reasonShown = false;
        // Every label in the window is searched, since the reason has no accessor of its own. It
        // counts only if the label is visible.
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            reasonShown =
                reasonShown || (label->text() == context.cannotSwitchReason && label->isVisible());
        }
        QVERIFY(reasonShown);
        // A click on the disabled Switch changes nothing.
        QTest::mouseClick(window->SwitchChoice(), Qt::LeftButton);
        QCOMPARE(window->Chosen(), current);
    }

    // Every key the windows give a code for has a name in the options file, so that whatever
    // the player chooses can be written.
    void EveryKeyWithACodeHasAName() {
        // Covers Qt's printable range and its range of special keys up to Key_F35. A
        // VirtualKeyCode of 0 means the key has no code and needs no name.
        for (int key = Qt::Key_Space; key <= Qt::Key_AsciiTilde; ++key) {
            const int code = VirtualKeyCode(key);
            QVERIFY2(code == 0 || !KeyFileName(code).empty(), qPrintable(QString::number(key)));
        }
        for (int key = Qt::Key_Escape; key <= Qt::Key_F35; ++key) {
            const int code = VirtualKeyCode(key);
            QVERIFY2(code == 0 || !KeyFileName(code).empty(), qPrintable(QString::number(key)));
        }
    }
};

}  // namespace
}  // namespace grb::test

// QTEST_MAIN makes the application object and runs the slots. The .moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(grb::test::SettingsWindowTest)
#include "SettingsWindowTest.moc"
