// The picture's scale and full screen that keeps the desktop's mode.
#include "PictureScale.h"

#include <QtGui/private/qhighdpiscaling_p.h>
#include <QApplication>
#include <QBackingStore>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "ProgramServices.h"

namespace grb {

namespace {

int g_scale = 1;
int g_windowZoom = 1;
bool g_scaledFullScreen = false;
bool g_modeSwitched = false;

// Qt warns when the factor changes while windows exist; here that is the point, and every
// window shown is repainted at once.
void QuietFactorWarning(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.contains(QLatin1String("QHighDpiScaling::setFactor"))) {
        return;
    }
    qt_message_output(type, context, text);
}

}  // namespace

int LargestFittingFactor(QSize picture, QSize screen) {
    if (picture.isEmpty()) {
        return 1;
    }
    return std::max(1,
                    std::min(screen.width() / picture.width(), screen.height() / picture.height()));
}

int FirstStartZoom(QSize window, QSize screen) {
    int zoom = 1;
    for (int candidate = 2; candidate <= 4; ++candidate) {
        if (window.height() * candidate * 3 <= screen.height() * 2 &&
            window.width() * candidate <= screen.width()) {
            zoom = candidate;
        }
    }
    return zoom;
}

void SetPictureScale(int factor) {
    factor = std::clamp(factor, 1, 8);
    if (factor == g_scale) {
        return;
    }
    g_scale = factor;
    const QtMessageHandler previous = qInstallMessageHandler(QuietFactorWarning);
    QHighDpiScaling::setGlobalFactor(factor);
    qInstallMessageHandler(previous);
    // The windows keep their size in the program's pixels; their buffers take the new one in
    // device pixels, and everything is drawn again at the new scale.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->backingStore() != nullptr) {
            window->backingStore()->resize(window->size());
            window->update();
        }
    }
}

int PictureScale() {
    return g_scale;
}

void SetWindowZoom(int zoom) {
    g_windowZoom = std::clamp(zoom, 1, 4);
}

int WindowZoom() {
    return g_windowZoom;
}

void SetScaledFullScreen(bool scaled) {
    g_scaledFullScreen = scaled;
}

bool PrefersScaledFullScreen() {
    return g_scaledFullScreen;
}

void SetModeSwitched(bool switched) {
    g_modeSwitched = switched;
}

bool IsModeSwitched() {
    return g_modeSwitched;
}

QSize DeviceSize(const QScreen& screen) {
    const double ratio = screen.devicePixelRatio();
    return {static_cast<int>(std::lround(screen.size().width() * ratio)),
            static_cast<int>(std::lround(screen.size().height() * ratio))};
}

PictureStage::PictureStage(QWidget* window, QWidget* page)
    : QObject(window), window_(window), page_(page) {
    backdrop_ = new QWidget(page->parentWidget());
    QPalette black = backdrop_->palette();
    black.setColor(QPalette::Window, Qt::black);
    backdrop_->setPalette(black);
    backdrop_->setAutoFillBackground(true);
    backdrop_->hide();
    page->parentWidget()->installEventFilter(this);
}

void PictureStage::Enter() {
    if (window_ == nullptr || page_ == nullptr) {
        return;
    }
    QScreen* screen =
        window_->screen() != nullptr ? window_->screen() : QGuiApplication::primaryScreen();
    if (!on_) {
        normalGeometry_ = window_->geometry();
        pageSize_ = page_->size();
        minimumSize_ = window_->minimumSize();
        maximumSize_ = window_->maximumSize();
    }
    on_ = true;
    const int factor = screen != nullptr ? LargestFittingFactor(kModeSize, DeviceSize(*screen)) : 1;
    SetPictureScale(factor);
    window_->setMinimumSize(0, 0);
    window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    backdrop_->show();
    backdrop_->lower();
    if (screen != nullptr && window_->windowHandle() != nullptr) {
        window_->windowHandle()->setScreen(screen);
    }
    window_->showFullScreen();
    // Without a window manager nobody else gives the window the screen's size.
    if (screen != nullptr) {
        window_->setGeometry(screen->geometry());
    }
    PlacePage();
}

void PictureStage::Leave() {
    if (!on_ || window_ == nullptr || page_ == nullptr) {
        return;
    }
    on_ = false;
    backdrop_->hide();
    page_->move(0, 0);
    page_->resize(pageSize_);
    SetPictureScale(WindowZoom());
    window_->showNormal();
    window_->setMinimumSize(minimumSize_);
    window_->setMaximumSize(maximumSize_);
    window_->setGeometry(normalGeometry_);
}

QPoint PictureStage::PageOffset() const {
    const QWidget* stage = page_ != nullptr ? page_->parentWidget() : nullptr;
    if (stage == nullptr) {
        return {};
    }
    return {(stage->width() - kModeSize.width()) / 2, (stage->height() - kModeSize.height()) / 2};
}

void PictureStage::PlacePage() {
    if (!on_ || page_ == nullptr) {
        return;
    }
    backdrop_->setGeometry(page_->parentWidget()->rect());
    // What lies beyond a 640 × 480 screen is not seen.
    page_->setGeometry(QRect(PageOffset(), kModeSize));
}

bool PictureStage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && page_ != nullptr && watched == page_->parentWidget()) {
        PlacePage();
    }
    return QObject::eventFilter(watched, event);
}

void EnterChosenFullScreen(ProgramServices& services, PictureStage& stage) {
    if (!PrefersScaledFullScreen()) {
        SetPictureScale(1);
        if (services.EnterFullScreenMode()) {
            SetModeSwitched(true);
            return;
        }
    }
    SetModeSwitched(false);
    stage.Enter();
}

}  // namespace grb
