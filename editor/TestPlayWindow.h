// Test play: the level being edited played with the game's real rules and timers in a window of
// the editor; closing it goes back to editing.
#pragma once

#include <QDialog>
#include <QTemporaryDir>
#include <array>
#include <filesystem>
#include <memory>

#include "Game.h"
#include "GameDriver.h"
#include "Host.h"
#include "LevelSource.h"

class QLabel;

namespace grb {

class SoundPlayer;

class TestPlayWindow : public QDialog, private WithOwnGenerator<Host> {
    Q_OBJECT
public:
    // `media`: the game's Media folder, for its sounds, played by the game's own sound player
    // (none when empty). `number` and `count` make the win message the one the game would show
    // for that level of its set. The board is shown at `zoom`, or at the largest zoom below it
    // that lets the window fit the screen.
    TestPlayWindow(const LevelGrid& level, std::filesystem::path media, int number, int count,
                   int zoom, QWidget* parent = nullptr);
    ~TestPlayWindow() override;

    Game& game() { return *game_; }
    int zoom() const { return zoom_; }
    // The largest zoom up to `zoom` at which the board and `around` it fit in `available`; 1 at
    // the least.
    static int FittingZoom(int zoom, QSize around, QSize available);
    GameDriver& driver() { return *driver_; }
    // The texts of the messages shown so far.
    const std::vector<std::string>& messages() const { return messages_; }
    // Answers every message at once instead of opening a window (for tests).
    void SetMessagesConfirmedAtOnce(bool atOnce) { confirmAtOnce_ = atOnce; }

    // Loads the level, shows the ready message and starts the timers, as the game's replay
    // command does. Called when the window is first shown, and by F9.
    void Restart();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    // Host
    float Clock() override;
    void PlaySound(std::string_view fileName) override;
    void ShowMessage(const std::string& text) override;
    std::string InputText(const std::string&) override { return {}; }
    void Wait(float seconds) override;
    // The window stays where the editor opened it.
    void PlaceOnTop(GameWindow, bool) override {}
    bool IsMenuEnabled(MenuItem item) const override { return menu_[static_cast<int>(item)]; }
    void SetMenuEnabled(MenuItem item, bool enabled) override {
        menu_[static_cast<int>(item)] = enabled;
    }
    void TimersChanged() override { driver_->TimersChanged(); }

    void ShowBoard();

    QTemporaryDir folder_;  // the packed level and the game's working copy
    std::filesystem::path levelPath_;
    std::filesystem::path media_;
    std::unique_ptr<Game> game_;
    std::unique_ptr<GameDriver> driver_;
    std::array<bool, kMenuItemCount> menu_{};
    QLabel* board_ = nullptr;
    int zoom_ = 1;
    std::unique_ptr<SoundPlayer> sounds_;
    std::vector<std::string> messages_;
    bool confirmAtOnce_ = false;
    bool started_ = false;
};

}  // namespace grb
