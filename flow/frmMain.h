// frmMain: the game's main window with its board, menu, timers and key capture.
#pragma once

#include <QMainWindow>
#include <QTimer>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Game.h"
#include "Host.h"
#include "MainServices.h"

class QAction;
class QLabel;
class QMenu;

namespace grb {

class BoardView;

class frmMain : public QMainWindow, public Host {
    Q_OBJECT
public:
    // The game's folders outlive the window.
    frmMain(MainServices& services, GameFolders& folders, QWidget* parent = nullptr);
    ~frmMain() override;

    Game& game() { return game_; }
    QAction* Action(MenuItem item) const { return actions_[static_cast<int>(item)]; }
    BoardView* Picture1() const { return picture1_; }
    QWidget* ClientArea() const { return centralWidget(); }
    bool IsFadingIn() const { return fading_; }
    bool IsStarted() const { return started_; }
    QTimer& Timer1() { return timer1_; }
    QTimer& Timer2() { return timer2_; }
    QTimer& Timer3() { return timer3_; }
    QLabel* OrvaPicture() const { return orvaPicture_; }
    QLabel* OrvaLabel() const { return orvaLabel_; }

    // How long the fade-in takes; tests shorten it.
    void SetFadeMilliseconds(int milliseconds) { fadeMilliseconds_ = milliseconds; }

    // Host
    float Clock() override { return services_.Clock(); }
    float Random() override { return services_.Random(); }
    void Randomize(float seed) override { services_.Randomize(seed); }
    void PlaySound(std::string_view fileName) override { services_.PlaySound(fileName); }
    void ShowMessage(const std::string& text) override;
    std::string InputText(const std::string& prompt) override;
    bool IsMenuEnabled(MenuItem item) const override;
    void SetMenuEnabled(MenuItem item, bool enabled) override;
    void TimersChanged() override;

signals:
    // The start-up fade-in has ended and the menus and the board are shown.
    void Started();
    // A game timer's tick has run: 1 player, 2 hole, 3 enemy. For probes and tests.
    void Ticked(int timer);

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
    void ShowEmptyCaption();
    void RunOutro();
    void ShowAdvert(const char* pictureFile);
    void Fade(int from, int to);
    void SetBackground(int grey);
    void FlushBoard();
    void ScheduleHoleTick();
    void AfterEvent();

    MainServices& services_;
    Game game_;
    BoardView* picture1_ = nullptr;
    QLabel* orvaPicture_ = nullptr;
    QLabel* orvaLabel_ = nullptr;
    std::array<QAction*, kMenuItemCount> actions_{};
    std::vector<QMenu*> topMenus_;
    QTimer timer1_, timer2_, timer3_, timer4_;
    std::vector<std::string> loadProblems_;
    bool fading_ = false;
    bool started_ = false;
    bool unloaded_ = false;
    bool exiting_ = false;
    int fadeMilliseconds_ = 900;
};

}  // namespace grb
