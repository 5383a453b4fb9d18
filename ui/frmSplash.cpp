// frmSplash: the first window. It types out the maker's name, starts the music, shows the logo
// clip and hands over to the main window; hidden afterwards, it keeps the music playing.
#include "frmSplash.h"

#include <QApplication>

#include <QFontMetricsF>
#include <QFrame>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QWindow>
#include <cmath>

#include "ClipPlayer.h"
#include "GameFolders.h"
#include "GameFonts.h"
#include "MusicPlayer.h"
#include "PictureScale.h"
#include "PlayerOptions.h"
#include "Settings.h"
#include "TextFit.h"

namespace grb {

namespace {

// Twips to pixels at 15 twips a pixel.
constexpr int Px(int twips) {
    return twips / 15;
}

constexpr std::string_view kProduct = "VelgaNorK Grubbleton";

// How often the intro looks whether the window has come on the screen.
constexpr int kExposureCheckMs = 5;

// The maker's name, one label a letter, at the lefts the layout was made for.
constexpr char kMakerName[] = "VelgaNorK";
constexpr std::array<int, 9> kLetterLefts{3420, 3720, 3960, 4320, 4560, 4800, 5100, 5340, 5580};
constexpr int kLetterTop = 2400;
constexpr int kLetterWidth = 315;
constexpr int kLetterHeight = 615;

// The three lines of the logo frame, in the frame's twips.
constexpr int kFrameLeftTop = 850;
constexpr int kFrameLeftBottom = 960;
constexpr int kFrameTop = 1440;
constexpr int kFrameBottom = 3000;
constexpr int kFrameRight = 8040;
constexpr int kLineWidth = 2;
// The title keeps this many pixels off the frame's lines.
constexpr int kTitleMargin = 6;

// The letters' sizes in points.
constexpr double kLetterPoints = 20.25;
constexpr double kPresentsPoints = 18.0;
constexpr double kTitlePoints = 48.0;

// The window's height in twips, and the logo picture's top, with and without a caption.
constexpr int kFullScreenHeight = 7215;
constexpr int kWindowedHeight = 8250;
constexpr int kFullScreenPictureTop = 5520;
constexpr int kWindowedPictureTop = 6200;

void SetLabelFont(QLabel& label, double points) {
    label.setFont(GameFont(points, false, LetteringOf(label.text())));
}

QLabel* MakeLabel(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(colours);
    return label;
}

// The three white lines of the logo frame: a box open on its left, around the title.
class LogoFrame : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent* event) override {
        QFrame::paintEvent(event);
        QPainter painter(this);
        // The 1× lines at the picture's scale.
        painter.scale(PictureScale(), PictureScale());
        painter.setPen(QPen(Qt::white, kLineWidth));
        painter.drawLine(Px(kFrameLeftBottom), Px(kFrameBottom), Px(kFrameRight), Px(kFrameBottom));
        painter.drawLine(Px(kFrameLeftTop), Px(kFrameTop), Px(kFrameRight), Px(kFrameTop));
        painter.drawLine(Px(kFrameRight), Px(kFrameBottom), Px(kFrameRight), Px(kFrameTop));
    }
};

// The pixels inside the three lines, from the title's left to the right line. A line of width
// 2 at pixel n covers pixels n - 1 and n.
QRect TitleBox(int left) {
    return QRect(
        QPoint(left, Px(kFrameTop) + kLineWidth / 2),
        QPoint(Px(kFrameRight) - kLineWidth / 2 - 1, Px(kFrameBottom) - kLineWidth / 2 - 1));
}

