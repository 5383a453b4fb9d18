// The real services behind the two windows: system clock, the program's random generator,
// sounds, music, the clip, the game's own modal windows, window placement and display mode.
#include "DesktopServices.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <fstream>
#include <memory>

#include "ClipPlayer.h"
#include "DisplayMode.h"
#include "DisplayModeGuard.h"
#include "GameFolders.h"
#include "GamepadKeys.h"
#include "LevelCommands.h"
#include "MediaModule.h"
#include "Messages.h"
#include "ModalWindows.h"
#include "MusicPlayer.h"
#include "PlayState.h"
#include "Settings.h"
#include "SoundPlayer.h"
#include "SystemClock.h"
#include "Texts.h"
#include "WaitSeconds.h"
#include "WindowCaption.h"
#include "WindowPlacement.h"
#include "frmMain.h"
#include "frmSplash.h"

namespace grb {

DesktopServices::DesktopServices(GameFolders& folders) : folders_(folders) {}

DesktopServices::~DesktopServices() = default;

void DesktopServices::Start(bool skipIntro) {
    splash_ = std::make_unique<frmSplash>(*this, folders_, skipIntro);
    splash_->show();
}

float DesktopServices::Clock() {
    return SecondsSinceMidnight();
}

void DesktopServices::PrepareMedia() {
    if (mediaPrepared_) {
        return;
    }
    mediaPrepared_ = true;
    std::string whyNot;
    if (const MediaPlayers* players = LoadMediaPlayers(&whyNot)) {
        sounds_ = players->makeSoundPlayer();
        music_ = players->makeMusicPlayer();
        makeClip_ = players->makeClipPlayer;
        openGamepad_ = players->openGamepad;
        // Told on the music's own thread; the news is shown on this one.
        music_->OnOutputLost([this] {
            QMetaObject::invokeMethod(
                qApp, [this] { TellMusicLost(); }, Qt::QueuedConnection);
        });
        return;
    }
    // The game plays on in silence; the intro names what is missing when the music would start.
    mediaMissing_ =
        FillIn(Translate("grb::DesktopServices", "Не удалось загрузить модуль звука и видео: %1"),
               {whyNot});
    sounds_ = std::make_unique<SilentSoundPlayer>();
    music_ = std::make_unique<UnavailableMusicPlayer>(mediaMissing_);
}

void DesktopServices::TellMusicLost() {
    // A window of the game's waiting for an answer is left alone: the news waits its turn.
    if (QApplication::activeModalWidget() != nullptr) {
        QTimer::singleShot(1000, qApp, [this] { TellMusicLost(); });
        return;
    }
    if (musicLostTold_) {
        return;
    }
    musicLostTold_ = true;
    if (main_ != nullptr) {
        ShowMessageHoldingGame(main_->game(), messages::MusicLost());
    } else {
        ShowMessage(messages::MusicLost());
    }
}

void DesktopServices::PlaySound(std::string_view fileName) {
    PrepareMedia();
    sounds_->Play(folders_.DataFile(fileName));
}

MusicPlayer& DesktopServices::Music() {
    PrepareMedia();
    return *music_;
}

void DesktopServices::ShowMessage(const std::string& text) {
    grb::ShowMessage(text);
}

std::string DesktopServices::InputText(const std::string& prompt) {
    return grb::InputText(prompt);
}

void DesktopServices::Wait(float seconds) {
    WaitSeconds(seconds, &SecondsSinceMidnight, [this] { return skippingShow_; });
}

QWidget* DesktopServices::Window(GameWindow window) const {
    switch (window) {
        case GameWindow::Splash:
            return splash_.get();
        case GameWindow::Main:
            return main_.get();
    }
    return nullptr;
}

void DesktopServices::PlaceOnTop(GameWindow window, bool topmost) {
    PlaceWindow(Window(window), topmost ? HWND_TOPMOST : HWND_BOTTOM);
}

ClipPlayer* DesktopServices::MakeClip(QWidget* parent) {
    PrepareMedia();
    if (makeClip_ == nullptr) {
        return new UnavailableClipPlayer(parent, mediaMissing_);
    }
    return makeClip_(parent);
}

bool DesktopServices::EnterFullScreenMode() {
    return EnterDisplayMode({640, 480, 16});
}

bool DesktopServices::CanSwitchMode() {
    return CurrentDisplayModeLayer().Offers({640, 480, 16});
}

void DesktopServices::LeaveFullScreenMode() {
    LeaveDisplayMode();
}

void DesktopServices::ClearCaption(GameWindow window) {
    ClearWindowCaption(Window(window));
}

void DesktopServices::ShowMainWindow() {
    main_ = std::make_unique<frmMain>(*this, folders_);
    // For the play-time probe: with GRB_TICK_LOG naming a file, every game tick is written
    // there as its timer's number and the time in microseconds.
    const QString tickLog = qEnvironmentVariable("GRB_TICK_LOG");
    if (!tickLog.isEmpty()) {
        auto log = std::make_shared<std::ofstream>(tickLog.toStdString(), std::ios::trunc);
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        QObject::connect(
            &main_->driver(), &GameDriver::Ticked, main_.get(), [log, clock](int timer) {
                *log << timer << ' ' << clock->nsecsElapsed() / 1000 << '\n' << std::flush;
            });
        // And how each level ended, with the state of play then, as grbsim prints it.
        frmMain* main = main_.get();
        QObject::connect(main, &frmMain::LevelFinished, main, [log, main](LevelOutcome outcome) {
            *log << "outcome " << JsonString(LevelOutcomeName(outcome)) << " {"
                 << PlayStateJson(main->game().state()) << "}\n"
                 << std::flush;
        });
    }
    // For replaying a grbsim run: GRB_START_CLOCK, seconds since midnight, is what the game's
    // clock reads when the timers first start (grbsim's --clock).
    bool anchored = false;
    const double startClock = qEnvironmentVariable("GRB_START_CLOCK").toDouble(&anchored);
    if (anchored) {
        main_->driver().AnchorClockAtFirstStart(startClock);
    }
    // The controller library came with the media module, loaded by the intro's first sound.
    PrepareMedia();
    gamepad_ = new GamepadKeys(openGamepad_ != nullptr ? openGamepad_() : nullptr, main_.get());
    frmMain* main = main_.get();
    QObject::connect(gamepad_, &GamepadKeys::KeyPressed, main,
                     [main](int code) { main->PressPadKey(code); });
    QObject::connect(gamepad_, &GamepadKeys::PausePressed, main,
                     [main] { main->ChooseFromPad(MenuItem::Pause); });
    QObject::connect(gamepad_, &GamepadKeys::ReplayPressed, main,
                     [main] { main->ChooseFromPad(MenuItem::ReRun); });
    GamepadKeys* gamepad = gamepad_;
    main_->SetControllerState([gamepad] {
        if (!gamepad->IsConnected()) {
            return QCoreApplication::translate("grb::DesktopServices", "Контроллер не подключён");
        }
        return QCoreApplication::translate("grb::DesktopServices", "Контроллер: %1. %2")
            .arg(gamepad->ControllerName(), gamepad->ButtonHelp());
    });
    main_->show();
}

void DesktopServices::Shutdown() {
    // Every step goes on whatever the one before it did.
    try {
        if (music_) {
            music_->Stop();
        }
    } catch (...) {
    }
    try {
        if (ConfigSaysFullScreen(folders_)) {
            LeaveFullScreenMode();
        }
        ReleaseDisplayModeGuard();
    } catch (...) {
    }
    if (splash_) {
        splash_->hide();
    }
    QCoreApplication::quit();
}

}  // namespace grb
