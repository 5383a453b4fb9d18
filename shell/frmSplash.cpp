// frmSplash: the first window. It types out the maker's name, starts the music, shows the logo
// clip and hands over to the main window; hidden afterwards, it keeps the music playing.
#include "frmSplash.h"

#include <QFrame>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include "ClipPlayer.h"
#include "GameFolders.h"
#include "GameFonts.h"
#include "MusicPlayer.h"
#include "Settings.h"

namespace grb {

namespace {

// Twips to pixels at 15 twips a pixel.
constexpr int Px(int twips) {
    return twips / 15;
}

constexpr std::string_view kProduct = "VelgaNorK Grubbleton";

QLabel* MakeLabel(QWidget* parent, const QString& text, double points, QRect geometry) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    label->setFont(GameFont(points));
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
        painter.setPen(QPen(Qt::white, 2));
        painter.drawLine(Px(960), Px(3000), Px(8040), Px(3000));
        painter.drawLine(Px(850), Px(1440), Px(8040), Px(1440));
        painter.drawLine(Px(8040), Px(3000), Px(8040), Px(1440));
    }
};

}  // namespace

frmSplash::frmSplash(SplashServices& services, GameFolders& folders)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      services_(services),
      folders_(folders) {
    setFixedSize(Px(9570), Px(7215));
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    setWindowIcon(QIcon(QString::fromStdString(folders_.DataFile("Grubbleton.png").string())));

    static constexpr std::array<int, 9> kLefts{3420, 3720, 3960, 4320, 4560,
                                               4800, 5100, 5340, 5580};
    static constexpr const char* kLetters[] = {"V", "e", "l", "g", "a", "N", "o", "r", "K"};
    for (int i = 0; i < 9; ++i) {
        LabelLogoVelgaNorK[i] = MakeLabel(this, QString::fromLatin1(kLetters[i]), 20.25,
                                          QRect(Px(kLefts[i]), Px(2400), Px(315), Px(615)));
        LabelLogoVelgaNorK[i]->hide();
    }
    LabelLogoPresents = MakeLabel(this, QStringLiteral("presents"), 18.0,
                                  QRect(Px(3930), Px(3000), Px(2775), Px(555)));
    LabelLogoPresents->hide();

    Image1 = new QLabel(this);
    Image1->setGeometry(Px(7920), Px(5520), 100, 100);
    Image1->setPixmap(
        QPixmap(QString::fromStdString(folders_.DataFile("VelgaNorKLogo.png").string())));

    FrameLogo = new LogoFrame(this);
    FrameLogo->setGeometry(Px(360), Px(240), Px(9135), Px(5235));
    FrameLogo->setPalette(black);
    FrameLogo->setAutoFillBackground(true);
    LabelLogo = MakeLabel(FrameLogo, QStringLiteral("Grubbleton"), 48.0,
                          QRect(Px(2760), Px(1440), Px(5355), Px(2355)));
    LabelLogo->setAlignment(Qt::AlignCenter);
    Animation1 = services_.MakeClip(FrameLogo);
    Animation1->setGeometry(Px(840), Px(1440), Px(975), Px(2415));
    FrameLogo->hide();

    timer1_.setSingleShot(true);
    timer1_.setInterval(1);
    connect(&timer1_, &QTimer::timeout, this, [this] { RunIntroNow(); });
    timer1_.start();
    Form_Load();
}

void frmSplash::Form_Load() {
    if (ConfigSaysFullScreen(folders_)) {
        services_.EnterFullScreenMode();
    } else {
        setWindowTitle(QString::fromUtf8(kProduct.data(), kProduct.size()));
        setFixedHeight(Px(8250));
        Image1->move(Image1->x(), Px(6200));
    }
    services_.Randomize(services_.Clock());
    move(0, 0);
}

void frmSplash::RunIntroNow() {
    timer1_.stop();
    if (introRun_) {
        return;
    }
    introRun_ = true;
    RunIntro(*this, folders_);
}

bool frmSplash::IsFullScreen() {
    return ConfigSaysFullScreen(folders_);
}
void frmSplash::PlaceSplashOnTop() {
    services_.PlaceOnTop(this);
}
void frmSplash::PlaySound(const std::string& fileName) {
    services_.PlaySound(fileName);
}
void frmSplash::ShowLetter(int index) {
    LabelLogoVelgaNorK[index]->show();
}
void frmSplash::ShowPresents() {
    LabelLogoPresents->show();
}
float frmSplash::Random() {
    return services_.Random();
}
void frmSplash::Wait(float seconds) {
    services_.Wait(seconds);
}
void frmSplash::StartMusic(const std::filesystem::path& midiFile) {
    services_.Music().OpenAndPlay(midiFile);
}
void frmSplash::OpenClip(const std::filesystem::path& aviFile) {
    Animation1->Open(aviFile);
}
void frmSplash::ShowLogoFrame() {
    FrameLogo->show();
}
void frmSplash::PlayClip() {
    Animation1->Play();
}
void frmSplash::ShowMessage(const std::string& text) {
    services_.ShowMessage(text);
}
void frmSplash::ShowMainWindow() {
    services_.ShowMainWindow();
}
void frmSplash::HideSplash() {
    hide();
}

}  // namespace grb
