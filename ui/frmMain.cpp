// frmMain: the game's main window with its board, menu, timers and key capture.
#include "frmMain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLockFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>
#include <QWindow>

#include "BoardView.h"
#include "CommandLine.h"
#include "Conversions.h"
#include "Files.h"
#include "GameFonts.h"
#include "KeyChoice.h"
#include "KeyCodes.h"
#include "LevelCommands.h"
#include "MediaFailure.h"
#include "MenuCommands.h"
#include "Messages.h"
#include "ModalWindows.h"
#include "MusicPlayer.h"
#include "PictureScale.h"
#include "Settings.h"
#include "TextFit.h"
#include "WindowMetrics.h"
#include "WindowPlacement.h"
#include "frmSettings.h"

namespace grb {

namespace {

constexpr int kClientWidth = metrics::kMainWidth;
constexpr int kClientHeight = metrics::kMainClientHeight;
constexpr QPoint kBoardPosition(metrics::kBoardLeft, metrics::kBoardTop);
constexpr int kWindowedHeight = metrics::kMainWindowedHeight;  // after leaving full screen
// The advertisements' picture and text in the client area.
constexpr QPoint kAdvertPicturePlace(27, 16);
constexpr QRect kAdvertTextPlace(28, 384, 561, 89);

constexpr const char* kFirstAdvert = QT_TRANSLATE_NOOP(
    "grb::frmMain",
    "VelgaNorK Orva - высокоуровневый язык программирования для решения математических задач. "
    "Язык способен выполнять такие функции, которые на сегодняшний момент не доступны ни одному "
    "языку программирования высокого или низкого уровня. Загрузите VelgaNorK Orva бесплатно со "
    "страницы http://velganork.example/orva/ из глобальной сети.");
constexpr const char* kSecondAdvert = QT_TRANSLATE_NOOP(
    "grb::frmMain",
    "Были отображены скриншоты из VelgaNorK Orva++ (версия 4). В VelgaNorK Orva++ произведены "
    "улучшения выполнения команд языка из переменных, введена новая цветовая подсветка и "
    "оптимизированы команды языка. Теперь, программы, написанные на VelgaNorK Orva++, работают "
    "ещё быстрее и надёжнее!");

struct MenuEntry {
    MenuItem item;
    const char* caption;
    QKeySequence shortcut;
    bool enabled;
};

// Why a one-line settings file gave no item: missing (53), unreadable (75) or empty (62).
std::string SettingsProblem(const GameFolders& folders, const std::filesystem::path& path) {
    const QString name = QString::fromStdString(folders.ShownName(path));
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        return messages::StartupError(
            53, QCoreApplication::translate("grb::frmMain", "Файл не найден: %1")
                    .arg(name)
                    .toStdString());
    }
    if (!ReadFileBytes(path)) {
        return messages::StartupError(
            75, QCoreApplication::translate("grb::frmMain", "Нет доступа к файлу %1")
                    .arg(name)
                    .toStdString());
    }
    return messages::StartupError(
        62, QCoreApplication::translate("grb::frmMain", "Файл %1 пуст").arg(name).toStdString());
}

}  // namespace

frmMain::frmMain(ProgramServices& services, GameFolders& folders, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::FramelessWindowHint),
      services_(services),
      game_(*this, folders),
      driver_(game_, services.Clock(), [this] { FlushBoard(); }) {
    auto* stage = new QWidget(this);
    setCentralWidget(stage);
    page_ = new QWidget(stage);
    menuBar_ = new QMenuBar(page_);
    client_ = new QWidget(page_);
    auto* client = client_;
    stage_ = new PictureStage(this, page_);
    SetBackground(0);
    picture1_ = new BoardView(game_.Picture1(), client);
    picture1_->hide();
    orvaPicture_ = new QLabel(client);  // sized by its picture
    orvaPicture_->hide();
    orvaLabel_ = new QLabel(tr(kFirstAdvert), client);
    orvaLabel_->setWordWrap(true);
    orvaLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette advertColours = orvaLabel_->palette();
    advertColours.setColor(QPalette::Window, Qt::black);
    advertColours.setColor(QPalette::WindowText, Qt::white);
    orvaLabel_->setPalette(advertColours);
    orvaLabel_->setAutoFillBackground(true);
    orvaLabel_->hide();
    BuildMenus();
    // Beside the menus, where the menu bar is empty: the board's pixels stay as they are.
    playStatus_ = new QLabel(menuBar_);
    playStatus_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    menuBar_->setCornerWidget(playStatus_, Qt::TopRightCorner);
    noticeTimer_.setSingleShot(true);
    noticeTimer_.setInterval(2000);
    connect(&noticeTimer_, &QTimer::timeout, this, [this] { ShowPlayStatus(); });
    connect(&ScaleChanges(), &ScaleNotice::Rescaled, this, [this] { Rezoom(); });
    Rezoom();

    timer4_.setSingleShot(true);
    timer4_.setInterval(1);
    connect(&timer4_, &QTimer::timeout, this, [this] { Timer4_Timer(); });

    qApp->installEventFilter(this);
    Form_Load();
}

