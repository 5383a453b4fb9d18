// PlaceWindow: puts a window above or below all others, shown and not activated.
#pragma once

class QWidget;

namespace grb {

enum ZPlace { HWND_TOPMOST = -1, HWND_BOTTOM = 1 };

// Keeps the window's place and size, moves it in the stacking order, shows it without
// activating it.
void PlaceWindow(QWidget* window, ZPlace zPlace);

}  // namespace grb
