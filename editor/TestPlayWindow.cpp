// Test play: the level being edited played with the game's real rules and timers in a window of
// the editor; closing it goes back to editing.
#include "TestPlayWindow.h"

#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QSoundEffect>
#include <QTime>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

#include "BoardPicture.h"
#include "LevelPacker.h"
#include "Messages.h"

namespace grb {

namespace {

// The arrow keys and space as the game's key codes; 0 for any other key.
int GameKey(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Left:
            return kKeyLeft;
        case Qt::Key_Right:
            return kKeyRight;
        case Qt::Key_Up:
            return kKeyUp;
        case Qt::Key_Down:
            return kKeyDown;
        case Qt::Key_Space:
            return kKeySpace;
        default:
            return 0;
    }
}

}  // namespace

TestPlayWindow::TestPlayWindow(const LevelGrid& level, std::filesystem::path media, int number,
                               int count, int zoom, QWidget* parent)
    : QDialog(parent), media_(std::move(media)), zoom_(std::max(1, zoom)) {
    setWindowTitle(QStringLiteral("Проба уровня"));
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
    random_.Seed(Clock());
    for (MenuItem item : {MenuItem::Run, MenuItem::mnuLoadSavedLevel, MenuItem::Exit,
                          MenuItem::mnuFullScreen, MenuItem::mnuAbout}) {
        menu_[static_cast<int>(item)] = true;
    }

    auto* layout = new QVBoxLayout(this);
    board_ = new QLabel(this);
    board_->setFixedSize(kBoardWidth * zoom_, kBoardHeight * zoom_);
    layout->addWidget(board_);
    auto* help = new QLabel(QStringLiteral("Стрелки — ходить и лазить, пробел — копать, "
                                           "F9 — заново, Esc — вернуться к редактированию."),
                            this);
    layout->addWidget(help);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    if (!media_.empty()) {
        sound_ = new QSoundEffect(this);
    }
    for (QTimer* timer : {&timer1_, &timer2_, &timer3_}) {
        timer->setTimerType(Qt::PreciseTimer);
    }
    timer2_.setSingleShot(true);
    connect(&timer1_, &QTimer::timeout, this, [this] {
        game_->PlayerTick();
        AfterEvent();
    });
    connect(&timer2_, &QTimer::timeout, this, [this] {
        game_->HoleTick();
        AfterEvent();
    });
    connect(&timer3_, &QTimer::timeout, this, [this] {
        game_->EnemyTick();
        AfterEvent();
    });
}

TestPlayWindow::~TestPlayWindow() {
    timer1_.stop();
    timer2_.stop();
    timer3_.stop();
}

float TestPlayWindow::Clock() {
    return static_cast<float>(QTime::currentTime().msecsSinceStartOfDay()) / 1000.0f;
}

void TestPlayWindow::PlaySound(std::string_view fileName) {
    if (sound_ == nullptr) {
        return;
    }
    const std::filesystem::path path = media_ / std::filesystem::path(fileName);
    // A new sound stops one still playing.
    sound_->stop();
    sound_->setSource(QUrl::fromLocalFile(QString::fromStdString(path.string())));
    sound_->play();
}

void TestPlayWindow::ShowMessage(const std::string& text) {
    AfterEvent();
    messages_.push_back(text);
    if (!confirmAtOnce_) {
        QMessageBox::information(this, QStringLiteral("Grubbleton"), QString::fromStdString(text));
    }
}

void TestPlayWindow::TimersChanged() {
    const TimerIntervals& t = game_->timers();
    const std::array<std::pair<QTimer*, int>, 2> periodic{
        {{&timer1_, t.Timer1}, {&timer3_, t.Timer3}}};
    for (const auto& [timer, interval] : periodic) {
        if (interval == 0) {
            timer->stop();
        } else {
            timer->start(interval);
        }
    }
    ScheduleHoleTick();
}

void TestPlayWindow::ScheduleHoleTick() {
    // The hole tick matters only when the oldest hole comes of age: sleep until then.
    const std::optional<float> due = game_->SecondsUntilNextRefill();
    if (!due) {
        timer2_.stop();
        return;
    }
    timer2_.start(static_cast<int>(std::ceil(*due * 1000.0f)) + 1);
}

void TestPlayWindow::AfterEvent() {
    board_->setPixmap(QPixmap::fromImage(
        SurfaceImage(game_->Picture1().Image()).scaled(kBoardWidth * zoom_, kBoardHeight * zoom_)));
    ScheduleHoleTick();
}

void TestPlayWindow::Restart() {
    game_->FreezeGame();
    game_->LoadLevel(levelPath_);
    ShowMessage(std::string(messages::kReady));
    game_->ResumeGame();
    AfterEvent();
}

void TestPlayWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!started_) {
        started_ = true;
        AfterEvent();
        QTimer::singleShot(0, this, &TestPlayWindow::Restart);
    }
}

void TestPlayWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F9) {
        Restart();
        return;
    }
    const int code = GameKey(event->key());
    if (code == 0) {
        QDialog::keyPressEvent(event);
        return;
    }
    game_->state().intKeyCode = static_cast<std::int16_t>(code);
    AfterEvent();
}

void TestPlayWindow::reject() {
    game_->FreezeGame();
    QDialog::reject();
}

}  // namespace grb
