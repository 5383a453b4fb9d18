// The game's own message and input windows, and the procedures that show them.
#include "ModalWindows.h"

#include <QApplication>
#include <QEventLoop>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <memory>
#include <optional>
#include <vector>

#include "GameFonts.h"
#include "PictureScale.h"
#include "ShellValues.h"
#include "TextFit.h"
#include "WindowMetrics.h"
#include "WindowPlacement.h"

namespace grb {

namespace {

// The frame lies 6 pixels above the window's top edge; controls are placed in the frame.
constexpr int kFrameTop = -6;

QPoint InFrame(int windowX, int windowY) {
    return {windowX, windowY - kFrameTop};
}

// The window that had the keyboard before a modal window opened: the active one, else the
// program's visible main window.
QWidget* WindowBehind() {
    if (QWidget* active = QApplication::activeWindow()) {
        return active;
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && qobject_cast<QDialog*>(window) == nullptr) {
            return window;
        }
    }
    return nullptr;
}

// While a dialog is open over a full-screen window that keeps the keyboard: that window's own
// input is held back, its keys go to the dialog.
class KeysToDialog : public QObject {
public:
    KeysToDialog(QWidget& behind, QDialog& dialog) : behind_(behind), dialog_(dialog) {
        qApp->installEventFilter(this);
    }
    ~KeysToDialog() override { qApp->removeEventFilter(this); }
    KeysToDialog(const KeysToDialog&) = delete;
    KeysToDialog& operator=(const KeysToDialog&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!IsBehind(watched)) {
            return false;
        }
        switch (event->type()) {
            case QEvent::ShortcutOverride:
                // Not a shortcut of the window behind: the key is the dialog's.
                event->accept();
                return true;
            case QEvent::KeyPress:
            case QEvent::KeyRelease: {
                QWidget* target =
                    dialog_.focusWidget() != nullptr ? dialog_.focusWidget() : &dialog_;
                const auto* key = static_cast<QKeyEvent*>(event);
                QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(),
                               key->isAutoRepeat(), static_cast<quint16>(key->count()));
                QCoreApplication::sendEvent(target, &copy);
                return true;
            }
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::ContextMenu:
                return true;
            default:
                return false;
        }
    }

private:
    bool IsBehind(QObject* watched) const {
        if (watched == static_cast<QObject*>(behind_.windowHandle())) {
            return true;
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        return widget != nullptr && widget->window() == &behind_;
    }

    QWidget& behind_;
    QDialog& dialog_;
};

// The keys that reach a modal window once it has been closed (in the same batch of input as
// the key that closed it, or before the window behind has the keyboard back), held for the
// window behind it.
class HeldKeys : public QObject {
public:
    explicit HeldKeys(QDialog& window) : closed_(window) {
        QObject::connect(&window, &QDialog::finished, this, [this] { holding_ = true; });
        qApp->installEventFilter(this);
    }
    ~HeldKeys() override { qApp->removeEventFilter(this); }
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;

    // Posts the keys held, in the order they came, to the widget with the keyboard in `behind`.
    void HandOn(QWidget& behind) {
        QWidget* target = behind.focusWidget() != nullptr ? behind.focusWidget() : &behind;
        for (std::unique_ptr<QKeyEvent>& key : keys_) {
            QCoreApplication::postEvent(target, key.release());
        }
        keys_.clear();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!holding_ || (type != QEvent::KeyPress && type != QEvent::KeyRelease) ||
            widget == nullptr || widget->window() != &closed_) {
            return QObject::eventFilter(watched, event);
        }
        if (type == QEvent::KeyPress) {
            keys_.emplace_back(static_cast<QKeyEvent*>(event)->clone());
        }
        return true;
    }

private:
    QWidget& closed_;
    bool holding_ = false;
    std::vector<std::unique_ptr<QKeyEvent>> keys_;
};

// The longest a closed modal window waits for the window behind it to get the keyboard back.
constexpr int kHandBackLimitMs = 400;

// Runs the modal window, then gives the keyboard back to the window behind it. A window
// manager would do that; without one the keyboard went nowhere and the menu shortcuts were
// dead until the window was clicked. With one on X it does so a while (50 to 200 ms) after the
// window has gone, and the keys pressed meanwhile went nowhere: so the window stays until the
// one behind it has the keyboard, and the keys it gets meanwhile are handed on to that one.
void RunModal(ModalWindow& window) {
    const QPointer<QWidget> behind = WindowBehind();
    const QString platform = QGuiApplication::platformName();
    // A Wayland compositor hands the keyboard on by itself, and only once the window goes.
    const bool handBack =
        platform == QStringLiteral("xcb") || platform == QStringLiteral("windows");
    std::optional<HeldKeys> held;
    if (handBack) {
        held.emplace(window);
    }
    ExecModal(window);
    if (behind == nullptr || !behind->isVisible()) {
        window.hide();
        return;
    }
    if (!handBack) {
        window.hide();
        behind->activateWindow();
        return;
    }
    behind->activateWindow();
    if (!behind->isActiveWindow()) {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (behind == nullptr || behind->isActiveWindow()) {
                loop.quit();
            }
        });
        poll.start(5);
        QTimer::singleShot(kHandBackLimitMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    window.hide();
    if (behind != nullptr) {
        held->HandOn(*behind);
    }
}

}  // namespace