// Places the letters of the name. In the face the layout was made for they stand at its lefts;
// in any other face those lefts open gaps or make letters collide, so the letters follow that
// face's own advances, starting where the first one stands. Where the face leaves a wide gap
// between two letters' ink, the later letters close up to a narrow one, so the name still
// reads as one word.
void PlaceLetters(const std::array<QLabel*, 9>& letters) {
    // Pixels of dark between two letters' ink, with room left for rounding and hinting.
    const double kWidestGap = Zoomed(2);
    const QFont font = letters[0]->font();
    const bool layoutFace = IsLayoutFace(font);
    const QFontMetricsF metrics(font);
    const QString name = QString::fromLatin1(kMakerName);
    double closedUp = 0.0;  // how far the letters from here on move left
    double previousInkRight = 0.0;
    for (int i = 0; i < 9; ++i) {
        QRect geometry = Zoomed(QRect(Px(kLetterLefts[std::size_t(i)]), Px(kLetterTop),
                                      Px(kLetterWidth), Px(kLetterHeight)));
        if (!layoutFace) {
            const QString letter = name.mid(i, 1);
            const QRectF ink = metrics.tightBoundingRect(letter);
            double pen =
                Zoomed(Px(kLetterLefts[0])) + metrics.horizontalAdvance(name.left(i)) - closedUp;
            if (i > 0 && pen + ink.left() - previousInkRight > kWidestGap) {
                const double closing = pen + ink.left() - previousInkRight - kWidestGap;
                closedUp += closing;
                pen -= closing;
            }
            previousInkRight = pen + ink.right();
            // The label reaches over the whole letter, also where it overhangs its advance.
            const int overhang = static_cast<int>(std::ceil(std::max(0.0, -ink.left())));
            const double reach = std::max(metrics.horizontalAdvance(letter), ink.right());
            geometry.moveLeft(static_cast<int>(std::lround(pen)) - overhang);
            geometry.setWidth(
                std::max(geometry.width(), overhang + static_cast<int>(std::ceil(reach)) + 1));
            letters[std::size_t(i)]->setContentsMargins(overhang, 0, 0, 0);
        } else {
            letters[std::size_t(i)]->setContentsMargins(0, 0, 0, 0);
        }
        letters[std::size_t(i)]->setGeometry(geometry);
    }
}

}  // namespace

frmSplash::frmSplash(ProgramServices& services, GameFolders& folders, bool skipIntro)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      services_(services),
      folders_(folders),
      skipIntro_(skipIntro) {
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    setWindowIcon(QIcon(QString::fromStdString(folders_.DataFile("Grubbleton.png").string())));
    page_ = new QWidget(this);
    stage_ = new PictureStage(this, page_);
    qApp->installEventFilter(this);

    for (int i = 0; i < 9; ++i) {
        LabelLogoVelgaNorK[std::size_t(i)] =
            MakeLabel(page_, QString::fromLatin1(kMakerName + i, 1));
        LabelLogoVelgaNorK[std::size_t(i)]->hide();
    }
    LabelLogoPresents = MakeLabel(page_, tr("presents"));
    LabelLogoPresents->hide();

    Image1 = new QLabel(page_);
    logo_ = QPixmap(QString::fromStdString(folders_.DataFile("VelgaNorKLogo.png").string()));

    FrameLogo = new LogoFrame(page_);
    FrameLogo->setPalette(black);
    FrameLogo->setAutoFillBackground(true);
    LabelLogo = MakeLabel(FrameLogo, QStringLiteral("Grubbleton"));
    LabelLogo->setAlignment(Qt::AlignCenter);
    FrameLogo->hide();
    fullScreen_ = ConfigSaysFullScreen(folders_);
    LayOut();
    connect(&ScaleChanges(), &ScaleNotice::Rescaled, this, [this] { LayOut(); });

    timer1_.setSingleShot(true);
    timer1_.setInterval(1);
    connect(&timer1_, &QTimer::timeout, this, [this] {
        // The intro is to be seen, and its sounds load the media players, which the window's
        // first appearance does not wait for: it starts once the window is on the screen.
        if (windowHandle() == nullptr || !windowHandle()->isExposed()) {
            timer1_.start(kExposureCheckMs);
            return;
        }
        RunIntroNow();
    });
    timer1_.start();
    Form_Load();
}

void frmSplash::Form_Load() {
    if (!fullScreen_) {
        setWindowTitle(QString::fromUtf8(kProduct.data(), kProduct.size()));
    }
    services_.Randomize(services_.Clock());
    move(0, 0);
    if (fullScreen_) {
        EnterChosenFullScreen(services_, *stage_);
    }
}