frmMain::~frmMain() {
    qApp->removeEventFilter(this);
}

void frmMain::BuildMenus() {
    const std::vector<std::pair<const char*, std::vector<MenuEntry>>> tree = {
        {QT_TR_NOOP("Игра"),
         {{MenuItem::Run, QT_TR_NOOP("Начать игру &сначала"), QKeySequence(Qt::CTRL | Qt::Key_F9),
           true},
          {MenuItem::Run, nullptr, {}, false},
          {MenuItem::mnuJumpToNextLevel, QT_TR_NOOP("&Следующий уровень"),
           QKeySequence(Qt::CTRL | Qt::Key_N), false},
          {MenuItem::Run, nullptr, {}, false},
          {MenuItem::mnuLoadSavedLevel, QT_TR_NOOP("&Загрузить сохранённый уровень"),
           QKeySequence(Qt::Key_F3), true},
          {MenuItem::mnuSaveLoadedLevel, QT_TR_NOOP("&Сохранить текущий уровень"),
           QKeySequence(Qt::Key_F2), false},
          {MenuItem::ReRun, QT_TR_NOOP("&Переиграть текущий уровень"), QKeySequence(Qt::Key_F9),
           false},
          {MenuItem::Run, nullptr, {}, false},
          {MenuItem::Pause, QT_TR_NOOP("&Пауза"), QKeySequence(Qt::Key_F5), false},
          {MenuItem::Run, nullptr, {}, false},
          {MenuItem::Exit, QT_TR_NOOP("&Выйти из игры"), QKeySequence(Qt::CTRL | Qt::Key_Q),
           true}}},
        {QT_TR_NOOP("Параметры"),
         {{MenuItem::mnuFullScreen, QT_TR_NOOP("Полноэкранный режим (Win 9x)"), {}, true}}},
        {QT_TR_NOOP("Справка"), {{MenuItem::mnuAbout, QT_TR_NOOP("&О программе..."), {}, true}}},
    };
    for (const auto& [title, entries] : tree) {
        QMenu* menu = menuBar_->addMenu(tr(title));
        topMenus_.push_back(menu);
        for (const MenuEntry& entry : entries) {
            if (entry.caption == nullptr) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(tr(entry.caption));
            action->setShortcut(entry.shortcut);
            action->setEnabled(entry.enabled);
            const MenuItem item = entry.item;
            connect(action, &QAction::triggered, this, [this, item] { Choose(item); });
            actions_[static_cast<int>(item)] = action;
        }
        // The top menus stay hidden until the start-up fade-in has ended; so do their
        // shortcuts, as no input is taken before then.
        menu->menuAction()->setVisible(false);
    }
    // The settings are the window's own business, not the game's: no menu item of the rules.
    QAction* settings = topMenus_[1]->addAction(tr("&Настройки..."));
    connect(settings, &QAction::triggered, this, [this] { OpenSettings(); });
    topMenus_[1]->addSeparator();
    soundsAction_ = topMenus_[1]->addAction(tr("&Звуки"));
    soundsAction_->setCheckable(true);
    connect(soundsAction_, &QAction::triggered, this, [this](bool on) { SwitchSounds(on); });
    musicAction_ = topMenus_[1]->addAction(tr("&Музыка"));
    musicAction_->setCheckable(true);
    connect(musicAction_, &QAction::triggered, this, [this](bool on) { SwitchMusic(on); });
    // So is the list of the keys: before «О программе...».
    auto* controls = new QAction(tr("&Управление..."), topMenus_[2]);
    topMenus_[2]->insertAction(Action(MenuItem::mnuAbout), controls);
    connect(controls, &QAction::triggered, this, [this] { ShowControls(); });
    Action(MenuItem::mnuFullScreen)->setCheckable(true);
    menuBar_->setNativeMenuBar(false);
    menuBar_->hide();
}

