// The intro: the maker's name typed out, "presents", the music, the logo frame with its clip,
// then the hand-over to the main window.
#include "Intro.h"

#include <exception>

#include "MediaFailure.h"
#include "Messages.h"

namespace grb {

namespace {

constexpr int kLetterCount = 9;  // V e l g a N o r K

void RunSteps(IntroStage& stage, const std::filesystem::path& media) {
    if (stage.IsFullScreen()) {
        stage.PlaceSplashOnTop();
    }
    for (int i = 0; i < kLetterCount; ++i) {
        stage.PlaySound("LetterType.wav");
        stage.ShowLetter(i);
        stage.Wait(0.1f * static_cast<float>(static_cast<int>(stage.Random() * 3.0f) + 1));
    }
    stage.ShowPresents();
    stage.Wait(1.5f);
    stage.StartMusic(media / "BackGround.mid");
    stage.Wait(0.5f);
    stage.OpenClip(media / "GrubbletonLogo.avi");
    stage.ShowLogoFrame();
    stage.PlayClip();
    stage.Wait(4.0f);
}

// The hand-over, whose own failures are ignored.
void HandOver(IntroStage& stage, const std::filesystem::path& media) {
    try {
        stage.ShowMainWindow();
    } catch (...) {
    }
    try {
        stage.HideSplash();
    } catch (...) {
    }
    std::error_code ignored;
    std::filesystem::remove(media / "_ItLevel.grb", ignored);
}

}  // namespace

void RunIntro(IntroStage& stage, const std::filesystem::path& mediaFolder) {
    try {
        RunSteps(stage, mediaFolder);
    } catch (const MediaFailure& failure) {
        stage.ShowMessage(messages::StartupError(failure.code(), failure.what()));
    } catch (const std::exception& failure) {
        stage.ShowMessage(messages::StartupError(kErrorPlayerUnavailable, failure.what()));
    }
    HandOver(stage, mediaFolder);
}

}  // namespace grb
