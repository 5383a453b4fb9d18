// What the two windows need from the program besides the services the rules use: the display
// mode, the caption, the music and the clip, the hand-over to the main window and the end. The
// program implements it once (app/), the tests and tools that draw the windows with fakes.
#pragma once

#include "Services.h"

class QWidget;

namespace grb {

class ClipPlayer;
class MusicPlayer;

class ProgramServices : public Services {
public:
    // Saves the desktop's display mode and switches to 640 x 480, where the platform can;
    // returns whether the display now runs in that mode.
    virtual bool EnterFullScreenMode() = 0;
    // Whether the display could be switched to 640 x 480 now; asking changes nothing.
    virtual bool CanSwitchMode() { return false; }
    // Switches back to the saved desktop mode.
    virtual void LeaveFullScreenMode() = 0;
    // Where the window system shows a name in place of the window's empty title, takes it away.
    virtual void ClearCaption(GameWindow window) = 0;

    // The music player, which the splash window holds to the end of the program.
    virtual MusicPlayer& Music() = 0;
    // A player for the logo clip, a child widget of `parent`.
    virtual ClipPlayer* MakeClip(QWidget* parent) = 0;

    // The intro has ended: the main window comes.
    virtual void ShowMainWindow() = 0;
    // The main window is being unloaded: stop the music, restore the desktop's mode when full
    // screen is on, and end the program.
    virtual void Shutdown() = 0;
    // The player has asked to skip the show (the intro, the closing advertisements): the wait
    // under way ends now and the show's next waits pass at once, until the show is over.
    virtual void SkipShow(bool skip) { (void)skip; }
};

}  // namespace grb