void frmMain::Form_Load() {
    game_.state().bolCheatGravitate = true;
    QDir::setCurrent(QCoreApplication::applicationDirPath());

    const GameFolders& folders = game_.folders();
    if (!folders.IsPortable() && !folders.MakePlayerFolder()) {
        loadProblems_.push_back(
            tr("Не удалось создать папку для сохранённого уровня и настроек игры: %1. :-( "
               "Сохранить уровень и запомнить режим экрана не получится, а играть можно как "
               "обычно.")
                .arg(QString::fromStdString(folders.plan().player.string()))
                .toStdString());
    }
    std::string optionsProblem;
    fileOptions_ = ReadPlayerOptions(folders, &optionsProblem);
    if (!optionsProblem.empty()) {
        loadProblems_.push_back(optionsProblem);
        optionsDamaged_ = true;
    }
    copy_ = ClaimCopyNumber();
    std::optional<QPoint> kept;
    if (fileOptions_.place) {
        kept = QPoint(fileOptions_.place->x, fileOptions_.place->y);
    }
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        screens.push_back(screen->geometry());
    }
    move(OpeningPlace(kept, copy_, Zoomed(MainWindowSize()), screens));
    options_ = fileOptions_;
    options_.zoom = WindowZoom();
    options_.fullScreen =
        PrefersScaledFullScreen() ? FullScreenKind::Scaled : FullScreenKind::Switch;
    const std::filesystem::path config = folders.PlayerFileToRead("Config.ini");
    const std::optional<std::string> fullScreen = ReadFirstItem(config);
    const std::optional<std::string> configBytes = ReadFileBytes(config);
    // An empty Config.ini is the default (windowed), not an error: it holds nothing to lose.
    const bool configEmpty =
        configBytes && configBytes->find_first_not_of(" \t\r\n") == std::string::npos;
    if (!fullScreen && !configEmpty) {
        loadProblems_.push_back(SettingsProblem(folders, config));
    }
    // A damaged setting reads as windowed everywhere, so the check mark says what the display is.
    if (!ConfigSaysFullScreen(folders)) {
        setWindowTitle(QString::fromUtf8(kProductName.data(), kProductName.size()));
    } else {
        Action(MenuItem::mnuFullScreen)->setChecked(true);
        if (!IsModeSwitched()) {
            stage_->Enter();  // the display keeps its mode: the picture is scaled instead
        }
    }

    const LevelsIni levels = ReadLevelsIni(folders.LevelsFolder());
    if (levels.status == LevelsIni::Status::Read) {
        game_.module().intLevelCount = levels.count;
    } else if (levels.status == LevelsIni::Status::TooLarge) {
        loadProblems_.push_back(messages::StartupError(
            6, tr("Переполнение: число уровней в Media/Levels.ini слишком велико").toStdString()));
    } else {
        loadProblems_.push_back(SettingsProblem(folders, folders.LevelsFolder() / "Levels.ini"));
    }
}

void frmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (windowTitle().isEmpty()) {
        ShowEmptyCaption();  // the window system has just been told the application's name
    }
    if (!started_ && !fading_ && !timer4_.isActive()) {
        timer4_.start();
    }
}

void frmMain::SetBackground(int grey) {
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(grey, grey, grey));
    colours.setColor(QPalette::WindowText, Qt::white);
    setPalette(colours);
    setAutoFillBackground(true);
    client_->setPalette(colours);
    client_->setAutoFillBackground(true);
}

