// PlaceWindow: puts a window above or below all others, shown and not activated; and where the
// main window opens.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

class QWidget;

namespace grb {

// Where the main window of `size` opens: where it stood when the game last closed, while enough
// of its top edge is on one of the screens to take it by; otherwise the desktop's top left. The
// `copy`-th copy running at once (0 for the first) opens kCopyStep pixels further right and
// down for each copy before it, so that it does not hide the others.
inline constexpr int kCopyStep = 32;
QPoint OpeningPlace(std::optional<QPoint> kept, int copy, QSize size, const QList<QRect>& screens);

enum ZPlace { HWND_TOPMOST = -1, HWND_BOTTOM = 1 };

// Keeps the window's place and size, moves it in the stacking order, shows it without
// activating it.
void PlaceWindow(QWidget* window, ZPlace zPlace);

}  // namespace grb
