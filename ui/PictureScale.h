// The picture's scale: the whole program drawn at 1×, 2×, 3× or 4×, crisp (the board's pixels as
// whole blocks, the texts drawn at the scaled size), and full screen that keeps the desktop's
// mode: the window fills its screen in black and shows what a 640 × 480 screen would show,
// scaled by the largest whole factor that fits, in the middle.
//
// The scale is the program's own: the windows are laid out in 1× pixels times the factor, their
// fonts are the 1× fonts times the factor, and the style's measures (margins, frames, menu
// items) are the platform style's times the factor. A window that lives through a change lays
// itself out again when told (ScaleChanges()).
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>

class QScreen;
class QWidget;

namespace grb {

class PictureStage;
class ProgramServices;

// The size of the picture a 640 × 480 screen shows.
inline constexpr QSize kModeSize(640, 480);

// The largest whole factor by which `picture` fits a screen of `screen` device pixels, at least 1.
int LargestFittingFactor(QSize picture, QSize screen);
// The zoom a first start picks: the largest whose window takes at most two thirds of the screen's
// height and fits its width, at least 1, at most 4.
int FirstStartZoom(QSize window, QSize screen);

// Draws every window of the program at the factor from now on: the application's fonts and
// style take it at once, and the windows that lay themselves out are told, also when the factor
// stays the same (a window leaving full screen lays itself out again at the same factor).
void SetPictureScale(int factor);
int PictureScale();

// Tells of every SetPictureScale, after the fonts and the style have taken the factor.
class ScaleNotice : public QObject {
    Q_OBJECT
signals:
    void Rescaled(int factor);
};
ScaleNotice& ScaleChanges();

// Lengths, places and sizes in 1× pixels at the picture's scale.
inline int Zoomed(int length) {
    return length * PictureScale();
}
inline QPoint Zoomed(QPoint point) {
    return point * PictureScale();
}
inline QSize Zoomed(QSize size) {
    return size * PictureScale();
}
inline QRect Zoomed(QRect rect) {
    return {Zoomed(rect.topLeft()), Zoomed(rect.size())};
}

// The main window's size at 1× with its menus shown.
QSize MainWindowSize();
// The largest zoom, 1 to 4, whose main window fits on the screen with room for a panel below.
int LargestFittingZoom(const QScreen& screen);

// The player's choices: the windowed game's zoom (1 to 4) and whether full screen keeps the
// desktop's mode and scales the picture instead of switching the display to 640 × 480.
void SetWindowZoom(int zoom);
int WindowZoom();
void SetScaledFullScreen(bool scaled);
bool PrefersScaledFullScreen();

// Whether the display was switched to 640 × 480 for full screen (and the picture drawn at 1×),
// as opposed to the picture scaled on the desktop's mode.
void SetModeSwitched(bool switched);
bool IsModeSwitched();

// The screen's size in device pixels, as the scale leaves it.
QSize DeviceSize(const QScreen& screen);

// Full screen without a mode switch for one window. The window's content is one page widget
// at the window's top left; on entering, the window fills the screen it is on, black, the
// picture takes the largest factor that fits, and the page moves to the middle, cut to 640 ×
// 480. Leaving gives back the window's place; the window, told of the scale, takes its size at
// its zoom. While on, the window leaves the page's place and size to the stage.
class PictureStage : public QObject {
public:
    PictureStage(QWidget* window, QWidget* page);

    // Draws the program at the largest factor that fits the window's screen and fills it.
    void Enter();
    void Leave();
    bool IsOn() const { return on_; }
    // Where the page stands in the window while on: the 640 × 480 picture's top left.
    QPoint PageOffset() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlacePage();

    QPointer<QWidget> window_;
    QPointer<QWidget> page_;
    QWidget* backdrop_ = nullptr;
    bool on_ = false;
    QPoint normalPlace_;  // where the window stood before
};

// Full screen the way the player chose it, for the window of `stage`: the display switched to
// 640 × 480 and the picture drawn at 1×, where he keeps that and the system can; otherwise the
// picture scaled on the desktop's mode.
void EnterChosenFullScreen(ProgramServices& services, PictureStage& stage);

}  // namespace grb
