// The game in a browser: the same rules, flow and game clock as the desktop window, with the
// page's canvas, menus and dialogs as the skin. One thread of control runs the program as the
// desktop's event loop does: it takes the page's events from a queue, runs the ticks that have
// fallen due and shows the board; where the rules wait (a message, a typed line, a pause of the
// intro) it sleeps in the browser until the page has what it waits for.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Game.h"
#include "GameClock.h"
#include "GameFolders.h"
#include "Intro.h"
#include "KeyCapture.h"
#include "KeyChoice.h"
#include "LevelCommands.h"
#include "LevelSetCheck.h"
#include "MenuCommands.h"
#include "Messages.h"
#include "PageEvents.h"
#include "PlayerOptions.h"
#include "Settings.h"
#include "Texts.h"

// What the page does for the program (web/library.js).
extern "C" {
void grb_page_show_board(const std::uint32_t* pixels, int x, int y, int width, int height);
void grb_page_show_message(const char* text);
void grb_page_ask_text(const char* prompt);
int grb_page_dialog_open();
char* grb_page_dialog_answer();
void grb_page_play_sound(const char* name);
void grb_page_music(int command);
void grb_page_menu_enabled(int item, int enabled);
void grb_page_menu_checked(const char* name, int checked);
void grb_page_status(const char* text);
void grb_page_intro(int step, int argument);
void grb_page_fade(int grey);
void grb_page_stage(int stage);
int grb_page_next_event();
char* grb_page_event_text();
double grb_page_seconds_since_midnight();
void grb_page_store();
int grb_page_stored();
void grb_page_full_screen(int on);
void grb_page_level_ended(const char* outcome);
void grb_page_wait(int milliseconds);
void grb_page_ticked(int timer);
void grb_page_notice(const char* text);
}

namespace grb {
namespace {

// The page's music commands.
enum MusicCommand { kMusicStart = 1, kMusicStop = 2, kMusicPause = 3, kMusicResume = 4 };
// The page's stages: the splash, the main window fading in, play, the advertisements.
enum Stage { kStageSplash = 1, kStageMain = 2, kStageOutro = 3 };

// Where the game's data and the player's files are in the page's file system.
constexpr char kDataFolder[] = "/media";
constexpr char kPlayerFolder[] = "/player";

// The longest the program sleeps when no tick falls due and the page has no event for it.
constexpr int kIdleMilliseconds = 1000;

// Sleeps in the browser: the page draws, plays and takes input meanwhile.
void Sleep(int milliseconds) {
    emscripten_sleep(static_cast<unsigned int>(std::max(0, milliseconds)));
}

std::string TakeString(char* text) {
    std::string taken = text != nullptr ? text : "";
    std::free(text);
    return taken;
}

// The player's files are kept in the browser's storage: written back after every change.
void Store() {
    grb_page_store();
    while (!grb_page_stored()) {
        Sleep(5);
    }
}

class WebGame : public WithOwnGenerator<Host>, private IntroStage, private TickObserver {
public:
    WebGame()
        : folders_(std::make_unique<GameFolders>(
              FolderPlan{FolderLayout::PerUser, kDataFolder, kPlayerFolder, {"/tmp"}})),
          game_(*this, *folders_),
          clock_(grb_page_seconds_since_midnight()) {}

    void Run() {
        grb_page_stage(kStageSplash);
        Randomize(Clock());
        RunIntro(*this, *this, *folders_);
        Loop();
    }

    // Services
    float Clock() override {
        if (!clock_.InTick()) {
            clock_.AdvanceTo(Present());
        }
        return clock_.Clock();
    }
    void PlaySound(std::string_view fileName) override {
        if (options_.sounds) {
            grb_page_play_sound(std::string(fileName).c_str());
        }
    }
    void ShowMessage(const std::string& text) override {
        messageShown_ = true;
        ShowBoard();
        grb_page_show_message(text.c_str());
        WaitForDialog();
    }
    std::string InputText(const std::string& prompt) override {
        grb_page_ask_text(prompt.c_str());
        WaitForDialog();
        return TakeString(grb_page_dialog_answer());
    }
    void Wait(float seconds) override {
        const double until = emscripten_get_now() + seconds * 1000.0;
        while (emscripten_get_now() < until && !skipping_) {
            TakeSkip();
            Sleep(static_cast<int>(std::min(50.0, until - emscripten_get_now())));
        }
    }
    void PlaceOnTop(GameWindow, bool) override {}

