// frmSplash: the first window. It types out the maker's name, starts the music, shows the logo
// clip and hands over to the main window; hidden afterwards, it keeps the music playing.
#pragma once

#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <array>
#include <filesystem>
#include <functional>
#include <string>

#include "Intro.h"
#include "ProgramServices.h"

class QFrame;

namespace grb {

class ClipPlayer;
class GameFolders;
class PictureStage;

class frmSplash : public QWidget, private IntroStage {
    Q_OBJECT
public:
    // With `skipIntro` the window hands over to the main window at once, starting the music.
    frmSplash(ProgramServices& services, GameFolders& folders, bool skipIntro = false);

    QFrame* FrameLogo = nullptr;
    ClipPlayer* Animation1 = nullptr;
    QLabel* LabelLogo = nullptr;
    QLabel* LabelLogoPresents = nullptr;
    QLabel* Image1 = nullptr;
    std::array<QLabel*, 9> LabelLogoVelgaNorK{};
    // Everything the window shows, at its top left; in full screen that keeps the desktop's
    // mode, in the middle of the screen.
    QWidget* Page() const { return page_; }

    // Runs the intro now instead of at the first tick (the tick then does nothing).
    void RunIntroNow();
    // Places the letters of the maker's name and fits the texts to the fonts found. The intro
    // does it as it starts, so that the window's first appearance does not wait for the fonts.
    void LayOutLettering();
    // Where the clip stands in the logo frame; Animation1 is made there when the clip opens.
    static QRect ClipPlace();

protected:
    // A key or a click anywhere in the window skips the rest of the intro.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void LayOut();
    bool IsFullScreen() override;
    void ShowLetter(int index) override;
    void ShowPresents() override;
    void StartMusic(const std::filesystem::path& midiFile) override;
    void OpenClip(const std::filesystem::path& aviFile) override;
    void ShowLogoFrame() override;
    void PlayClip() override;
    void ShowMainWindow() override;
    void HideSplash() override;
    bool SkipRequested() override { return skipIntro_; }

    ProgramServices& services_;
    GameFolders& folders_;
    QWidget* page_ = nullptr;
    PictureStage* stage_ = nullptr;
    QTimer timer1_;
    bool skipIntro_ = false;
    bool introRun_ = false;
    bool letteringLaidOut_ = false;
    bool fullScreen_ = false;  // whether the window opened in full screen
    QPixmap logo_;             // the logo picture at 1×
};

}  // namespace grb