void frmMain::Timer4_Timer() {
    if (started_ || fading_) {
        return;
    }
    if (windowHandle() == nullptr || !windowHandle()->isExposed()) {
        timer4_.start();  // the fade must be seen: wait until the window is on the screen
        return;
    }
    if (ConfigSaysFullScreen(game_.folders())) {
        services_.PlaceOnTop(GameWindow::Main, true);
    }
    Fade(1, 255);
    fading_ = true;
    QCoreApplication::processEvents();  // input that arrived during the fade is dropped
    fading_ = false;
    for (QMenu* menu : topMenus_) {
        menu->menuAction()->setVisible(true);
    }
    menuBar_->show();
    windowedHeight_ = kClientHeight + metrics::kMenuBarHeight;
    Rezoom();
    picture1_->show();
    picture1_->setFocus();
    started_ = true;
    soundsAction_->setChecked(options_.sounds);
    musicAction_->setChecked(options_.music);
    emit Started();
    const std::vector<std::string> problems = std::move(loadProblems_);
    for (const std::string& problem : problems) {
        ShowMessage(problem);
    }
}

// Changes the background one grey level after another, painted at once; no input is taken
// meanwhile.
void frmMain::Fade(int from, int to) {
    fading_ = true;
    const int step = from < to ? 1 : -1;
    const int pause = std::max(0, fadeMilliseconds_ / 255);
    for (int grey = from;; grey += step) {
        SetBackground(grey);
        repaint();
        if (grey == to) {
            break;
        }
        if (pause > 0) {
            QThread::msleep(static_cast<unsigned long>(pause));
        }
    }
    fading_ = false;
}

void frmMain::Choose(MenuItem item) {
    // No command but the way out until the window has faded in: a shortcut reaches its action
    // before any event filter sees the key.
    const bool ready = started_ && !fading_;
    if (!Action(item)->isEnabled() || (!ready && item != MenuItem::Exit)) {
        return;
    }
    switch (item) {
        case MenuItem::Exit:
            RunOutro();
            return;
        case MenuItem::mnuFullScreen:
            ToggleFullScreen();
            return;
        default: {
            driver_.CatchUp();
            const int messagesBefore = messagesShown_;
            // The music holds while the game is paused and goes on from there.
            const bool pausing = item == MenuItem::Pause;
            if (pausing) {
                services_.Music().Pause(true);
            }
            ChooseMenuItem(game_, item);
            if (pausing) {
                services_.Music().Pause(false);
            }
            // A save tells of itself only when it fails; that it worked is said in passing.
            if (item == MenuItem::mnuSaveLoadedLevel && messagesShown_ == messagesBefore) {
                ShowNotice(tr("Уровень %1 сохранён").arg(game_.module().intLevel));
            }
            driver_.AfterEvent();
            return;
        }
    }
}

void frmMain::ToggleFullScreen() {
    // The command neither freezes nor resumes the game: play goes on during the switch.
    const bool on = Action(MenuItem::mnuFullScreen)->isChecked();
    std::error_code error;
    const bool saved = WriteFullScreenSetting(game_.folders(), on, error);
    services_.PlaceOnTop(GameWindow::Main, on);
    if (on) {
        ShowEmptyCaption();
        EnterChosenFullScreen(services_, *stage_);
    } else {
        setWindowTitle(QString::fromUtf8(kProductName.data(), kProductName.size()));
        LeaveFullScreen();
    }
    if (!saved) {
        const QString config = QString::fromStdString(
            game_.folders().ShownName(game_.folders().PlayerFile("Config.ini")));
        const QString text =
            IsNoRoom(error)
                ? tr("Не удалось записать настройку в файл %1: на диске не хватает места. Режим "
                     "экрана будет изменён только до выхода из игры. :-(")
                : tr("Не удалось записать настройку в файл %1: режим экрана будет изменён только "
                     "до выхода из игры. :-(");
        ShowMessageHoldingGame(game_, text.arg(config).toStdString());
        FlushBoard();
    }
}

void frmMain::LeaveFullScreen() {
    if (stage_->IsOn()) {
        stage_->Leave();
        return;
    }
    services_.LeaveFullScreenMode();
    SetModeSwitched(false);
    windowedHeight_ = kWindowedHeight;
    SetPictureScale(WindowZoom());
}

// The menu bar, once shown, stands above the client area; the page holds both.
void frmMain::LayOutPage() {
    const int menuHeight = menuBar_->isVisibleTo(page_) ? Zoomed(metrics::kMenuBarHeight) : 0;
    menuBar_->setGeometry(0, 0, Zoomed(kClientWidth), menuHeight);
    client_->move(0, menuHeight);
    if (!stage_->IsOn()) {
        page_->resize(Zoomed(kClientWidth), Zoomed(kClientHeight) + menuHeight);
    }
}

