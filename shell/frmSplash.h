// frmSplash: the first window. It types out the maker's name, starts the music, shows the logo
// clip and hands over to the main window; hidden afterwards, it keeps the music playing.
#pragma once

#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <array>
#include <filesystem>
#include <functional>
#include <string>

#include "Intro.h"

class QFrame;

namespace grb {

class ClipPlayer;
class GameFolders;
class MusicPlayer;

// What the splash window needs from the program.
class SplashServices {
public:
    virtual ~SplashServices() = default;
    virtual float Clock() = 0;
    virtual float Random() = 0;
    virtual void Randomize(float seed) = 0;
    virtual void PlaySound(const std::string& fileName) = 0;
    virtual void ShowMessage(const std::string& text) = 0;
    virtual void Wait(float seconds) = 0;
    virtual MusicPlayer& Music() = 0;
    virtual ClipPlayer* MakeClip(QWidget* parent) = 0;
    // Saves the desktop's mode and switches to 640 x 480 (where the platform can).
    virtual void EnterFullScreenMode() = 0;
    virtual void PlaceOnTop(QWidget* window) = 0;
    virtual void ShowMainWindow() = 0;
};

class frmSplash : public QWidget, private IntroStage {
    Q_OBJECT
public:
    frmSplash(SplashServices& services, GameFolders& folders);

    QFrame* FrameLogo = nullptr;
    ClipPlayer* Animation1 = nullptr;
    QLabel* LabelLogo = nullptr;
    QLabel* LabelLogoPresents = nullptr;
    QLabel* Image1 = nullptr;
    std::array<QLabel*, 9> LabelLogoVelgaNorK{};

    // Runs the intro now instead of at the first tick (the tick then does nothing).
    void RunIntroNow();
    // Places the letters of the maker's name and fits the texts to the fonts found. The intro
    // does it as it starts, so that the window's first appearance does not wait for the fonts.
    void LayOutLettering();
    // Where the clip stands in the logo frame; Animation1 is made there when the clip opens.
    static QRect ClipPlace();

private:
    void Form_Load();
    bool IsFullScreen() override;
    void PlaceSplashOnTop() override;
    void PlaySound(const std::string& fileName) override;
    void ShowLetter(int index) override;
    void ShowPresents() override;
    float Random() override;
    void Wait(float seconds) override;
    void StartMusic(const std::filesystem::path& midiFile) override;
    void OpenClip(const std::filesystem::path& aviFile) override;
    void ShowLogoFrame() override;
    void PlayClip() override;
    void ShowMessage(const std::string& text) override;
    void ShowMainWindow() override;
    void HideSplash() override;

    SplashServices& services_;
    GameFolders& folders_;
    QTimer timer1_;
    bool introRun_ = false;
    bool letteringLaidOut_ = false;
};

}  // namespace grb
