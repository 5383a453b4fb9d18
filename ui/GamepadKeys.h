// The game controller as keys: the held directions and the dig button become the game's key
// codes as a keyboard would deliver them (a press, then the keyboard's repeat), Start pauses,
// Back replays the level, and the south button confirms the game's message and input windows.
// Acts only while the game has the focus.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

#include "Gamepad.h"
#include "KeyRepeat.h"

namespace grb {

class GamepadKeys : public QObject {
    Q_OBJECT
public:
    // The controllers of `gamepad` (none where it is null), repeated as the keyboard repeats.
    explicit GamepadKeys(std::unique_ptr<Gamepad> gamepad, QObject* parent = nullptr);
    // Any gamepad, such as the tests' own; the repeat follows `timing`.
    GamepadKeys(std::unique_ptr<Gamepad> gamepad, KeyRepeatTiming timing,
                QObject* parent = nullptr);
    ~GamepadKeys() override;

    bool IsConnected() const { return gamepad_->IsConnected(); }
    QString ControllerName() const;
    // Which button does what, named by the connected controller's own labels.
    QString ButtonHelp() const { return ButtonHelp(gamepad_->Type()); }
    static QString ButtonHelp(GamepadType type);

    // Reads the controller and acts on it; the timer calls it, tests may too.
    void Poll();

signals:
    // A direction or dig: the game's key code (kKeyLeft … kKeyDown, kKeySpace).
    void KeyPressed(int gameKeyCode);
    void PausePressed();
    void ReplayPressed();
    // A controller was connected or has gone, or another one took its place.
    void ControllerChanged();

private:
    void ScheduleNextPoll();

    std::unique_ptr<Gamepad> gamepad_;
    KeyRepeat repeat_;
    QTimer timer_;
    QElapsedTimer clock_;
    GamepadInputs previous_ = 0;
    // Inputs held while the game could not take them (another program had the focus, or a
    // modal window was open): they act again only once let go and pressed anew.
    GamepadInputs ignored_ = 0;
};

}  // namespace grb
