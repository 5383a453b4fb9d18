// The main window and the modal windows, driven as a user would, on Qt's offscreen platform.
#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>

#include "BoardView.h"
#include "FullDisk.h"
#include "LevelPacker.h"
#include "LevelSource.h"
#include "Messages.h"
#include "ModalWindows.h"
#include "MusicPlayer.h"
#include "ProgramServices.h"
#include "Random.h"
#include "ShellValues.h"
#include "SystemClock.h"
#include "Version.h"
#include "WaitSeconds.h"
#include "WindowMetrics.h"
#include "frmMain.h"

namespace grb::test {
namespace {

// Services that confirm every modal window at once and remember what it showed.
class FakeServices : public WithOwnGenerator<ProgramServices> {
public:
    // Real seconds since midnight, unlike the other answers, which come back at once.
    float Clock() override { return SecondsSinceMidnight(); }
    void PlaySound(std::string_view name) override { sounds.emplace_back(name); }
    // Records the text and runs onModal in place of a modal window, so a test can inspect the game
    // while the window would be shown.
    void ShowMessage(const std::string& text) override {
        messages.push_back(text);
        if (onModal) {
            onModal();
        }
    }
    // Same as ShowMessage, then hands out the queued inputs front first, or an empty string once
    // they run out.
    std::string InputText(const std::string& prompt) override {
        prompts.push_back(prompt);
        if (onModal) {
            onModal();
        }
        std::string text = inputs.empty() ? std::string() : inputs.front();
        if (!inputs.empty()) {
            inputs.pop_front();
        }
        return text;
    }
    // Returns at once after recording the length and running onWait, so the outro's 5 s pauses
    // cost no time.
    void Wait(float seconds) override {
        waits.push_back(seconds);
        if (onWait) {
            onWait();
        }
    }
    // Only the topmost flag is kept: true for on top, false for back down.
    void PlaceOnTop(GameWindow, bool topmost) override { placements.push_back(topmost); }
    // Always reports success; mode switches are recorded as true for entering and false for
    // leaving.
    bool EnterFullScreenMode() override {
        modeSwitches.push_back(true);
        return true;
    }
    void LeaveFullScreenMode() override { modeSwitches.push_back(false); }
    void ClearCaption(GameWindow) override { ++captionsCleared; }
    MusicPlayer& Music() override { return music; }
    // Gives the window no clip player.
    ClipPlayer* MakeClip(QWidget*) override { return nullptr; }
    void ShowMainWindow() override {}
    // Counted so the exit test can check that the program ends exactly once.
    void Shutdown() override { ++shutdowns; }
    void SkipShow(bool skip) override { skips.push_back(skip); }

    // Records "play" and "stop" in call order and plays nothing.
    struct RecordingMusic : MusicPlayer {
        void OpenAndPlay(const std::filesystem::path&) override { calls.push_back("play"); }
        void Stop() override { calls.push_back("stop"); }
        std::vector<std::string> calls;
    } music;
    std::vector<std::string> messages, prompts, sounds;
    std::vector<bool> skips;
    std::deque<std::string> inputs;
    std::vector<bool> placements;
    std::vector<bool> modeSwitches;
    std::vector<float> waits;
    // Run during each message or input, before its answer is given.
    std::function<void()> onModal;
    // Run during each Wait, for key presses or checks in the middle of the outro.
    std::function<void()> onWait;
    int shutdowns = 0;
    int captionsCleared = 0;
};

// Binary, so "\r\n" reaches the file unchanged on every platform.
void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Binary, so a "\r\n" written by the program reads back as two characters.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{});
}

// Joins rows into a grid source, empty rows written as dots and the rest filled with brick.
std::string Grid(std::vector<std::string> rows) {
    // Always 20 rows: given rows as they stand, an empty row as a single dot, and missing rows as
    // 28 bricks. For example, Grid({"P"}) is "P\n" followed by 19 rows of "#".
    std::string text;
    for (std::size_t i = 0; i < 20; ++i) {
        text += (i < rows.size() ? (rows[i].empty() ? "." : rows[i]) : std::string(28, '#')) + "\n";
    }
    return text;
}

// Qt Test runs each private slot as one test and calls cleanup after each.
class WindowTest : public QObject {
    Q_OBJECT

private:
    std::filesystem::path media_;
    std::unique_ptr<GameFolders> folders_;
    std::unique_ptr<FakeServices> services_;
    // Declared last, so it is destroyed before the services and folders it was built on.
    std::unique_ptr<frmMain> window_;

