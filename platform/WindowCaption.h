// An empty caption on the window system, where it allows one.
#pragma once

class QWidget;

namespace grb {

// Qt shows the application's name in place of an empty title. On X11 the window's name is set
// empty after Qt has set it; Wayland's compositors get the name Qt gives them.
void ClearWindowCaption(QWidget* window);

}  // namespace grb