// Everything in the window at the picture's scale: the window keeps a fixed size (it grows only
// by the menu bar when the menus appear), so that a tiling window manager floats it instead of
// stretching it over the screen.
void frmMain::Rezoom() {
    client_->setFixedSize(Zoomed(QSize(kClientWidth, kClientHeight)));
    picture1_->SetScale(PictureScale());
    picture1_->move(Zoomed(kBoardPosition));
    orvaPicture_->move(Zoomed(kAdvertPicturePlace));
    if (!advert_.isNull()) {
        orvaPicture_->setPixmap(
            advert_.scaled(Zoomed(advert_.size()), Qt::IgnoreAspectRatio, Qt::FastTransformation));
        orvaPicture_->adjustSize();
    }
    orvaLabel_->setGeometry(Zoomed(kAdvertTextPlace));
    orvaLabel_->setFont(GameFont(8.25));
    FitWrappedTexts(*orvaLabel_, {tr(kFirstAdvert), tr(kSecondAdvert)});
    // As high as the menus: the menu bar keeps its height.
    playStatus_->setFont(menuBar_->font());
    playStatus_->setContentsMargins(0, 0, Zoomed(6), 0);
    playStatus_->setFixedSize(Zoomed(QSize(kClientWidth / 3, metrics::kMenuBarHeight)));
    LayOutPage();
    if (!stage_->IsOn()) {
        setFixedSize(Zoomed(QSize(kClientWidth, windowedHeight_)));
    }
}

// In full screen the caption is empty, not the application's name that Qt shows instead.
void frmMain::ShowEmptyCaption() {
    setWindowTitle(QString());
    services_.ClearCaption(GameWindow::Main);
}

void frmMain::RunOutro() {
    if (exiting_) {
        return;
    }
    exiting_ = true;
    game_.FreezeGame();
    picture1_->hide();
    for (QMenu* menu : topMenus_) {
        menu->menuAction()->setVisible(false);
    }
    menuBar_->hide();
    LayOutPage();
    QCoreApplication::processEvents();
    // The mirror of the fade-in: from the colour the window has down to grey level 1.
    Fade(palette().color(QPalette::Window).red(), 1);
    ShowAdvert("Orva1.jpg");
    orvaLabel_->show();
    services_.Wait(5.0f);
    ShowAdvert("Orva2.jpg");
    orvaLabel_->setText(tr(kSecondAdvert));
    services_.Wait(5.0f);
    close();
}

// Shows an advertisement picture; a missing or unreadable one leaves the picture empty.
void frmMain::ShowAdvert(const char* pictureFile) {
    advert_ = QPixmap(QString::fromStdString(game_.MediaPath(pictureFile).string()));
    orvaPicture_->setPixmap(advert_.isNull()
                                ? advert_
                                : advert_.scaled(Zoomed(advert_.size()), Qt::IgnoreAspectRatio,
                                                 Qt::FastTransformation));
    orvaPicture_->adjustSize();
    orvaPicture_->show();
}

void frmMain::FlushBoard() {
    picture1_->Refresh(game_.Picture1().TakeDirtyRects());
    ShowPlayStatus();
}

void frmMain::ShowPlayStatus() {
    if (noticeTimer_.isActive()) {
        return;
    }
    const int level = game_.module().intLevel;
    const QString text =
        level > 0 ? tr("Уровень %1 · яблок: %2").arg(level).arg(game_.state().intApplesLeft)
                  : QString();
    if (playStatus_->text() != text) {
        playStatus_->setText(text);
    }
}

void frmMain::ShowNotice(const QString& text) {
    noticeTimer_.start();
    playStatus_->setText(text);
}

void frmMain::ShowMessage(const std::string& text) {
    FlushBoard();
    ++messagesShown_;
    services_.ShowMessage(text);
}

std::string frmMain::InputText(const std::string& prompt) {
    FlushBoard();
    return services_.InputText(prompt);
}

bool frmMain::IsMenuEnabled(MenuItem item) const {
    const QAction* action = Action(item);
    return action != nullptr && action->isEnabled();
}

void frmMain::SetMenuEnabled(MenuItem item, bool enabled) {
    if (QAction* action = Action(item)) {
        action->setEnabled(enabled);
    }
}

