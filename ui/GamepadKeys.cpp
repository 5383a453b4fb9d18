// The game controller as the game's keys, polled on a timer of the windows.
#include "GamepadKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStyleHints>
#include <QWidget>
#include <chrono>
#include <utility>
#include <vector>

#include "GameState.h"

namespace grb {

namespace {

// How often the controller is read. While an input is held, every 10 ms, so that the repeat
// keeps its rate. While a controller waits with nothing held, every 25 ms: a press waits 12 ms
// on average, little beside the 200 ms of a player tick, which takes the key in anyway; each
// wakeup of the event loop costs some 50 µs, so polling every 10 ms would keep half a percent
// of a core busy for nothing. Without a controller or without the focus, four polls a second
// find a controller plugged in.
constexpr int kHeldPollMilliseconds = 10;
constexpr int kWaitingPollMilliseconds = 25;
constexpr int kIdlePollMilliseconds = 250;

// The keyboard's repeat: Qt tells its rate; its delay Qt does not tell, so the usual 500 ms.
KeyRepeatTiming KeyboardRepeat() {
    KeyRepeatTiming timing;
    if (QGuiApplication::instance() != nullptr) {
        const int rate = QGuiApplication::styleHints()->keyboardAutoRepeatRate();
        if (rate > 0) {
            timing.rate = rate;
        }
    }
    return timing;
}

bool HasFocus() {
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

}  // namespace

GamepadKeys::GamepadKeys(std::unique_ptr<Gamepad> gamepad, QObject* parent)
    : GamepadKeys(gamepad != nullptr ? std::move(gamepad) : UnpluggedGamepad(), KeyboardRepeat(),
                  parent) {}

GamepadKeys::GamepadKeys(std::unique_ptr<Gamepad> gamepad, KeyRepeatTiming timing, QObject* parent)
    : QObject(parent), gamepad_(std::move(gamepad)), repeat_(timing) {
    clock_.start();
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &GamepadKeys::Poll);
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this,
                [this] { ScheduleNextPoll(); });
    }
    ScheduleNextPoll();
}

GamepadKeys::~GamepadKeys() = default;

QString GamepadKeys::ControllerName() const {
    return QString::fromStdString(gamepad_->Name());
}

QString GamepadKeys::ButtonHelp(GamepadType type) {
    QString dig, pause, replay;
    switch (type) {
        case GamepadType::None:
            return tr("Геймпад не подключён.");
        case GamepadType::Xbox:
            dig = QStringLiteral("A");
            pause = QStringLiteral("Start");
            replay = QStringLiteral("Back");
            break;
        case GamepadType::PlayStation3:
            dig = QStringLiteral("✕");
            pause = QStringLiteral("Start");
            replay = QStringLiteral("Select");
            break;
        case GamepadType::PlayStation4:
            dig = QStringLiteral("✕");
            pause = QStringLiteral("Options");
            replay = QStringLiteral("Share");
            break;
        case GamepadType::PlayStation5:
            dig = QStringLiteral("✕");
            pause = QStringLiteral("Options");
            replay = QStringLiteral("Create");
            break;
        case GamepadType::Nintendo:
            dig = QStringLiteral("B");
            pause = QStringLiteral("+");
            replay = QStringLiteral("−");
            break;
        case GamepadType::Generic:
            dig = tr("нижняя из четырёх кнопок справа");
            pause = QStringLiteral("Start");
            replay = QStringLiteral("Back (Select)");
            break;
    }
    return tr("Крестовина или левый стик — ходить и лазить, %1 — копать, %2 — пауза, "
              "%3 — переиграть уровень")
        .arg(dig, pause, replay);
}

void GamepadKeys::Poll() {
    if (gamepad_->Poll()) {
        emit ControllerChanged();
    }
    const GamepadInputs held = gamepad_->Held();
    const GamepadInputs pressed = held & ~previous_;
    previous_ = held;
    ignored_ &= held;
    const auto now = std::chrono::microseconds(clock_.nsecsElapsed() / 1000);

    std::vector<int> keys;
    QWidget* modal = QApplication::activeModalWidget();
    bool confirm = false;
    if (!HasFocus() || modal != nullptr) {
        // The south button confirms a message or input window as Return does; what was held
        // meanwhile acts no more until let go, so that the press which closes a message does
        // not dig as well.
        confirm = modal != nullptr && HasFocus() && (pressed & kGamepadDig) != 0;
        ignored_ = held;
        repeat_.Update({}, now);
    } else {
        const GamepadInputs usable = held & ~ignored_;
        constexpr std::pair<GamepadInputs, int> kKeys[] = {
            {kGamepadLeft, kKeyLeft}, {kGamepadRight, kKeyRight}, {kGamepadUp, kKeyUp},
            {kGamepadDown, kKeyDown}, {kGamepadDig, kKeySpace},
        };
        std::vector<int> heldKeys;
        for (const auto& [input, key] : kKeys) {
            if ((usable & input) != 0) {
                heldKeys.push_back(key);
            }
        }
        keys = repeat_.Update(heldKeys, now);
    }
    const GamepadInputs fresh = HasFocus() && modal == nullptr ? pressed & ~ignored_ : 0;
    ScheduleNextPoll();

    // Last, as a signal may open a modal window whose event loop polls again.
    if (confirm) {
        QCoreApplication::postEvent(
            modal, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
        QCoreApplication::postEvent(
            modal, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier));
    }
    for (const int key : keys) {
        emit KeyPressed(key);
    }
    if ((fresh & kGamepadStart) != 0) {
        emit PausePressed();
    }
    if ((fresh & kGamepadBack) != 0) {
        emit ReplayPressed();
    }
}

void GamepadKeys::ScheduleNextPoll() {
    int interval = kIdlePollMilliseconds;
    if (gamepad_->IsConnected() && HasFocus()) {
        interval = gamepad_->Held() != 0 ? kHeldPollMilliseconds : kWaitingPollMilliseconds;
    }
    if (!timer_.isActive() || timer_.interval() != interval) {
        timer_.start(interval);
    }
}

}  // namespace grb
