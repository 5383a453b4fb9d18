// The intro: the maker's name typed out, "presents", the music, the logo frame with its clip,
// then the hand-over to the main window. The steps are here; the splash window carries them out.
#pragma once

#include <filesystem>

namespace grb {

class GameFolders;
class Services;

// What the intro shows in the splash window.
class IntroStage {
public:
    virtual ~IntroStage() = default;
    virtual bool IsFullScreen() = 0;         // Config.ini holds "1"
    virtual void ShowLetter(int index) = 0;  // 0 'V' ... 8 'K'
    virtual void ShowPresents() = 0;
    // The three media steps throw MediaFailure.
    virtual void StartMusic(const std::filesystem::path& midiFile) = 0;
    virtual void OpenClip(const std::filesystem::path& aviFile) = 0;
    virtual void ShowLogoFrame() = 0;
    virtual void PlayClip() = 0;
    virtual void ShowMainWindow() = 0;
    virtual void HideSplash() = 0;
    // The player does not want to watch the intro: only the music starts before the hand-over.
    virtual bool SkipRequested() { return false; }
};

// Runs the intro once, with the program's sounds, random pauses, waits, messages and window
// placement; a failure shows its code and description, then the intro goes straight to the
// main window. The working copy of a level left by an earlier run is deleted at the end.
void RunIntro(IntroStage& stage, Services& services, GameFolders& folders);

}  // namespace grb
