// frmMain: the game's main window with its board, menu, timers and key capture.
#pragma once

#include <QMainWindow>
#include <QPixmap>
#include <QTimer>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Game.h"
#include "GameDriver.h"
#include "Host.h"
#include "PlayerOptions.h"
#include "ProgramServices.h"
#include "WindowMetrics.h"

class QAction;
class QLockFile;
class QLabel;
class QMenu;
class QMenuBar;

namespace grb {

class BoardView;
class PictureStage;

class frmMain : public QMainWindow, public Host {
    Q_OBJECT
public:
    // The game's folders outlive the window.
    frmMain(ProgramServices& services, GameFolders& folders, QWidget* parent = nullptr);
    ~frmMain() override;

    Game& game() { return game_; }
    QAction* Action(MenuItem item) const { return actions_[static_cast<int>(item)]; }
    BoardView* Picture1() const { return picture1_; }
    QWidget* ClientArea() const { return client_; }
    QMenuBar* MenuBar() const { return menuBar_; }
    // The menu bar and the client area, at the window's top left; in full screen that keeps the
    // desktop's mode, in the middle of the screen.
    QWidget* Page() const { return page_; }
    PictureStage& Stage() { return *stage_; }
    // Timer1, Timer2 and Timer3 with the hole tick's schedule and the keys.
    GameDriver& driver() { return driver_; }
    QLabel* OrvaPicture() const { return orvaPicture_; }
    QLabel* OrvaLabel() const { return orvaLabel_; }
    // The menu bar's right corner: the level in play and the apples left, or a short notice.
    QLabel* PlayStatus() const { return playStatus_; }

    // A game controller's input, taken as the keyboard's is: once the window has faded in, and
    // a menu command only while its item is enabled.
    void PressPadKey(int gameKeyCode);
    void ChooseFromPad(MenuItem item);
    // The controller's state and its buttons, for the settings window.
    void SetControllerState(std::function<QString()> state) { controllerState_ = std::move(state); }
    // The player's options for this run: the file's, with the command line's instead.
    const PlayerOptions& Options() const { return options_; }
    // Opens the settings window and applies and keeps what the player chose.
    void OpenSettings();
    // «Справка → Управление...»: the play keys as chosen, the controller's buttons, the commands.
    void ShowControls();
    // «Параметры → Звуки», «Музыка»: switched and kept in Options.ini.
    void SwitchSounds(bool on);
    // Writes fileOptions_ to Options.ini, telling the player when that fails.
    void KeepFileOptions();
    void SwitchMusic(bool on);
    QAction* SoundsAction() const { return soundsAction_; }
    QAction* MusicAction() const { return musicAction_; }

    // How long the fade-in takes; tests shorten it.
    void SetFadeMilliseconds(int milliseconds) { fadeMilliseconds_ = milliseconds; }

    // Host
    // The game's clock: ticks, holes and pauses all read the time from it.
    float Clock() override { return driver_.Clock(); }
    float Random() override { return services_.Random(); }
    void Randomize(float seed) override { services_.Randomize(seed); }
    // Silent while the player has switched the sounds off.
    void PlaySound(std::string_view fileName) override {
        if (options_.sounds) {
            services_.PlaySound(fileName);
        }
    }
    void ShowMessage(const std::string& text) override;
    std::string InputText(const std::string& prompt) override;
    void Wait(float seconds) override { services_.Wait(seconds); }
    void PlaceOnTop(GameWindow window, bool topmost) override {
        services_.PlaceOnTop(window, topmost);
    }
    bool IsMenuEnabled(MenuItem item) const override;
    void SetMenuEnabled(MenuItem item, bool enabled) override;
    void TimersChanged() override;
    void LevelEnded(LevelOutcome outcome) override { emit LevelFinished(outcome); }

signals:
    // The start-up fade-in has ended and the menus and the board are shown.
    void Started();
    // The rules have ended a level (right before the message that tells the player).
    void LevelFinished(grb::LevelOutcome outcome);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void Timer4_Timer();
    void BuildMenus();
    void Choose(MenuItem item);
    void ToggleFullScreen();
    void LeaveFullScreen();
    void LayOutPage();
    void Rezoom();
    bool DragWindow(QObject* watched, QEvent* event);
    int ClaimCopyNumber();
    void KeepPlace();
    void ShowEmptyCaption();
    void RunOutro();
    void ShowAdvert(const char* pictureFile);
    void Fade(int from, int to);
    void SetBackground(int grey);
    void FlushBoard();
    void ShowPlayStatus();
    void ShowNotice(const QString& text);

    ProgramServices& services_;
    Game game_;
    GameDriver driver_;
    QWidget* page_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    QWidget* client_ = nullptr;
    PictureStage* stage_ = nullptr;
    BoardView* picture1_ = nullptr;
    QLabel* orvaPicture_ = nullptr;
    QLabel* orvaLabel_ = nullptr;
    QLabel* playStatus_ = nullptr;
    QAction* soundsAction_ = nullptr;
    QAction* musicAction_ = nullptr;
    QPixmap advert_;                       // the advertisement shown, at 1×
    std::unique_ptr<QLockFile> copyLock_;  // held while this copy runs
    int copy_ = 0;                         // 0 for the first copy running, 1 for the next, ...
    bool optionsDamaged_ = false;
    bool dragging_ = false;  // following the mouse where the window system does not move it
    QPoint dragOffset_;
    int windowedHeight_ = metrics::kMainClientHeight;  // the window's height at 1×
    QTimer noticeTimer_;                               // how long a notice stays in the corner
    int messagesShown_ = 0;
    std::array<QAction*, kMenuItemCount> actions_{};
    std::vector<QMenu*> topMenus_;
    QTimer timer4_;
    std::vector<std::string> loadProblems_;
    PlayerOptions fileOptions_;
    PlayerOptions options_;
    std::function<QString()> controllerState_;
    bool fading_ = false;
    bool started_ = false;
    bool unloaded_ = false;
    bool exiting_ = false;
    int fadeMilliseconds_ = 900;
};

}  // namespace grb