    // Files are numbered from 1, e.g. 1.grb, and built from a grid run through the parser, the
    // plain-text form and the packer.
    void WriteLevel(int number, const std::vector<std::string>& rows) {
        WriteText(media_ / (std::to_string(number) + ".grb"),
                  PackText(ToPlainText(ParseLevelSource(Grid(rows)))));
    }
    // Given for Levels.ini or Config.ini: a file the disk fails to read.
    static constexpr const char* kUnreadable = "(unreadable)";
    // Opens the window over a Media folder holding the given levels and waits for its fade-in.
    // With `player` given the Media folder is only read, and the player's files go there.
    void Open(const std::vector<std::vector<std::string>>& levels, const char* levelCount = "2",
              const char* config = "0", const std::filesystem::path& player = {}) {
        // The old window goes first, because it refers to the services and folders replaced below.
        window_.reset();
        // One folder per process, shared by every test, so it is emptied before each use.
        media_ = std::filesystem::temp_directory_path() /
                 ("grb-window-" + std::to_string(QCoreApplication::applicationPid()));
        std::filesystem::remove_all(media_);
        std::filesystem::create_directories(media_);
        for (std::size_t i = 0; i < levels.size(); ++i) {
            WriteLevel(static_cast<int>(i) + 1, levels[i]);
        }
        // For each file, nullptr leaves it out, kUnreadable makes it unreadable, and anything else
        // is written with "\r\n". The match is by pointer, so only the constant itself counts as
        // kUnreadable.
        for (const auto& [name, text] :
             {std::pair{"Levels.ini", levelCount}, {"Config.ini", config}}) {
            if (text == kUnreadable) {
                LinkToUnreadableFile(media_ / name);
            } else if (text != nullptr) {
                WriteText(media_ / name, std::string(text) + "\r\n");
            }
        }
        // Fresh services each time, so messages and calls start empty.
        services_ = std::make_unique<FakeServices>();
        if (player.empty()) {
            folders_ = GameFolders::InOneFolder(media_);
        } else {
            // A per-user plan: levels are read from media_, the player's files go to player, and
            // working copies go to media_/run.
            FolderPlan plan;
            plan.layout = FolderLayout::PerUser;
            plan.data = media_;
            plan.player = player;
            plan.workingCopyFolders = {media_ / "run"};
            folders_ = std::make_unique<GameFolders>(plan);
        }
        window_ = std::make_unique<frmMain>(*services_, *folders_);
        window_->SetFadeMilliseconds(0);
        // The spy is set up before show, so a Started sent during show is not missed.
        QSignalSpy started(window_.get(), &frmMain::Started);
        window_->show();
        QVERIFY(started.wait(5000));
        // The key clicks in later steps need the window to be active.
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }
    bool Enabled(MenuItem item) const { return window_->Action(item)->isEnabled(); }
    // The enabled state of the items that change during a game, in a fixed order.
    QString MenuState() const {
        QString state;
        for (MenuItem item :
             {MenuItem::Run, MenuItem::mnuJumpToNextLevel, MenuItem::mnuLoadSavedLevel,
              MenuItem::mnuSaveLoadedLevel, MenuItem::ReRun, MenuItem::Pause, MenuItem::Exit,
              MenuItem::mnuFullScreen, MenuItem::mnuAbout}) {
            state += Enabled(item) ? '1' : '0';
        }
        return state;
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Keys go to the board picture, where the window reads them.
        QTest::keyClick(window_->Picture1(), key, modifiers);
    }
    // Presses a key and waits for the player tick that acts on it.
    void Play(Qt::Key key) {
        Key(key);
        // A stored key reads back as its code, so 0 again shows that the tick has taken it.
        QTRY_COMPARE_WITH_TIMEOUT(window_->game().state().intKeyCode, std::int16_t{0}, 2000);
    }
    std::string LastMessage() const {
        return services_->messages.empty() ? std::string() : services_->messages.back();
    }

private slots:
    // Runs after every slot, including one that failed.
    void cleanup() {
        window_.reset();
        std::filesystem::remove_all(media_);
    }

