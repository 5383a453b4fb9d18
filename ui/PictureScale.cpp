// The picture's scale and full screen that keeps the desktop's mode.
#include "PictureScale.h"

#include <QApplication>
#include <QEvent>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleFactory>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cmath>

#include "PlayerOptions.h"
#include "ProgramServices.h"
#include "WindowMetrics.h"

namespace grb {

namespace {

int g_scale = 1;
int g_windowZoom = 1;
bool g_scaledFullScreen = false;
bool g_modeSwitched = false;

// The platform's style with every measure (margins, frames, indicators, icons) times the
// factor; at 1× it is the platform's style itself.
class ZoomStyle : public QProxyStyle {
public:
    ZoomStyle(QStyle* base, int factor) : QProxyStyle(base), factor_(factor) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        return QProxyStyle::pixelMetric(metric, option, widget) * factor_;
    }

private:
    int factor_;
};

// The classes whose fonts a platform may set apart from the application's.
constexpr std::array<const char*, 4> kFontClasses{"QMenu", "QMenuBar", "QMessageBox", "QToolTip"};

// What the program looks like at 1×, taken before the first change.
struct BaseLook {
    QString styleName;
    QFont font;
    std::array<QFont, kFontClasses.size()> classFonts;
};

const BaseLook& Base() {
    static const BaseLook look = [] {
        BaseLook taken;
        taken.styleName = QApplication::style()->name();
        if (taken.styleName.isEmpty()) {
            taken.styleName = QStringLiteral("Fusion");
        }
        taken.font = QApplication::font();
        for (std::size_t i = 0; i < kFontClasses.size(); ++i) {
            taken.classFonts[i] = QApplication::font(kFontClasses[i]);
        }
        return taken;
    }();
    return look;
}

QFont ScaledFont(QFont font, int factor) {
    if (font.pixelSize() > 0) {
        font.setPixelSize(font.pixelSize() * factor);
    } else {
        font.setPointSizeF(font.pointSizeF() * factor);
    }
    return font;
}

// The application's fonts and style at the factor; the windows shown are polished anew.
void ApplyToApplication(int factor) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return;
    }
    const BaseLook& base = Base();
    QApplication::setFont(ScaledFont(base.font, factor));
    for (std::size_t i = 0; i < kFontClasses.size(); ++i) {
        QApplication::setFont(ScaledFont(base.classFonts[i], factor), kFontClasses[i]);
    }
    QStyle* platform = QStyleFactory::create(base.styleName);
    if (platform == nullptr) {
        platform = QStyleFactory::create(QStringLiteral("Fusion"));
    }
    QApplication::setStyle(new ZoomStyle(platform, factor));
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
    // The application starts at 1×: its own fonts and style are that, and are taken as the
    // base the first time another factor is set.
    if (factor != g_scale) {
        g_scale = factor;
        ApplyToApplication(factor);
    }
    emit ScaleChanges().Rescaled(factor);
}

ScaleNotice& ScaleChanges() {
    static ScaleNotice notice;
    return notice;
}

QSize MainWindowSize() {
    return {metrics::kMainWidth, metrics::kMainHeight};
}

int LargestFittingZoom(const QScreen& screen) {
    // Room for a panel or a task bar below the window.
    constexpr int kPanelRoom = 40;
    return std::min(kLargestZoom, LargestFittingFactor(MainWindowSize(),
                                                       DeviceSize(screen) - QSize(0, kPanelRoom)));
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
    connect(&ScaleChanges(), &ScaleNotice::Rescaled, this, [this] { PlacePage(); });
}

void PictureStage::Enter() {
    if (window_ == nullptr || page_ == nullptr) {
        return;
    }
    QScreen* screen =
        window_->screen() != nullptr ? window_->screen() : QGuiApplication::primaryScreen();
    if (!on_) {
        normalPlace_ = window_->pos();
    }
    on_ = true;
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
    SetPictureScale(screen != nullptr ? LargestFittingFactor(kModeSize, DeviceSize(*screen)) : 1);
}

void PictureStage::Leave() {
    if (!on_ || window_ == nullptr || page_ == nullptr) {
        return;
    }
    on_ = false;
    backdrop_->hide();
    page_->move(0, 0);
    window_->showNormal();
    // The window lays itself out again at its zoom, which may have been changed meanwhile.
    SetPictureScale(WindowZoom());
    window_->move(normalPlace_);
}

QPoint PictureStage::PageOffset() const {
    const QWidget* stage = page_ != nullptr ? page_->parentWidget() : nullptr;
    if (stage == nullptr) {
        return {};
    }
    const QSize picture = Zoomed(kModeSize);
    return {(stage->width() - picture.width()) / 2, (stage->height() - picture.height()) / 2};
}

void PictureStage::PlacePage() {
    if (!on_ || page_ == nullptr) {
        return;
    }
    backdrop_->setGeometry(page_->parentWidget()->rect());
    // What lies beyond a 640 × 480 screen is not seen.
    page_->setGeometry(QRect(PageOffset(), Zoomed(kModeSize)));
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