void frmMain::TimersChanged() {
    driver_.TimersChanged();
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (DragWindow(watched, event)) {
        return true;
    }
    const bool input = type == QEvent::KeyPress || type == QEvent::MouseButtonPress ||
                       type == QEvent::MouseButtonDblClick || type == QEvent::Wheel;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!input || widget == nullptr || widget->window() != this) {
        return QMainWindow::eventFilter(watched, event);
    }
    if (exiting_ && !fading_ && (type == QEvent::KeyPress || type == QEvent::MouseButtonPress)) {
        services_.SkipShow(true);  // a key or a click ends the closing advertisements
        return true;
    }
    if (fading_ || !started_) {
        return true;  // no input until the window has faded in
    }
    // Key preview: the window sees every key before the control that has the focus. A key
    // that the control ignores travels on to its parents; it is taken once, at the first.
    QWidget* first = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : this;
    if (type != QEvent::KeyPress || widget != first) {
        return QMainWindow::eventFilter(watched, event);
    }
    const int code =
        KeyForPlay(options_.keys, VirtualKeyCode(static_cast<QKeyEvent*>(event)->key()), false);
    if (code == 0) {
        return false;
    }
    driver_.PressKey(code);
    // Tab belongs to the console, not to moving the focus.
    return code == kKeyTab;
}

// The window has no frame: it is moved by dragging its menu bar (off the menus' titles) or its
// client area, by the window system where it can, else by following the mouse.
bool frmMain::DragWindow(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (dragging_ && type == QEvent::MouseMove) {
        move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - dragOffset_);
        return true;
    }
    if (dragging_ && type == QEvent::MouseButtonRelease) {
        dragging_ = false;
        return true;
    }
    if (type != QEvent::MouseButtonPress || !started_ || fading_ || exiting_ || stage_->IsOn() ||
        Action(MenuItem::mnuFullScreen)->isChecked()) {
        return false;
    }
    auto* press = static_cast<QMouseEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (press->button() != Qt::LeftButton || widget == nullptr || widget->window() != this) {
        return false;
    }
    const bool onClient = widget == client_ || client_->isAncestorOf(widget);
    const bool onBar =
        (widget == menuBar_ && menuBar_->actionAt(press->position().toPoint()) == nullptr) ||
        widget == playStatus_;
    if (!onClient && !onBar) {
        return false;
    }
    if (windowHandle() != nullptr && windowHandle()->startSystemMove()) {
        return true;
    }
    dragging_ = true;
    dragOffset_ = press->globalPosition().toPoint() - pos();
    return true;
}

// Which copy of the game this is among those running on this display: the first number whose
// lock no running copy holds. The lock is held while the game runs.
int frmMain::ClaimCopyNumber() {
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY", qEnvironmentVariable("DISPLAY"));
    display.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
    // The player's own cache folder: nobody else's copies, and no lock left behind a restart
    // matters, as a lock whose copy has ended is taken over.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    QDir().mkpath(folder);
    constexpr int kMostCopies = 8;
    for (int copy = 0; copy < kMostCopies; ++copy) {
        auto lock = std::make_unique<QLockFile>(
            folder + QStringLiteral("/grubbleton-copy%1-%2.lock").arg(display).arg(copy));
        lock->setStaleLockTime(0);  // a lock is stale once its copy has ended, however long ago
        if (lock->tryLock(0)) {
            copyLock_ = std::move(lock);
            return copy;
        }
        if (lock->error() != QLockFile::LockFailedError) {
            return 0;  // no lock can be made here: taken as the only copy
        }
    }
    return 0;
}

// Where the window stands is kept for the next run; not a full screen's place, and not over a
// damaged options file, which the player may still mend.
void frmMain::KeepPlace() {
    if (optionsDamaged_ || !started_ || stage_->IsOn() || IsModeSwitched() ||
        Action(MenuItem::mnuFullScreen)->isChecked()) {
        return;
    }
    const WindowPlace place{x(), y()};
    if (fileOptions_.place == place) {
        return;
    }
    PlayerOptions kept = fileOptions_;
    kept.place = place;
    std::error_code error;
    if (WritePlayerOptions(game_.folders(), kept, error)) {
        fileOptions_ = kept;
    }
}

void frmMain::PressPadKey(int gameKeyCode) {
    if (started_ && !fading_ && !exiting_) {
        driver_.PressKey(gameKeyCode);
    }
}