    // Host
    bool IsMenuEnabled(MenuItem item) const override {
        return enabled_[static_cast<std::size_t>(item)];
    }
    void SetMenuEnabled(MenuItem item, bool enabled) override {
        enabled_[static_cast<std::size_t>(item)] = enabled;
        grb_page_menu_enabled(static_cast<int>(item), enabled ? 1 : 0);
    }
    void TimersChanged() override {
        if (!clock_.InTick()) {
            clock_.AdvanceTo(Present());
        }
        clock_.TimersChanged(game_.timers());
    }
    void LevelEnded(LevelOutcome outcome) override {
        ShowBoard();
        grb_page_level_ended(std::string(LevelOutcomeName(outcome)).c_str());
    }

private:
    // IntroStage
    bool IsFullScreen() override { return false; }
    void ShowLetter(int index) override { grb_page_intro(1, index); }
    void ShowPresents() override { grb_page_intro(2, 0); }
    void StartMusic(const std::filesystem::path&) override {
        if (ReadPlayerOptions(*folders_, nullptr).music) {
            grb_page_music(kMusicStart);
        }
    }
    void OpenClip(const std::filesystem::path&) override { grb_page_intro(3, 0); }
    void ShowLogoFrame() override { grb_page_intro(4, 0); }
    void PlayClip() override { grb_page_intro(5, 0); }
    void ShowMainWindow() override {
        skipping_ = false;
        StartMain();
    }
    void HideSplash() override {}
    bool SkipRequested() override {
        TakeSkip();
        return skipping_;
    }

    // Milliseconds of real time since the page started the program.
    std::int64_t Present() const { return static_cast<std::int64_t>(emscripten_get_now()); }

    void WaitForDialog() {
        while (grb_page_dialog_open()) {
            Sleep(16);
        }
    }

    // A key or a click during the intro or the advertisements skips the rest.
    void TakeSkip() {
        if (grb_page_next_event() == kEventSkipShow) {
            skipping_ = true;
        }
    }

    void StartMain() {
        std::error_code error;
        std::filesystem::create_directories(kPlayerFolder, error);
        std::string problem;
        fileOptions_ = ReadPlayerOptions(*folders_, &problem);
        options_ = fileOptions_;
        grb_page_menu_checked("sounds", options_.sounds ? 1 : 0);
        grb_page_menu_checked("music", options_.music ? 1 : 0);
        game_.state().bolCheatGravitate = true;
        std::vector<std::string> problems;
        if (!problem.empty()) {
            problems.push_back(problem);
        }
        CountLevels();
        grb_page_stage(kStageMain);
        for (int grey = 1; grey <= 255; grey += 8) {
            grb_page_fade(grey);
            Sleep(28);
        }
        grb_page_fade(255);
        ShowBoard();
        started_ = true;
        for (const std::string& each : problems) {
            ShowMessage(each);
        }
    }

    // The program's event loop: the page's events, the ticks due, the board.
    void Loop() {
        while (!exiting_) {
            for (int event = grb_page_next_event(); event != kEventNone;
                 event = grb_page_next_event()) {
                Take(event);
                if (exiting_) {
                    return;
                }
            }
            CatchUp();
            ShowBoard();
            const std::optional<std::int64_t> due = clock_.NextDue(game_);
            const std::int64_t wait =
                due ? std::clamp<std::int64_t>(*due - Present(), 0, kIdleMilliseconds)
                    : kIdleMilliseconds;
            // Until the next tick falls due or the page has an event, whichever comes first.
            grb_page_wait(static_cast<int>(wait));
        }
    }

    void CatchUp() {
        if (!clock_.InTick()) {
            clock_.RunUntil(game_, Present(), this);
        }
    }

    // TickObserver: each tick told to the page, for the player's own measurements.
    bool AfterTick(GameTimer timer) override {
        grb_page_ticked(static_cast<int>(timer) + 1);
        return true;
    }

    void Take(int event) {
        const int kind = event >> 16;
        const int argument = event & 0xFFFF;
        if (!started_) {
            return;
        }
        switch (kind) {
            case kEventKey: {
                const int code = KeyForPlay(options_.keys, argument, false);
                if (code != 0) {
                    CatchUp();
                    KeyDown(game_, code);
                }
                break;
            }
            case kEventMenu:
                Choose(static_cast<MenuItem>(argument));
                break;
            case kEventSwitch:
                Switch(argument);
                break;
            case kEventControls:
                ShowMessageHoldingGame(game_, ControlsText(options_.keys));
                break;
            case kEventKeysChosen:
                ChooseKeys();
                break;
            case kEventPlayerFilesChanged:
                Store();
                break;
            case kEventLevelSet:
                OpenLevelSet(TakeString(grb_page_event_text()));
                break;
            default:
                break;
        }
        ShowBoard();
    }

