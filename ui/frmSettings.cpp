// frmSettings: the player's settings window: how full screen is made, the window's size, the five
// play keys, and the controller's state.
#include "frmSettings.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "GameFonts.h"
#include "KeyCodes.h"
#include "PictureScale.h"

namespace grb {

namespace {

QString FromStd(const std::string& text) {
    return QString::fromStdString(text);
}

// A short note under a choice: smaller and greyed, indented to the choice's text.
QLabel* MakeNote(const QString& text, QWidget* parent) {
    auto* note = new QLabel(text, parent);
    note->setWordWrap(true);
    note->setFont(GameFont(8.25));
    note->setEnabled(false);
    note->setContentsMargins(Zoomed(20), 0, 0, 0);
    return note;
}

}  // namespace

// keys_ starts as a copy of the current keys, so every change made here stays local until the
// owner reads Chosen(). The window is built top to bottom: the full-screen group, the size group,
// the key grid, the controller line and OK/Cancel. It ends with ShowKeys() to put each key's name
// on its button.
frmSettings::frmSettings(const PlayerOptions& current, const SettingsContext& context,
                         QWidget* parent)
    : QDialog(parent), keys_(current.keys) {
    setWindowTitle(tr("Настройки"));
    setFont(GameFont(9.0));
    auto* layout = new QVBoxLayout(this);

    auto* fullScreen = new QGroupBox(tr("Полноэкранный режим"), this);
    auto* fullScreenLayout = new QVBoxLayout(fullScreen);
    switchChoice_ = new QRadioButton(tr("Переключать экран в режим 640 × 480"), fullScreen);
    scaledChoice_ =
        new QRadioButton(tr("Масштабировать картинку, не меняя режим экрана"), fullScreen);
    fullScreenLayout->addWidget(switchChoice_);
    if (!context.canSwitchMode) {
        switchChoice_->setEnabled(false);
        // An empty reason from the owner falls back to the general text.
        fullScreenLayout->addWidget(MakeNote(context.cannotSwitchReason.isEmpty()
                                                 ? tr("Здесь экран нельзя переключить в этот "
                                                      "режим.")
                                                 : context.cannotSwitchReason,
                                             fullScreen));
    }
    fullScreenLayout->addWidget(scaledChoice_);
    (current.fullScreen == FullScreenKind::Scaled ? scaledChoice_ : switchChoice_)
        ->setChecked(true);
    layout->addWidget(fullScreen);

    auto* size = new QGroupBox(tr("Размер окна"), this);
    auto* sizeLayout = new QVBoxLayout(size);
    auto* zoomRow = new QHBoxLayout;
    zoomGroup_ = new QButtonGroup(this);
    bool someTooLarge = false;
    // Each zoom button's id in zoomGroup_ is the zoom itself, so checkedId() gives the zoom
    // directly, while zoomChoices_ holds it at zoom - 1. For example, with largestFittingZoom 2
    // and four zooms, 3× and 4× are disabled and the note below is added.
    for (int zoom = 1; zoom <= kLargestZoom; ++zoom) {
        // Alt and the digit choose it.
        auto* choice = new QRadioButton(QStringLiteral("&%1×").arg(zoom), size);
        const bool fits = zoom <= context.largestFittingZoom;
        choice->setEnabled(fits);
        if (!fits) {
            choice->setToolTip(tr("Окно такого размера не помещается на экране."));
            someTooLarge = true;
        }
        // If current.zoom is outside 1 to kLargestZoom, no button is checked, and Chosen() then
        // reports 0.
        choice->setChecked(zoom == current.zoom);
        zoomGroup_->addButton(choice, zoom);
        zoomChoices_[static_cast<std::size_t>(zoom - 1)] = choice;
        zoomRow->addWidget(choice);
    }
    zoomRow->addStretch();
    sizeLayout->addLayout(zoomRow);
    if (someTooLarge) {
        sizeLayout->addWidget(
            MakeNote(tr("Окна больших размеров не помещаются на этом экране."), size));
    }
    layout->addWidget(size);

    auto* keys = new QGroupBox(tr("Клавиши"), this);
    auto* keysLayout = new QGridLayout(keys);
    int row = 0;
    // There is one grid row per play action, and keyButtons_ is indexed by the action's value, the
    // same way KeyButton() reads it.
    for (const PlayAction action : kPlayActions) {
        keysLayout->addWidget(new QLabel(FromStd(ActionShownName(action)), keys), row, 0);
        auto* button = new QPushButton(keys);
        // Without autoDefault, a focused key button does not become the dialog's default, so Enter
        // goes to OK rather than starting a wait.
        button->setAutoDefault(false);
        button->setMinimumWidth(Zoomed(150));
        connect(button, &QPushButton::clicked, this, [this, action] { WaitForKey(action); });
        keyButtons_[static_cast<std::size_t>(action)] = button;
        keysLayout->addWidget(button, row, 1);
        ++row;
    }
    keyMessage_ = new QLabel(keys);
    keyMessage_->setWordWrap(true);
    // Two lines are reserved so that a one- or two-line message does not change the height of the
    // fixed-size window.
    keyMessage_->setMinimumHeight(keyMessage_->fontMetrics().lineSpacing() * 2);
    keyMessage_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    keysLayout->addWidget(keyMessage_, row++, 0, 1, 2);
    resetButton_ = new QPushButton(tr("Сбросить"), keys);
    resetButton_->setAutoDefault(false);
    resetButton_->setToolTip(tr("Стрелки и пробел, как было сначала"));
    // Any wait is stopped first so the application-wide filter is removed before the keys are
    // replaced.
    connect(resetButton_, &QPushButton::clicked, this, [this] {
        StopWaiting();
        keys_ = PlayKeys();
        keyMessage_->clear();
        ShowKeys();
    });
    keysLayout->addWidget(resetButton_, row, 1, Qt::AlignRight);
    keysLayout->setColumnStretch(1, 1);
    layout->addWidget(keys);

    // The controller's whole name and each button's use, wrapped rather than cut.
    controllerLine_ = new QLabel(context.controller, this);
    controllerLine_->setWordWrap(true);
    // Plain text keeps the owner's controller description from being read as rich text.
    controllerLine_->setTextFormat(Qt::PlainText);
    controllerLine_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    controllerLine_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(controllerLine_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    okButton_ = buttons->button(QDialogButtonBox::Ok);
    cancelButton_ = buttons->button(QDialogButtonBox::Cancel);
    okButton_->setText(tr("OK"));
    cancelButton_->setText(tr("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The window takes its layout's size and cannot be resized. It grows or shrinks only as its
    // contents change.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    ShowKeys();
}

frmSettings::~frmSettings() {
    // This removes the filter in case the window is destroyed while a key is still awaited.
    qApp->removeEventFilter(this);
}

void frmSettings::done(int result) {
    // QDialog routes accept, reject and the window's close through done(), so every way of closing
    // ends the wait.
    StopWaiting();
    QDialog::done(result);
}

PlayerOptions frmSettings::Chosen() const {
    // Only fullScreen, zoom and keys are filled in; every other field keeps PlayerOptions'
    // defaults.
    PlayerOptions chosen;
    chosen.fullScreen =
        scaledChoice_->isChecked() ? FullScreenKind::Scaled : FullScreenKind::Switch;
    // checkedId() is -1 when no zoom is checked; that becomes 0.
    chosen.zoom = std::max(0, zoomGroup_->checkedId());
    chosen.keys = keys_;
    return chosen;
}

void frmSettings::ShowKeys() {
    for (const PlayAction action : kPlayActions) {
        // Relabelling every button also replaces the "press a key" text left on a button whose
        // wait has ended.
        KeyButton(action)->setText(FromStd(KeyShownName(keys_.Code(action))));
    }
}

void frmSettings::WaitForKey(PlayAction action) {
    // Stopping first means only one button waits at a time, and the previous button gets its key
    // name back.
    StopWaiting();
    waiting_ = true;
    waitingFor_ = action;
    KeyButton(action)->setText(tr("Нажмите клавишу…"));
    keyMessage_->setText(
        tr("Нажмите клавишу для «%1». Esc — отмена.").arg(FromStd(ActionShownName(action))));
    // Every key of this window comes here first, Tab, Enter and Esc among them, so that none
    // moves the focus or closes the window while a key is awaited.
    qApp->installEventFilter(this);
}

void frmSettings::StopWaiting() {
    // Without this guard, a call made when no wait is running would relabel the buttons
    // needlessly.
    if (!waiting_) {
        return;
    }
    waiting_ = false;
    qApp->removeEventFilter(this);
    ShowKeys();
}

void frmSettings::TakeKey(int qtKey) {
    const PlayAction action = waitingFor_;
    // The key is kept as a virtual key code, and its native name is used only for the refusal
    // text.
    const int code = VirtualKeyCode(qtKey);
    const QString name = QKeySequence(qtKey).toString(QKeySequence::NativeText);
    const std::optional<std::string> refusal = KeyRefusal(keys_, action, code, name.toStdString());
    // On refusal waiting_ stays true, so the filter keeps catching keys for the same action.
    if (refusal) {
        // The button still listens: the next key may do, Esc gives up.
        keyMessage_->setText(FromStd(*refusal) + QLatin1Char(' ') +
                             tr("Нажмите другую клавишу или Esc."));
        return;
    }
    keys_.Set(action, code);
    // StopWaiting() runs ShowKeys(), so the button now shows the new key's name.
    StopWaiting();
    keyMessage_->clear();
}

bool frmSettings::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    auto* widget = qobject_cast<QWidget*>(watched);
    // Events for other windows, events for non-widgets and all other event types pass through
    // untouched, as do all events when no key is awaited.
    if (!waiting_ || widget == nullptr || widget->window() != this ||
        (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)) {
        return QDialog::eventFilter(watched, event);
    }
    if (type == QEvent::ShortcutOverride) {
        // Accepting ShortcutOverride stops Qt from running a shortcut. Alt+2, for instance, would
        // otherwise choose the 2× zoom instead of being offered as a key.
        event->accept();  // no shortcut: the key comes as a key press
        return true;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    // Repeats of a held key are swallowed so that the key is tried once, not once per repeat.
    if (key->isAutoRepeat()) {
        return true;
    }
    // Esc is checked before TakeKey(), so it can never be assigned to an action.
    if (key->key() == Qt::Key_Escape) {
        StopWaiting();
        keyMessage_->clear();
        return true;
    }
    TakeKey(key->key());
    return true;
}

}  // namespace grb