    // Checks the fixed sizes, the frameless window at the desktop's top left, the menus, and the
    // defaults from Levels.ini "2" and Config.ini "0".
    void layoutAndStartUp() {
        Open({{"P"}});
        QCOMPARE(window_->ClientArea()->size(), QSize(638, 486));
        QCOMPARE(window_->Picture1()->geometry(), QRect(36, 28, 560, 400));
        QVERIFY(window_->Picture1()->isVisible());
        QVERIFY(window_->MenuBar()->isVisible());
        QCOMPARE(window_->pos(), QPoint(0, 0));
        // One size, so that a tiling window manager floats the window.
        QCOMPARE(window_->minimumSize(), window_->maximumSize());
        QCOMPARE(window_->size(), window_->maximumSize());
        // The client area's 486 plus the menu bar.
        QCOMPARE(window_->height(), 486 + window_->MenuBar()->height());
        QVERIFY(window_->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(window_->palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(window_->windowTitle(), QStringLiteral("VelgaNorK Grubbleton"));
        QCOMPARE(window_->game().module().intLevelCount, std::int16_t{2});
        const QStringList captions = {"Начать игру &сначала",
                                      "&Следующий уровень",
                                      "&Загрузить сохранённый уровень",
                                      "&Сохранить текущий уровень",
                                      "&Переиграть текущий уровень",
                                      "&Пауза",
                                      "&Выйти из игры",
                                      "Полноэкранный режим (Win 9x)",
                                      "&О программе..."};
        // Full screen and About have no shortcut.
        const QStringList shortcuts = {"Ctrl+F9", "Ctrl+N", "F3", "F2", "F9",
                                       "F5",      "Ctrl+Q", "",   ""};
        const MenuItem items[] = {MenuItem::Run,
                                  MenuItem::mnuJumpToNextLevel,
                                  MenuItem::mnuLoadSavedLevel,
                                  MenuItem::mnuSaveLoadedLevel,
                                  MenuItem::ReRun,
                                  MenuItem::Pause,
                                  MenuItem::Exit,
                                  MenuItem::mnuFullScreen,
                                  MenuItem::mnuAbout};
        for (int i = 0; i < 9; ++i) {
            QCOMPARE(window_->Action(items[i])->text(), captions[i]);
            QCOMPARE(window_->Action(items[i])->shortcut().toString(), shortcuts[i]);
        }
        QStringList tops;
        for (QAction* action : window_->MenuBar()->actions()) {
            tops << action->text();
        }
        QCOMPARE(tops, (QStringList{"Игра", "Параметры", "Справка"}));
        QVERIFY(window_->Action(MenuItem::mnuFullScreen)->isCheckable());
        QVERIFY(!window_->Action(MenuItem::mnuFullScreen)->isChecked());
        QVERIFY(services_->messages.empty());
    }

    void levelsIniRoundsAndMissingFilesAreReported() {
        // "3.5" reads as 4 levels; Config.ini "1" opens in full screen, with no title and one
        // placement on top.
        Open({{"P"}}, "3.5", "1");
        QCOMPARE(window_->game().module().intLevelCount, std::int16_t{4});
        QVERIFY(window_->Action(MenuItem::mnuFullScreen)->isChecked());
        QVERIFY(window_->windowTitle().isEmpty());
        QCOMPARE(services_->placements, std::vector<bool>{true});

        // With both files missing, Config.ini is reported first with error №53, then Levels.ini,
        // and no levels are counted.
        Open({{"P"}}, nullptr, nullptr);
        QCOMPARE(services_->messages.size(), std::size_t{2});
        QVERIFY(services_->messages[0].find("Возникла ошибка №53") == 0);
        QVERIFY(services_->messages[0].find("Config.ini") != std::string::npos);
        QVERIFY(services_->messages[1].find("Levels.ini") != std::string::npos);
        QCOMPARE(window_->game().module().intLevelCount, std::int16_t{0});
        // Still usable: a game can be started.
        Key(Qt::Key_F9, Qt::ControlModifier);
        QCOMPARE(LastMessage(), messages::Ready());

        // An empty Config.ini is the default, windowed, without a word.
        Open({{"P"}}, "2", "");
        QVERIFY(services_->messages.empty());
        QVERIFY(!window_->Action(MenuItem::mnuFullScreen)->isChecked());

        // Files the disk fails to read are told as files without access; the game starts.
        Open({{"P"}}, kUnreadable, kUnreadable);
        QCOMPARE(services_->messages.size(), std::size_t{2});
        // An unreadable file shows as №75, not the №53 of a missing one.
        QVERIFY(services_->messages[0].find("Возникла ошибка №75") == 0);
        QVERIFY(services_->messages[0].find("Config.ini") != std::string::npos);
        QVERIFY(services_->messages[1].find("Возникла ошибка №75") == 0);
        QVERIFY(services_->messages[1].find("Levels.ini") != std::string::npos);
        QVERIFY(!window_->Action(MenuItem::mnuFullScreen)->isChecked());
        Key(Qt::Key_F9, Qt::ControlModifier);
        QCOMPARE(LastMessage(), messages::Ready());
    }

    // early is never shown, so it has not faded in; its Run must neither start a level nor show
    // the ready message.
    void noCommandBeforeTheWindowHasFadedIn() {
        Open({{"P"}});
        services_->messages.clear();
        // A shortcut reaches its action before any event filter sees the key.
        frmMain early(*services_, *folders_);
        early.Action(MenuItem::Run)->trigger();
        QVERIFY(services_->messages.empty());
        QCOMPARE(early.game().module().intLevel, std::int16_t{0});
    }

    // The menu bar's corner tells the level and the apples left, and for a while that a save
    // worked; a failed save says so in its message instead.
    void theCornerTellsTheLevelApplesAndASave() {
        // Two apples, so the corner reads "яблок: 2"; before a game it is empty.
        Open({{"P**"}});
        QCOMPARE(window_->PlayStatus()->text(), QString());
        Key(Qt::Key_F9, Qt::ControlModifier);
        QCOMPARE(window_->PlayStatus()->text(), QStringLiteral("Уровень 1 · яблок: 2"));
        QCOMPARE(window_->MenuBar()->height(), metrics::kMenuBarHeight);
        QLabel* corner = window_->PlayStatus();
        QVERIFY(corner->isVisible());
        QVERIFY(!corner->geometry().isEmpty());
        // The label sits inside the menu bar, in its corner.
        QVERIFY(window_->MenuBar()->rect().contains(corner->geometry()));
        Key(Qt::Key_F2);
        // A working save adds no message; only the corner reports it, then returns to the level
        // and apples within 4 s.
        QVERIFY(services_->messages.size() == 1);  // the ready message only
        QCOMPARE(window_->PlayStatus()->text(), QStringLiteral("Уровень 1 сохранён"));
        QTRY_COMPARE_WITH_TIMEOUT(window_->PlayStatus()->text(),
                                  QStringLiteral("Уровень 1 · яблок: 2"), 4000);
    }

    // «Справка» offers «Управление...» before «О программе...»: the chosen keys, with the game
    // held while it is open.
    void helpListsTheControls() {
        Open({{"P.E"}});
        // The third top menu, Справка.
        const QList<QAction*> help = window_->MenuBar()->actions().at(2)->menu()->actions();
        QCOMPARE(help.size(), 2);
        QCOMPARE(help.at(0)->text(), QStringLiteral("&Управление..."));
        QCOMPARE(help.at(1), window_->Action(MenuItem::mnuAbout));
        Key(Qt::Key_F9, Qt::ControlModifier);
        QString shown;
        bool runningMeanwhile = true;
        // Runs inside the modal loop that trigger starts below: it records the text and whether
        // the game was running, then accepts, which lets trigger return.
        QTimer::singleShot(100, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            shown = box->text();
            runningMeanwhile = window_->game().IsRunning();
            box->accept();
        });
        // Blocks until the box above is accepted.
        help.at(0)->trigger();
        QVERIFY(shown.contains(QStringLiteral("Копать — Пробел")));
        QVERIFY(!runningMeanwhile);
        QVERIFY(window_->game().IsRunning());
    }

    // «Параметры → Звуки», «Музыка»: off, the rules' sounds are not played and the music
    // stops; both kept in Options.ini; the music comes back when switched on.
    void theSoundAndMusicSwitches() {
        Open({{"P*"}});
        QVERIFY(window_->SoundsAction()->isChecked());
        QVERIFY(window_->MusicAction()->isChecked());
        window_->SoundsAction()->trigger();
        window_->MusicAction()->trigger();
        QVERIFY(!window_->SoundsAction()->isChecked());
        // Switching the music off stops it once; switching sounds off does not touch the music.
        QCOMPARE(services_->music.calls, std::vector<std::string>{"stop"});
        // Options.ini is written in the same Media folder, because here all folders are one.
        const std::string options = ReadText(media_ / "Options.ini");
        QVERIFY(options.find("Sounds=Off") != std::string::npos);
        QVERIFY(options.find("Music=Off") != std::string::npos);
        Key(Qt::Key_F9, Qt::ControlModifier);
        // Cleared after the start, so only the moves' sounds count.
        services_->sounds.clear();
        Play(Qt::Key_Right);
        // The second step to the right reaches the apple, leaving none.
        Play(Qt::Key_Right);  // the apple
        QCOMPARE(window_->game().state().intApplesLeft, std::int16_t{0});
        QVERIFY(services_->sounds.empty());
        window_->MusicAction()->trigger();
        // Switched on again, the music plays after the earlier stop.
        QCOMPARE(services_->music.calls, (std::vector<std::string>{"stop", "play"}));
    }

    void aKeyDuringTheClosingAdvertisementsSkipsThem() {
        Open({{"P"}});
        // Presses Space during the first pause of the outro, on the focused widget or, if there is
        // none, on the window.
        services_->onWait = [&] {
            if (services_->waits.size() == 1) {
                QTest::keyClick(QApplication::focusWidget() != nullptr
                                    ? QApplication::focusWidget()
                                    : static_cast<QWidget*>(window_.get()),
                                Qt::Key_Space);
            }
        };
        window_->Action(MenuItem::Exit)->trigger();
        QCOMPARE(services_->skips, std::vector<bool>{true});
    }

    void menuItemsThroughAGame() {
        // Level 1 is won by pressing up; level 2 is lost by walking into the enemy.
        Open({{"pH"}, {"PE"}, {"pH"}}, "2");
        QCOMPARE(MenuState(), QStringLiteral("101000111"));  // not started

        Key(Qt::Key_F9, Qt::ControlModifier);  // Run
        QCOMPARE(LastMessage(), messages::Ready());
        // In play, save, replay and pause are added, and both game timers run.
        QCOMPARE(MenuState(), QStringLiteral("101111111"));  // in play
        QVERIFY(window_->driver().IsRunning(GameTimer::Player) &&
                window_->driver().IsRunning(GameTimer::Enemy));

        Play(Qt::Key_Up);
        QCOMPARE(LastMessage(), messages::NextLevelAllowed() + "2.");
        // Won with a level left: next level is on and pause is off, and the player timer stops.
        QCOMPARE(MenuState(), QStringLiteral("111110111"));  // won, more levels
        QVERIFY(!window_->driver().IsRunning(GameTimer::Player));

        Key(Qt::Key_N, Qt::ControlModifier);  // next level
        QCOMPARE(window_->game().module().intLevel, std::int16_t{2});
        QCOMPARE(MenuState(), QStringLiteral("101111111"));
        // The enemy walks into the player on its own, so the loss is waited for, up to 3 s.
        QTRY_COMPARE_WITH_TIMEOUT(LastMessage(), messages::LevelLost(), 3000);
        // Lost: the same as in play, but with pause off.
        QCOMPARE(MenuState(), QStringLiteral("101110111"));  // lost

        // Made the last level by hand, so winning it again ends the game.
        window_->game().module().intLevel = 1;
        window_->game().module().intLevelCount = 1;
        // F9 without Ctrl replays the current level.
        Key(Qt::Key_F9);  // replay level 1, now the last one
        Play(Qt::Key_Up);
        QCOMPARE(LastMessage(), messages::AllLevelsWon());
        // All won: the same items as after a loss, with no next level.
        QCOMPARE(MenuState(), QStringLiteral("101110111"));  // all won
    }

    void disabledItemsRefuseTheirShortcuts() {
        Open({{"P"}});
        // Replay, save, pause and next level, all disabled before a game.
        for (auto [key, modifiers] :
             {std::pair{Qt::Key_F9, Qt::NoModifier}, std::pair{Qt::Key_F2, Qt::NoModifier},
              std::pair{Qt::Key_F5, Qt::NoModifier}, std::pair{Qt::Key_N, Qt::ControlModifier}}) {
            Key(key, modifiers);
        }
        QVERIFY(services_->messages.empty());
        QCOMPARE(window_->game().module().intLevel, std::int16_t{0});
        // No save file was written either.
        QVERIFY(!std::filesystem::exists(media_ / "Saved.cfg"));
        window_->Action(MenuItem::mnuJumpToNextLevel)->trigger();  // a click on a disabled item
        QVERIFY(services_->messages.empty());
    }

    void everyModalWindowFreezesTheGame() {
        Open({{"P.E"}});
        std::vector<bool> running;
        // Records whether anything was running at the moment each message or input would be on
        // screen.
        services_->onModal = [&] {
            running.push_back(window_->game().IsRunning() ||
                              window_->driver().IsRunning(GameTimer::Player) ||
                              window_->driver().IsRunning(GameTimer::Enemy));
        };
        Key(Qt::Key_F9, Qt::ControlModifier);  // ready message
        Key(Qt::Key_F5);                       // pause
        window_->Action(MenuItem::mnuAbout)->trigger();
        Key(Qt::Key_Tab);  // console
        Play(Qt::Key_Right);
        Play(Qt::Key_Right);  // caught: the defeat message
        // Five modal moments: the ready message, the pause, About, the console's input and the
        // defeat, none with the game or a timer running.
        QCOMPARE(running, (std::vector<bool>{false, false, false, false, false}));
        QCOMPARE(services_->messages.back(), messages::LevelLost());
    }

    void aboutShowsTheVersionAndResumesOnlyInPlay() {
        Open({{"P"}});
        window_->Action(MenuItem::mnuAbout)->trigger();
        // The version uses fixed zero padding; e.g. major 1, minor 2 and revision 3 give
        // "VelgaNorK Grubbleton 1.02.003".
        const std::string firstLine = "VelgaNorK Grubbleton " + std::to_string(kVersion.major) +
                                      ".0" + std::to_string(kVersion.minor) + ".00" +
                                      std::to_string(kVersion.revision) + "\r\n";
        QVERIFY(LastMessage().rfind(firstLine, 0) == 0);
        // Before a game, About leaves the player timer off; in play, it resumes the timer
        // afterwards.
        QVERIFY(!window_->driver().IsRunning(GameTimer::Player));
        Key(Qt::Key_F9, Qt::ControlModifier);
        window_->Action(MenuItem::mnuAbout)->trigger();
        QVERIFY(window_->driver().IsRunning(GameTimer::Player));
    }

    void tabOpensTheConsoleAndKeepsTheFocus() {
        Open({{"P.E"}});
        Key(Qt::Key_F9, Qt::ControlModifier);
        // Queued before Tab, because the console asks at once.
        services_->inputs = {"GrbHaltAllFoesNow"};
        QWidget* focused = QApplication::focusWidget();
        Key(Qt::Key_Tab);
        QCOMPARE(services_->prompts, std::vector<std::string>{messages::ConsolePrompt().data()});
        // This code leaves no enemies.
        QCOMPARE(window_->game().state().intEnemyCount, std::int16_t{0});
        // Focus returns to the widget that had it before the console opened.
        QCOMPARE(QApplication::focusWidget(), focused);
        QVERIFY(window_->driver().IsRunning(GameTimer::Player));
    }

    void everyKeyIsStoredForThePlayerTick() {
        Open({{"P"}});
        // Each key is stored as its code even before a game, e.g. Left as 37 and A as 65.
        for (auto [key, code] : {std::pair{Qt::Key_Left, 37}, std::pair{Qt::Key_Space, 32},
                                 std::pair{Qt::Key_A, 65}, std::pair{Qt::Key_Escape, 27}}) {
            Key(key);
            QCOMPARE(window_->game().state().intKeyCode, std::int16_t(code));
        }
    }

    void theBoardShowsTheSurface() {
        Open({{"P*"}});
        Key(Qt::Key_F9, Qt::ControlModifier);
        const QImage& shown = window_->Picture1()->image();
        const Surface& surface = window_->game().Picture1();
        // Samples every seventh pixel in both directions; pixel() returns alpha in the top byte,
        // which is masked off to compare with the surface's RGB.
        for (int y = 0; y < kBoardHeight; y += 7) {
            for (int x = 0; x < kBoardWidth; x += 7) {
                QCOMPARE(shown.pixel(x, y) & 0xFFFFFFu, surface.At(x, y));
            }
        }
    }

    void holeTickIsScheduledForTheRefill() {
        Open({{".P."}});
        Key(Qt::Key_F9, Qt::ControlModifier);
        QVERIFY(!window_->driver().IsRunning(GameTimer::Hole));  // no hole, no hole tick
        Play(Qt::Key_Right);
        Play(Qt::Key_Space);
        // Moving right and then digging makes one hole.
        QCOMPARE(window_->game().state().intHoleCount, std::int16_t{1});
        // Just after digging, the refill is more than 4.5 s away, and it comes within 7 s.
        QVERIFY(window_->driver().MsUntil(GameTimer::Hole) > 4500);
        QTRY_COMPARE_WITH_TIMEOUT(window_->game().state().intHoleCount, std::int16_t{0}, 7000);
        // The hole timer stops once no holes are left.
        QVERIFY(!window_->driver().IsRunning(GameTimer::Hole));
    }

    void messageWindowLayoutAndKeys() {
        // A 400-character word and a short one, so the label must wrap.
        Shell().strOutputText = std::string(400, 'x') + " " + std::string(20, 'y');
        frmFormDialog dialog;
        QCOMPARE(dialog.size(), QSize(289, 159));
        const auto inWindow = [&](QWidget* w) {
            return QRect(w->mapTo(&dialog, QPoint(0, 0)), w->size());
        };
        // Positions are taken relative to the dialog, not to each widget's parent.
        QCOMPARE(inWindow(dialog.LabelOutput), QRect(12, 10, 265, 109));
        QCOMPARE(inWindow(dialog.Label3), QRect(228, 130, 49, 21));
        QVERIFY(dialog.LabelOutput->wordWrap());

        std::string shownText;
        bool stayedOpenOnEscape = false;
        // Runs in the dialog's modal loop: Escape and Space leave it open, and Return closes it,
        // letting ShowMessage return.
        QTimer::singleShot(50, [&] {
            auto* modal = qobject_cast<frmFormDialog*>(QApplication::activeModalWidget());
            QVERIFY(modal != nullptr);
            shownText = modal->LabelOutput->text().toStdString();
            QTest::keyClick(modal, Qt::Key_Escape);
            QTest::keyClick(modal, Qt::Key_Space);
            stayedOpenOnEscape = modal->isVisible();
            QTest::keyClick(modal, Qt::Key_Return);
        });
        // The program's ShowMessage, not FakeServices'; "\r\n" is shown as a single line break.
        ShowMessage("Первая строка\r\nВторая строка");
        QCOMPARE(shownText, std::string("Первая строка\nВторая строка"));
        QVERIFY(stayedOpenOnEscape);
    }

    void inputWindowLayoutAndConfirmation() {
        Shell().strInputPrompt = "prompt";
        frmFormInput layout;
        QCOMPARE(layout.size(), QSize(413, 67));
        const auto inWindow = [&](QWidget* w) {
            return QRect(w->mapTo(&layout, QPoint(0, 0)), w->size());
        };
        QCOMPARE(inWindow(layout.LabelInput), QRect(16, 14, 381, 21));
        QCOMPARE(inWindow(layout.TextInput), QRect(16, 34, 353, 21));
        QCOMPARE(inWindow(layout.Label3), QRect(376, 34, 21, 21));

        // Text confirmed with Return comes back exactly as typed.
        QTimer::singleShot(50, [] {
            auto* modal = qobject_cast<frmFormInput*>(QApplication::activeModalWidget());
            QVERIFY(modal != nullptr);
            QTest::keyClicks(modal->TextInput, "grbfloatingenabled");
            QTest::keyClick(modal->TextInput, Qt::Key_Return);
        });
        QCOMPARE(InputText("Введите код (команду):"), std::string("grbfloatingenabled"));

        // A click on Label3 confirms the empty field, so an empty string comes back.
        QTimer::singleShot(50, [] {
            auto* modal = qobject_cast<frmFormInput*>(QApplication::activeModalWidget());
            QVERIFY(modal != nullptr && modal->TextInput->text().isEmpty());
            QTest::mouseClick(modal->Label3, Qt::LeftButton);
        });
        QCOMPARE(InputText("?"), std::string());

        // Closed without confirming: the typed text is dropped, and InputText returns
        // Shell().strInputText as it stood.
        QTimer::singleShot(50, [] {
            auto* modal = qobject_cast<frmFormInput*>(QApplication::activeModalWidget());
            QTest::keyClicks(modal->TextInput, "not confirmed");
            modal->close();
        });
        Shell().strInputText = "earlier";
        QCOMPARE(InputText("?"), std::string("earlier"));
    }

    void waitsEndOnTimeAcrossMidnight() {
        QElapsedTimer elapsed;
        elapsed.start();
        // A clock that passes midnight 0.3 s into the wait.
        const auto clock = [&] {
            // Starts at 86399.7 and wraps to 0 after 0.3 s; one second in, it reads fmod(86400.7,
            // 86400), about 0.7.
            return std::fmod(86399.7f + static_cast<float>(elapsed.elapsed()) / 1000.0f, 86400.0f);
        };
        int eventsHandled = 0;
        // Queued so the count shows whether a wait handled events.
        QTimer::singleShot(0, [&] { ++eventsHandled; });
        WaitSeconds(0.0f, clock);
        WaitSeconds(-1.0f, clock);
        QCOMPARE(eventsHandled, 0);  // returned at once, without handling events
        // Must end about 1 s later, even though the clock goes from 86399.7 to about 0.7 in that
        // time.
        WaitSeconds(1.0f, clock);
        QCOMPARE(eventsHandled, 1);
        QVERIFY(elapsed.elapsed() >= 950);
        QVERIFY(elapsed.elapsed() < 5000);
    }

    void exitRunsTheOutroAndEndsOnce() {
        Open({{"P"}});
        Key(Qt::Key_F9, Qt::ControlModifier);
        // A blue 500×361 picture saved as Orva1.jpg.
        QImage advert(500, 361, QImage::Format_RGB32);
        advert.fill(Qt::blue);
        advert.save(QString::fromStdString((media_ / "Orva1.jpg").string()));
        // Orva2.jpg is missing: the outro goes on with an empty picture.
        std::vector<QString> texts;
        std::vector<int> backgrounds;
        // Checked at each 5 s pause: the board and the menu bar are hidden, only the advertisement
        // shows, and the game is not running.
        services_->onWait = [&] {
            texts.push_back(window_->OrvaLabel()->text());
            backgrounds.push_back(window_->palette().color(QPalette::Window).red());
            QVERIFY(!window_->Picture1()->isVisible());
            QVERIFY(!window_->MenuBar()->isVisible());
            QVERIFY(window_->OrvaPicture()->isVisible());
            QVERIFY(!window_->game().IsRunning());
        };
        Key(Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(services_->waits, (std::vector<float>{5.0f, 5.0f}));
        // The red part of the window's background is 1 at both pauses.
        QCOMPARE(backgrounds, (std::vector<int>{1, 1}));
        QVERIFY(texts[0].startsWith("VelgaNorK Orva - высокоуровневый язык"));
        QVERIFY(texts[1].startsWith("Были отображены скриншоты из VelgaNorK Orva++ (версия 4)."));
        QCOMPARE(services_->shutdowns, 1);
        window_->Action(MenuItem::Exit)->trigger();  // a second Exit does nothing more
        QCOMPARE(services_->shutdowns, 1);
    }

    // A player's folder that cannot be made is reported once at start; the game plays on, and
    // only what would be written there fails, with its own message.
    void anUnusablePlayerFolderIsReportedAndTheGamePlays() {
        // A file at this path, so the player's folder beneath it cannot be created.
        const std::filesystem::path blocked =
            std::filesystem::temp_directory_path() /
            ("grb-window-blocked-" + std::to_string(QCoreApplication::applicationPid()));
        WriteText(blocked, "a file where a folder should be");
        // Per-user layout, with the player's folder inside the blocked path.
        Open({{"P...*"}}, "2", "0", blocked / "grubbleton");
        QCOMPARE(services_->messages.size(), std::size_t{1});
        QVERIFY(LastMessage().starts_with("Не удалось создать папку"));
        QVERIFY(LastMessage().find((blocked / "grubbleton").string()) != std::string::npos);
        // The levels still load from Media, so the game starts with its one apple.
        window_->Action(MenuItem::Run)->trigger();
        QCOMPARE(LastMessage(), messages::Ready());
        QCOMPARE(window_->game().state().intApplesLeft, std::int16_t{1});
        // Writing the setting fails, and the message names the player's Config.ini.
        window_->Action(MenuItem::mnuFullScreen)->trigger();
        QVERIFY(LastMessage().find((blocked / "grubbleton" / "Config.ini").string()) !=
                std::string::npos);
        // The save fails with its own message and leaves the game as it was.
        window_->Action(MenuItem::mnuSaveLoadedLevel)->trigger();
        QCOMPARE(LastMessage(), std::string("Не удалось сохранить уровень: файл Saved.cfg "
                                            "недоступен для записи. :-( Игра продолжается без "
                                            "изменений."));
        QCOMPARE(window_->game().state().intApplesLeft, std::int16_t{1});
        std::filesystem::remove(blocked);
    }

    void fullScreenSwitchIsRememberedAndUndone() {
        Open({{"P"}});
        QAction* fullScreen = window_->Action(MenuItem::mnuFullScreen);
        fullScreen->trigger();
        QVERIFY(fullScreen->isChecked());
        // The setting is written to Config.ini as "1" followed by "\r\n".
        QCOMPARE(ReadText(media_ / "Config.ini"), std::string("1\r\n"));
        QVERIFY(window_->windowTitle().isEmpty());
        QCOMPARE(services_->captionsCleared, 1);
        fullScreen->trigger();
        QCOMPARE(ReadText(media_ / "Config.ini"), std::string("0\r\n"));
        QCOMPARE(window_->windowTitle(), QStringLiteral("VelgaNorK Grubbleton"));
        QCOMPARE(window_->height(), 549);  // 8235 twips, as leaving full screen always set it
        QCOMPARE(window_->minimumSize(), window_->maximumSize());
        QCOMPARE(services_->modeSwitches, (std::vector<bool>{true, false}));
        // Placed on top when entering full screen, and back down when leaving.
        QCOMPARE(services_->placements, (std::vector<bool>{true, false}));
        QVERIFY(services_->messages.empty());

        // A setting that cannot be written: the switch is made for now and the user is told.
        std::filesystem::remove(media_ / "Config.ini");
        // A folder named Config.ini, so writing the file fails.
        std::filesystem::create_directory(media_ / "Config.ini");
        fullScreen->trigger();
        // The switch still went into full screen.
        QCOMPARE(services_->modeSwitches.back(), true);
        QCOMPARE(services_->messages.size(), std::size_t{1});
        QVERIFY(LastMessage().find("Config.ini") != std::string::npos);

        // On a full disk the switch is made for now, the setting written before is kept, and
        // the message says why.
        std::filesystem::remove(media_ / "Config.ini");
        WriteText(media_ / "Config.ini", "1\r\n");
        {
            // The disk is full only while full lives, which covers just this one switch.
            const FullDisk full;
            fullScreen->trigger();
        }
        // The mode left full screen even though nothing was written.
        QCOMPARE(services_->modeSwitches.back(), false);
        QCOMPARE(services_->messages.size(), std::size_t{2});
        QCOMPARE(LastMessage(), std::string("Не удалось записать настройку в файл "
                                            "Media/Config.ini: на диске не хватает места. Режим "
                                            "экрана будет изменён только до выхода из игры. :-("));
        // The earlier "1\r\n" stays in the file.
        QCOMPARE(ReadText(media_ / "Config.ini"), std::string("1\r\n"));
    }
};

}  // namespace
}  // namespace grb::test

QTEST_MAIN(grb::test::WindowTest)
#include "WindowTest.moc"