QRect frmSplash::ClipPlace() {
    return QRect(Px(840), Px(1440), Px(975), Px(2415));
}

// Everything in the window at the picture's scale; with a caption the window is taller and the
// logo picture lower.
void frmSplash::LayOut() {
    if (!stage_->IsOn()) {
        setFixedSize(
            Zoomed(QSize(Px(9570), Px(fullScreen_ ? kFullScreenHeight : kWindowedHeight))));
        page_->resize(size());
    }
    for (QLabel* letter : LabelLogoVelgaNorK) {
        SetLabelFont(*letter, kLetterPoints);
    }
    SetLabelFont(*LabelLogoPresents, kPresentsPoints);
    LabelLogoPresents->setGeometry(Zoomed(QRect(Px(3930), Px(3000), Px(2775), Px(555))));
    const int pictureTop = Px(fullScreen_ ? kFullScreenPictureTop : kWindowedPictureTop);
    Image1->setGeometry(Zoomed(QRect(Px(7920), pictureTop, 100, 100)));
    if (!logo_.isNull()) {
        Image1->setPixmap(
            logo_.scaled(Zoomed(logo_.size()), Qt::IgnoreAspectRatio, Qt::FastTransformation));
    }
    FrameLogo->setGeometry(Zoomed(QRect(Px(360), Px(240), Px(9135), Px(5235))));
    // The title fills the box to the right of the clip, clear of the lines on every side.
    SetLabelFont(*LabelLogo, kTitlePoints);
    LabelLogo->setGeometry(Zoomed(TitleBox(Px(2760))));
    if (Animation1 != nullptr) {
        Animation1->setGeometry(Zoomed(ClipPlace()));
    }
    if (letteringLaidOut_) {
        letteringLaidOut_ = false;
        LayOutLettering();
    }
}

void frmSplash::LayOutLettering() {
    if (letteringLaidOut_) {
        return;
    }
    letteringLaidOut_ = true;
    PlaceLetters(LabelLogoVelgaNorK);
    FitLineInLabel(*LabelLogoPresents, 0);
    FitLineInLabel(*LabelLogo, Zoomed(kTitleMargin), InkPlacement::Centred);
}

void frmSplash::RunIntroNow() {
    timer1_.stop();
    if (introRun_) {
        return;
    }
    introRun_ = true;
    LayOutLettering();
    RunIntro(*this, services_, folders_);
}

bool frmSplash::IsFullScreen() {
    return ConfigSaysFullScreen(folders_);
}
void frmSplash::ShowLetter(int index) {
    LabelLogoVelgaNorK[index]->show();
}
void frmSplash::ShowPresents() {
    LabelLogoPresents->show();
}
void frmSplash::StartMusic(const std::filesystem::path& midiFile) {
    // Not for a player who has switched the music off.
    if (ReadPlayerOptions(folders_, nullptr).music) {
        services_.Music().OpenAndPlay(midiFile);
    }
}
void frmSplash::OpenClip(const std::filesystem::path& aviFile) {
    if (Animation1 == nullptr) {
        Animation1 = services_.MakeClip(FrameLogo);
        Animation1->setGeometry(Zoomed(ClipPlace()));
    }
    Animation1->Open(aviFile);
}
void frmSplash::ShowLogoFrame() {
    FrameLogo->show();
}
void frmSplash::PlayClip() {
    Animation1->Play();
}
void frmSplash::ShowMainWindow() {
    services_.SkipShow(false);  // the show is over: the game's own waits wait
    services_.ShowMainWindow();
}

bool frmSplash::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    auto* widget = qobject_cast<QWidget*>(watched);
    if ((type == QEvent::KeyPress || type == QEvent::MouseButtonPress) && widget != nullptr &&
        widget->window() == this && isVisible() && introRun_ && !skipIntro_) {
        skipIntro_ = true;
        services_.SkipShow(true);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
void frmSplash::HideSplash() {
    hide();
}

}  // namespace grb