void frmMain::ChooseFromPad(MenuItem item) {
    if (started_ && !fading_ && !exiting_) {
        Choose(item);
    }
}

void frmMain::ShowControls() {
    if (!started_ || fading_ || exiting_) {
        return;
    }
    driver_.CatchUp();
    const bool wasRunning = game_.IsRunning();
    if (wasRunning) {
        game_.FreezeGame();
    }
    QMessageBox box(QMessageBox::NoIcon, tr("Управление"),
                    QString::fromStdString(ControlsText(options_.keys)), QMessageBox::Ok, this);
    ExecModal(box);
    if (wasRunning) {
        game_.ResumeGame();
    }
    driver_.AfterEvent();
    picture1_->setFocus();
}

void frmMain::KeepFileOptions() {
    std::error_code error;
    if (!WritePlayerOptions(game_.folders(), fileOptions_, error)) {
        ShowMessageHoldingGame(game_, PlayerOptionsWriteProblem(game_.folders(), error));
    }
}

void frmMain::SwitchSounds(bool on) {
    options_.sounds = on;
    fileOptions_.sounds = on;
    KeepFileOptions();
    soundsAction_->setChecked(on);
}

void frmMain::SwitchMusic(bool on) {
    options_.music = on;
    fileOptions_.music = on;
    KeepFileOptions();
    musicAction_->setChecked(on);
    if (!on) {
        services_.Music().Stop();
        return;
    }
    try {
        services_.Music().OpenAndPlay(game_.folders().DataFile("BackGround.mid"));
    } catch (const MediaFailure& failure) {
        ShowMessageHoldingGame(game_, messages::StartupError(failure.code(), failure.what()));
    }
}

void frmMain::OpenSettings() {
    SettingsContext context;
    context.canSwitchMode = IsModeSwitched() || services_.CanSwitchMode();
    if (!context.canSwitchMode) {
        context.cannotSwitchReason =
            tr("этот экран не переключается в режим 640 × 480 (так бывает в Wayland и на "
               "экранах без такого режима)");
    }
    // Measured by the window's size at 1×, whatever it is now (full screen, another zoom).
    if (const QScreen* screen = this->screen()) {
        context.largestFittingZoom = LargestFittingZoom(*screen);
    }
    context.controller = controllerState_ ? controllerState_() : tr("Контроллер не подключён");
    const bool wasRunning = game_.IsRunning();
    if (wasRunning) {
        game_.FreezeGame();
    }
    // Where the display cannot switch, full screen is scaled whatever the file prefers.
    PlayerOptions shown = options_;
    if (!context.canSwitchMode) {
        shown.fullScreen = FullScreenKind::Scaled;
    }
    frmSettings window(shown, context, this);
    const bool accepted = ExecModal(window) == QDialog::Accepted;
    if (accepted) {
        const PlayerOptions chosen = window.Chosen();
        const PlayerOptions save = OptionsToSave(fileOptions_, shown, chosen);
        const bool kindChanged = chosen.fullScreen != shown.fullScreen;
        options_ = chosen;
        SetScaledFullScreen(chosen.fullScreen == FullScreenKind::Scaled);
        if (chosen.zoom >= 1) {
            SetWindowZoom(chosen.zoom);
        }
        const bool fullScreen = Action(MenuItem::mnuFullScreen)->isChecked();
        if (fullScreen && kindChanged) {
            LeaveFullScreen();
            EnterChosenFullScreen(services_, *stage_);
        } else if (!fullScreen) {
            SetPictureScale(WindowZoom());
        }
        std::error_code error;
        if (WritePlayerOptions(game_.folders(), save, error)) {
            fileOptions_ = save;
        } else {
            game_.host().ShowMessage(PlayerOptionsWriteProblem(game_.folders(), error));
        }
    }
    if (wasRunning) {
        game_.ResumeGame();
    }
    driver_.AfterEvent();
    picture1_->setFocus();
}

void frmMain::closeEvent(QCloseEvent* event) {
    if (!unloaded_) {
        unloaded_ = true;
        // Unloading ignores every failure and goes on with its next step.
        driver_.Stop();
        KeepPlace();
        try {
            services_.Shutdown();
        } catch (...) {
        }
    }
    event->accept();
    QCoreApplication::quit();
}

}  // namespace grb