int ExecModal(QDialog& dialog) {
    QWidget* behind = dialog.parentWidget() != nullptr ? dialog.parentWidget()->window() : nullptr;
    if (behind == nullptr || !behind->isFullScreen() ||
        !QGuiApplication::platformName().startsWith(QStringLiteral("wayland"))) {
        return dialog.exec();
    }
    const KeysToDialog keys(*behind, dialog);
    dialog.setResult(0);
    dialog.setModal(false);
    dialog.setWindowModality(Qt::NonModal);
    QEventLoop loop;
    QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    dialog.show();
    loop.exec(QEventLoop::DialogExec);
    return dialog.result();
}

ShellValues& Shell() {
    static ShellValues values;
    return values;
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

ModalWindow::ModalWindow(QSize size, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setModal(true);
    // Laid out in 1× pixels, shown at the picture's scale.
    setFixedSize(Zoomed(size));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    frame_ = new QFrame(this);
    frame_->setFrameStyle(QFrame::Box | QFrame::Sunken);
    frame_->setLineWidth(Zoomed(1));
    frame_->setGeometry(Zoomed(QRect(0, kFrameTop, size.width(), size.height() - kFrameTop)));
}

ClickLabel* ModalWindow::MakeButton(const QString& richText, QRect geometry) {
    auto* button = new ClickLabel(frame_);
    button->setTextFormat(Qt::RichText);
    button->setText(richText);
    button->setGeometry(Zoomed(geometry.translated(0, -kFrameTop)));
    button->setAlignment(Qt::AlignCenter);
    button->setFrameStyle(QFrame::Box | QFrame::Plain);
    button->setLineWidth(Zoomed(1));
    button->setFont(GameFont(9.0, true, LetteringOf(richText)));
    QPalette colours = button->palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Base));
    colours.setColor(QPalette::WindowText, colours.color(QPalette::Text));
    button->setPalette(colours);
    button->setAutoFillBackground(true);
    FitLineInLabel(*button, Zoomed(1));  // the text stays clear of the border
    connect(button, &ClickLabel::clicked, this, [this] { Confirm(); });
    return button;
}

void ModalWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred on the screen of the window behind it: on the picture where it is scaled.
    QScreen* screen = parentWidget() != nullptr ? parentWidget()->screen() : nullptr;
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen != nullptr) {
        const QRect area = screen->geometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    // Lift the window to the top once it is on the screen, so that it shows even over a
    // full-screen main window.
    QTimer::singleShot(1, this, [this] {
        PlaceWindow(this, HWND_TOPMOST);
        // The keys are for this window: a Wayland compositor leaves the keyboard with a
        // full-screen window unless asked.
        activateWindow();
        OnFirstTick();
    });
}

void ModalWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Confirm();
    }
    // Every other key, Escape included, does nothing.
}

frmFormDialog::frmFormDialog(QWidget* parent)
    : ModalWindow(QSize(metrics::kMessageWidth, metrics::kMessageHeight), parent) {
    LabelOutput = new QLabel(frame());
    LabelOutput->setGeometry(Zoomed(QRect(InFrame(12, 10), QSize(265, 109))));
    LabelOutput->setTextFormat(Qt::PlainText);
    LabelOutput->setWordWrap(true);
    LabelOutput->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const QString output = QString::fromStdString(Shell().strOutputText).replace("\r\n", "\n");
    LabelOutput->setFont(GameFont(8.25, false, LetteringOf(output)));
    LabelOutput->setText(output);
    Label3 = MakeButton(tr("<u>O</u>K"), QRect(228, 130, 49, 21));
}

frmFormInput::frmFormInput(QWidget* parent)
    : ModalWindow(QSize(metrics::kInputWidth, metrics::kInputHeight), parent) {
    LabelInput = new QLabel(frame());
    LabelInput->setGeometry(Zoomed(QRect(InFrame(16, 14), QSize(381, 21))));
    LabelInput->setTextFormat(Qt::PlainText);
    const QString prompt = QString::fromStdString(Shell().strInputPrompt);
    LabelInput->setFont(GameFont(8.25, false, LetteringOf(prompt)));
    LabelInput->setText(prompt);
    FitLineInLabel(*LabelInput, 0);
    TextInput = new QLineEdit(frame());
    TextInput->setGeometry(Zoomed(QRect(InFrame(16, 34), QSize(353, 21))));
    TextInput->setFont(GameFont(8.25));
    connect(TextInput, &QLineEdit::returnPressed, this, [this] { Confirm(); });
    Label3 = MakeButton(QStringLiteral("&gt;&gt;"), QRect(376, 34, 21, 21));
}

void frmFormInput::Confirm() {
    Shell().strInputText = TextInput->text().toStdString();
    accept();
}

void frmFormInput::OnFirstTick() {
    TextInput->setFocus();
}

void ShowMessage(const std::string& text) {
    Shell().strOutputText = text;
    // Owned by the window behind it, so that a desktop shows it over that window even in full
    // screen (a Wayland compositor hides other windows behind a full-screen one).
    frmFormDialog window(WindowBehind());
    RunModal(window);
}

std::string InputText(const std::string& prompt) {
    Shell().strInputPrompt = prompt;
    frmFormInput window(WindowBehind());
    RunModal(window);
    return Shell().strInputText;
}

}  // namespace grb
