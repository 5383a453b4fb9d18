// The picture's scale: the whole program drawn at 1×, 2×, 3× or 4×, crisp (the board's pixels as
// whole blocks, the texts drawn at the scaled size), and full screen that keeps the desktop's
// mode: the window fills its screen in black and shows what a 640 × 480 screen would show,
// scaled by the largest whole factor that fits, in the middle.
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

// Draws every window of the program at the factor from now on and repaints those shown.
void SetPictureScale(int factor);
int PictureScale();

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
// at the window's top left; on entering, the window fills the screen it is on, black, and the
// page moves to the middle, cut to 640 × 480. Leaving gives back the window's place and size.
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
    QRect normalGeometry_;
    QSize pageSize_;
    QSize minimumSize_, maximumSize_;
};

// Full screen the way the player chose it, for the window of `stage`: the display switched to
// 640 × 480 and the picture drawn at 1×, where he keeps that and the system can; otherwise the
// picture scaled on the desktop's mode.
void EnterChosenFullScreen(ProgramServices& services, PictureStage& stage);

}  // namespace grb
