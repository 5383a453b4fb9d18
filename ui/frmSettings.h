// frmSettings: the player's settings window: how full screen is made, the window's size, the five
// play keys, and the controller's state.
#pragma once

#include <QDialog>
#include <QString>
#include <array>

#include "PlayerOptions.h"

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace grb {

// What the window's owner knows of the machine it runs on.
struct SettingsContext {
    // Whether the display can be switched to 640 × 480 here; where not, why (a short text; a
    // general one stands in where it is empty).
    bool canSwitchMode = true;
    QString cannotSwitchReason;
    // The largest zoom whose window fits on the screen; the larger ones cannot be chosen.
    int largestFittingZoom = kLargestZoom;
    // The controller's state as one line: "Контроллер: ...", "Контроллер не подключён".
    QString controller;
};

class frmSettings : public QDialog {
    Q_OBJECT
public:
    frmSettings(const PlayerOptions& current, const SettingsContext& context,
                QWidget* parent = nullptr);
    ~frmSettings() override;

    // The options as the window shows them: what OK takes.
    PlayerOptions Chosen() const;

    // The controls, for the owner's tests.
    QRadioButton* SwitchChoice() const { return switchChoice_; }
    QRadioButton* ScaledChoice() const { return scaledChoice_; }
    // The choice of zoom 1 to 4.
    QRadioButton* ZoomChoice(int zoom) const { return zoomChoices_[zoom - 1]; }
    QPushButton* KeyButton(PlayAction action) const {
        return keyButtons_[static_cast<std::size_t>(action)];
    }
    QPushButton* ResetButton() const { return resetButton_; }
    // Where a refused key's reason and the waiting for a key are told.
    QLabel* KeyMessage() const { return keyMessage_; }
    QLabel* ControllerLine() const { return controllerLine_; }
    QPushButton* OkButton() const { return okButton_; }
    QPushButton* CancelButton() const { return cancelButton_; }
    // Whether a key button waits for the next key press.
    bool IsWaitingForKey() const { return waiting_; }

    // Closing the window ends the waiting for a key.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void WaitForKey(PlayAction action);
    void StopWaiting();
    void TakeKey(int qtKey);
    void ShowKeys();

    PlayKeys keys_;
    PlayAction waitingFor_ = PlayAction::Left;
    bool waiting_ = false;
    QRadioButton* switchChoice_ = nullptr;
    QRadioButton* scaledChoice_ = nullptr;
    QButtonGroup* zoomGroup_ = nullptr;
    std::array<QRadioButton*, kLargestZoom> zoomChoices_{};
    std::array<QPushButton*, kPlayActions.size()> keyButtons_{};
    QPushButton* resetButton_ = nullptr;
    QLabel* keyMessage_ = nullptr;
    QLabel* controllerLine_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

}  // namespace grb