    void Choose(MenuItem item) {
        if (!IsMenuEnabled(item)) {
            return;
        }
        if (item == MenuItem::Exit) {
            RunOutro();
            return;
        }
        if (item == MenuItem::mnuFullScreen) {
            fullScreen_ = !fullScreen_;
            grb_page_full_screen(fullScreen_ ? 1 : 0);
            WriteFullScreenSetting(*folders_, fullScreen_);
            Store();
            return;
        }
        CatchUp();
        messageShown_ = false;
        const bool pausing = item == MenuItem::Pause;
        if (pausing) {
            grb_page_music(kMusicPause);
        }
        ChooseMenuItem(game_, item);
        if (pausing) {
            grb_page_music(kMusicResume);
        }
        if (item == MenuItem::mnuSaveLoadedLevel) {
            Store();
            // A save tells of itself only when it fails; that it worked is said in passing.
            if (!messageShown_) {
                grb_page_notice(FillIn(Translate("grb::frmMain", "Уровень %1 сохранён"),
                                       {std::to_string(game_.module().intLevel)})
                                    .c_str());
            }
        }
    }

    // «Звуки» (1) and «Музыка» (2), each switched and kept in Options.ini.
    void Switch(int which) {
        if (which == 1) {
            options_.sounds = fileOptions_.sounds = !options_.sounds;
            grb_page_menu_checked("sounds", options_.sounds ? 1 : 0);
        } else {
            options_.music = fileOptions_.music = !options_.music;
            grb_page_menu_checked("music", options_.music ? 1 : 0);
            grb_page_music(options_.music ? kMusicStart : kMusicStop);
        }
        KeepOptions();
    }

    // The page has chosen new play keys: "left right up down dig" as key codes.
    void ChooseKeys() {
        const std::string text = TakeString(grb_page_event_text());
        PlayKeys keys;
        std::size_t at = 0;
        for (const PlayAction action : kPlayActions) {
            const std::size_t end = text.find(' ', at);
            keys.Set(action, std::atoi(text.substr(at, end - at).c_str()));
            at = end == std::string::npos ? text.size() : end + 1;
        }
        options_.keys = fileOptions_.keys = keys;
        KeepOptions();
    }

    void KeepOptions() {
        std::error_code error;
        if (!WritePlayerOptions(*folders_, fileOptions_, error)) {
            ShowMessageHoldingGame(game_, PlayerOptionsWriteProblem(*folders_, error));
            return;
        }
        Store();
    }

    // A set of levels the player has put into the page's files: checked as the desktop game
    // checks it at start, then played from its first level with its progress kept apart.
    void OpenLevelSet(const std::string& folder) {
        const std::filesystem::path path(folder);
        if (const std::optional<std::string> refusal =
                LevelSetRefusal(path, path.filename().string())) {
            ShowMessageHoldingGame(game_, *refusal);
            return;
        }
        folders_->PlayLevelSet(folder);
        CountLevels();
        Choose(MenuItem::Run);
    }

    // The number of levels from the Levels.ini of the levels played.
    void CountLevels() {
        const LevelsIni levels = ReadLevelsIni(folders_->LevelsFolder());
        if (levels.status == LevelsIni::Status::Read) {
            game_.module().intLevelCount = levels.count;
        }
    }

    void RunOutro() {
        exiting_ = true;
        game_.FreezeGame();
        grb_page_stage(kStageOutro);
        skipping_ = false;
        Wait(5.0f);
        grb_page_intro(6, 0);
        Wait(5.0f);
        grb_page_music(kMusicStop);
        grb_page_intro(7, 0);
    }

    void ShowBoard() {
        const Surface& surface = game_.Picture1();
        const Picture& picture = surface.Image();
        for (const DirtyRect& dirty : game_.Picture1().TakeDirtyRects()) {
            grb_page_show_board(picture.pixels.data(), dirty.x, dirty.y, dirty.width, dirty.height);
        }
        const int level = game_.module().intLevel;
        const std::string status =
            level > 0 ? FillIn(Translate("grb::frmMain", "Уровень %1 · яблок: %2"),
                               {std::to_string(level), std::to_string(game_.state().intApplesLeft)})
                      : std::string();
        if (status != shownStatus_) {
            shownStatus_ = status;
            grb_page_status(status.c_str());
        }
    }

    std::unique_ptr<GameFolders> folders_;
    Game game_;
    GameClock clock_;
    PlayerOptions fileOptions_;
    PlayerOptions options_;
    std::array<bool, kMenuItemCount> enabled_{true,  false, true, false, false,
                                              false, true,  true, true};
    std::string shownStatus_;
    bool started_ = false;
    bool skipping_ = false;
    bool exiting_ = false;
    bool fullScreen_ = false;
    bool messageShown_ = false;  // since the last command began
};

}  // namespace
}  // namespace grb

int main() {
    // The page has mounted the player's storage and read it back before the program starts.
    static grb::WebGame game;
    try {
        game.Run();
    } catch (const std::exception& failure) {
        grb_page_show_message(failure.what());
    }
    return 0;
}
