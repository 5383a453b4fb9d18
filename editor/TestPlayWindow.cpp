// Test play: the level being edited played with the game's real rules and timers in a window of
// the editor; closing it goes back to editing.
#include "TestPlayWindow.h"

#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "BoardPicture.h"
#include "KeyCodes.h"
#include "LevelPacker.h"
#include "MediaModule.h"
#include "Messages.h"
#include "SoundPlayer.h"
#include "SystemClock.h"
#include "WaitSeconds.h"

namespace grb {

namespace {

// The window manager's frame and title bar around the window, as far as it can be told before
// the window is shown.
constexpr QSize kFrame(16, 48);

}  // namespace

int TestPlayWindow::FittingZoom(int zoom, QSize around, QSize available) {
    while (zoom > 1 && (kBoardWidth * zoom + around.width() > available.width() ||
                        kBoardHeight * zoom + around.height() > available.height())) {
        --zoom;
    }
    return std::max(zoom, 1);
}

TestPlayWindow::TestPlayWindow(const LevelGrid& level, std::filesystem::path media, int number,
                               int count, int zoom, QWidget* parent)
    : QDialog(parent), media_(std::move(media)), zoom_(std::max(1, zoom)) {
    setWindowTitle(tr("Проба уровня"));
    // The level is played from a level file of its own, loaded as the game loads its levels.
    const std::filesystem::path folder = folder_.path().toStdString();
    levelPath_ = folder / (std::to_string(number) + ".grb");
    const std::string packed = PackText(ToPlainText(level));
    QFile file(QString::fromStdString(levelPath_.string()));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(packed.data(), static_cast<qint64>(packed.size()));
    }
    file.close();
    game_ = std::make_unique<Game>(static_cast<Host&>(*this), folder);
    game_->module().intLevel = static_cast<std::int16_t>(number);
    game_->module().intLevelCount = static_cast<std::int16_t>(count);
    driver_ = std::make_unique<GameDriver>(*game_, SecondsSinceMidnight(), [this] { ShowBoard(); });
    generator_.Seed(Clock());
    for (MenuItem item : {MenuItem::Run, MenuItem::mnuLoadSavedLevel, MenuItem::Exit,
                          MenuItem::mnuFullScreen, MenuItem::mnuAbout}) {
        menu_[static_cast<int>(item)] = true;
    }

    auto* layout = new QVBoxLayout(this);
    board_ = new QLabel(this);
    board_->setFixedSize(kBoardWidth, kBoardHeight);
    layout->addWidget(board_);
    auto* help = new QLabel(tr("Стрелки — ходить и лазить, пробел — копать, "
                               "F9 — заново, Esc — вернуться к редактированию."),
                            this);
    layout->addWidget(help);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The editor's zoom, unless the window would then be larger than the screen.
    const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        const QSize around = sizeHint() - board_->size() + kFrame;
        zoom_ = FittingZoom(zoom_, around, screen->availableGeometry().size());
    }
    board_->setFixedSize(kBoardWidth * zoom_, kBoardHeight * zoom_);

    if (!media_.empty()) {
        if (const MediaPlayers* players = LoadMediaPlayers()) {
            sounds_ = players->makeSoundPlayer();
        }
    }
}

TestPlayWindow::~TestPlayWindow() {
    driver_->Stop();
}

float TestPlayWindow::Clock() {
    return driver_->Clock();
}

void TestPlayWindow::PlaySound(std::string_view fileName) {
    if (sounds_) {
        sounds_->Play(media_ / std::filesystem::path(fileName));
    }
}

void TestPlayWindow::ShowMessage(const std::string& text) {
    driver_->AfterEvent();
    messages_.push_back(text);
    if (!confirmAtOnce_) {
        QMessageBox::information(this, QStringLiteral("Grubbleton"), QString::fromStdString(text));
    }
}

void TestPlayWindow::Wait(float seconds) {
    WaitSeconds(seconds);
}

void TestPlayWindow::ShowBoard() {
    board_->setPixmap(QPixmap::fromImage(
        SurfaceImage(game_->Picture1().Image()).scaled(kBoardWidth * zoom_, kBoardHeight * zoom_)));
}

void TestPlayWindow::Restart() {
    driver_->CatchUp();
    game_->FreezeGame();
    game_->LoadLevel(levelPath_);
    ShowMessage(messages::Ready());
    game_->ResumeGame();
    driver_->AfterEvent();
}

void TestPlayWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!started_) {
        started_ = true;
        driver_->AfterEvent();
        QTimer::singleShot(0, this, &TestPlayWindow::Restart);
    }
}

void TestPlayWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F9) {
        Restart();
        return;
    }
    // Only the keys that play reach the game; Esc and the rest stay the window's.
    const int code = VirtualKeyCode(event->key());
    if (!IsPlayKey(code)) {
        QDialog::keyPressEvent(event);
        return;
    }
    driver_->PressKey(code);
}

void TestPlayWindow::reject() {
    game_->FreezeGame();
    QDialog::reject();
}

}  // namespace grb
