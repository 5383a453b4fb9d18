// The game's windows at 1×: the sizes the windows are built with, and by which the tests and
// scripts find them. Plain C++ without Qt, so that the X11 tests include it; the scripts read
// it too (window_metric in scripts/common.sh), so each size is a plain number.
#pragma once

namespace grb::metrics {

// The main window's client area: the picture without the menu bar.
inline constexpr int kMainWidth = 638;
inline constexpr int kMainClientHeight = 486;
// The menu bar with the game's fonts, and so the main window once its menus are shown.
inline constexpr int kMenuBarHeight = 19;
inline constexpr int kMainHeight = 505;
static_assert(kMainHeight == kMainClientHeight + kMenuBarHeight);
// The main window's height after leaving full screen, as the game always did it.
inline constexpr int kMainWindowedHeight = 549;
// The board's place in the client area.
inline constexpr int kBoardLeft = 36;
inline constexpr int kBoardTop = 28;

// The message window and the input window.
inline constexpr int kMessageWidth = 289;
inline constexpr int kMessageHeight = 159;
inline constexpr int kInputWidth = 413;
inline constexpr int kInputHeight = 67;

}  // namespace grb::metrics
