// The intro: the maker's name typed out, "presents", the music, the logo frame with its clip,
// then the hand-over to the main window.
#include "Intro.h"

#include <exception>

#include "GameFolders.h"
#include "MediaFailure.h"
#include "Messages.h"
#include "Services.h"

namespace grb {

namespace {

constexpr int kLetterCount = 9;  // V e l g a N o r K

void RunSteps(IntroStage& stage, Services& services, const GameFolders& folders) {
    if (stage.IsFullScreen()) {
        services.PlaceOnTop(GameWindow::Splash, true);
    }
    // A key or a click ends the intro after the step it came in: the music still starts, once.
    bool musicStarted = false;
    const auto startMusic = [&] {
        if (!musicStarted) {
            musicStarted = true;
            stage.StartMusic(folders.DataFile("BackGround.mid"));
        }
    };
    const auto skipped = [&] {
        if (stage.SkipRequested()) {
            startMusic();
            return true;
        }
        return false;
    };
    if (skipped()) {
        return;
    }
    for (int i = 0; i < kLetterCount; ++i) {
        services.PlaySound("LetterType.wav");
        stage.ShowLetter(i);
        services.Wait(0.1f * static_cast<float>(static_cast<int>(services.Random() * 3.0f) + 1));
        if (skipped()) {
            return;
        }
    }
    stage.ShowPresents();
    services.Wait(1.5f);
    if (skipped()) {
        return;
    }
    startMusic();
    services.Wait(0.5f);
    if (skipped()) {
        return;
    }
    stage.OpenClip(folders.DataFile("GrubbletonLogo.avi"));
    stage.ShowLogoFrame();
    stage.PlayClip();
    services.Wait(4.0f);
}

// The hand-over, whose own failures are ignored.
void HandOver(IntroStage& stage, GameFolders& folders) {
    try {
        stage.ShowMainWindow();
    } catch (...) {
    }
    try {
        stage.HideSplash();
    } catch (...) {
    }
    try {
        folders.RemoveLeftoverWorkingCopy();
    } catch (...) {
    }
}

}  // namespace

void RunIntro(IntroStage& stage, Services& services, GameFolders& folders) {
    try {
        RunSteps(stage, services, folders);
    } catch (const MediaFailure& failure) {
        services.ShowMessage(messages::StartupError(failure.code(), failure.what()));
    } catch (const std::exception& failure) {
        services.ShowMessage(messages::StartupError(kErrorPlayerUnavailable, failure.what()));
    }
    HandOver(stage, folders);
}

}  // namespace grb
