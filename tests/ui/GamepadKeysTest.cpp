// The controller's buttons named by their own labels: the south button digs, Start pauses,
// Back replays, whatever each maker prints on them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QString>
#include <QTest>
#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "GameState.h"
#include "GamepadKeys.h"

namespace grb::test {
namespace {

struct LabelCase {
    GamepadType type;
    std::string help;
};

void PrintTo(const LabelCase& value, std::ostream* out) {
    *out << "type " << static_cast<int>(value.type);
}

class ButtonHelpTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(ButtonHelpTest, NamesTheControllersOwnLabels) {
    EXPECT_EQ(GamepadKeys::ButtonHelp(GetParam().type).toStdString(), GetParam().help);
}

INSTANTIATE_TEST_SUITE_P(
    Types, ButtonHelpTest,
    ::testing::Values(
        LabelCase{GamepadType::Xbox,
                  "Крестовина или левый стик — ходить и лазить, A — копать, Start — пауза, "
                  "Back — переиграть уровень"},
        LabelCase{GamepadType::PlayStation3,
                  "Крестовина или левый стик — ходить и лазить, ✕ — копать, Start — пауза, "
                  "Select — переиграть уровень"},
        LabelCase{GamepadType::PlayStation4,
                  "Крестовина или левый стик — ходить и лазить, ✕ — копать, Options — пауза, "
                  "Share — переиграть уровень"},
        LabelCase{GamepadType::PlayStation5,
                  "Крестовина или левый стик — ходить и лазить, ✕ — копать, Options — пауза, "
                  "Create — переиграть уровень"},
        // The south button of a Nintendo controller is its B; its − and + are Back and Start.
        LabelCase{GamepadType::Nintendo,
                  "Крестовина или левый стик — ходить и лазить, B — копать, + — пауза, "
                  "− — переиграть уровень"},
        LabelCase{GamepadType::Generic,
                  "Крестовина или левый стик — ходить и лазить, нижняя из четырёх кнопок "
                  "справа — копать, Start — пауза, Back (Select) — переиграть уровень"},
        LabelCase{GamepadType::None, "Геймпад не подключён."}));

// A controller the test holds the buttons of.
class FakeGamepad final : public Gamepad {
public:
    bool Poll() override { return false; }
    bool IsConnected() const override { return true; }
    GamepadInputs Held() const override { return held; }
    std::string Name() const override { return "Fake"; }
    GamepadType Type() const override { return GamepadType::Xbox; }

    GamepadInputs held = 0;
};

// A message window of the game as the adapter sees it: modal, confirmed by Return.
class RecordingDialog : public QDialog {
public:
    std::vector<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }
};

// The adapter on Qt's offscreen platform, polled by the test; no repeat comes within a test.
class GamepadKeysTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "grb_ui_tests";
        static char* argv[] = {name, nullptr};
        application_ = new QApplication(argc, argv);
    }

    // Gone before the program's own end, where Qt's globals no longer are.
    static void TearDownTestSuite() {
        delete application_;
        application_ = nullptr;
    }

    void SetUp() override {
        auto gamepad = std::make_unique<FakeGamepad>();
        pad_ = gamepad.get();
        keys_ = std::make_unique<GamepadKeys>(std::move(gamepad),
                                              KeyRepeatTiming{std::chrono::hours(1), 30.0});
        QObject::connect(keys_.get(), &GamepadKeys::KeyPressed,
                         [this](int code) { log_.push_back(code); });
        QObject::connect(keys_.get(), &GamepadKeys::PausePressed,
                         [this] { log_.push_back(kPause); });
        QObject::connect(keys_.get(), &GamepadKeys::ReplayPressed,
                         [this] { log_.push_back(kReplay); });
    }

    void Activate(QWidget& window) {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        ASSERT_EQ(QGuiApplication::applicationState(), Qt::ApplicationActive);
    }

    // Holds the inputs, polls, and returns what the game was told.
    std::vector<int> Hold(GamepadInputs inputs) {
        pad_->held = inputs;
        log_.clear();
        keys_->Poll();
        QCoreApplication::sendPostedEvents();
        return log_;
    }

    static inline QApplication* application_ = nullptr;
    static constexpr int kPause = -1;
    static constexpr int kReplay = -2;
    FakeGamepad* pad_ = nullptr;
    std::unique_ptr<GamepadKeys> keys_;
    std::vector<int> log_;
};

using Log = std::vector<int>;

TEST_F(GamepadKeysTest, NothingActsWithoutTheFocusNorWhatWasHeldMeanwhile) {
    // The program starts without the focus; once a window of this process has had it, the
    // offscreen platform keeps the program active (ctest runs each test in a process of its own).
    if (QGuiApplication::applicationState() == Qt::ApplicationActive) {
        GTEST_SKIP() << "an earlier test in this process gave a window the focus";
    }
    EXPECT_EQ(Hold(kGamepadLeft), Log{});
    EXPECT_EQ(Hold(kGamepadLeft | kGamepadStart), Log{});

    QWidget game;
    Activate(game);
    EXPECT_EQ(Hold(kGamepadLeft | kGamepadStart), Log{});
    EXPECT_EQ(Hold(kGamepadLeft), Log{});
    EXPECT_EQ(Hold(kGamepadLeft | kGamepadStart), Log{kPause});
    EXPECT_EQ(Hold(0), Log{});
    EXPECT_EQ(Hold(kGamepadLeft), Log{kKeyLeft});
}

TEST_F(GamepadKeysTest, DirectionsDigStartAndBackReachTheGame) {
    QWidget game;
    Activate(game);
    EXPECT_EQ(Hold(kGamepadLeft), Log{kKeyLeft});
    EXPECT_EQ(Hold(kGamepadLeft), Log{});
    EXPECT_EQ(Hold(kGamepadLeft | kGamepadDig), Log{kKeySpace});
    EXPECT_EQ(Hold(kGamepadUp), Log{kKeyUp});
    EXPECT_EQ(Hold(kGamepadStart), Log{kPause});
    EXPECT_EQ(Hold(kGamepadStart), Log{});
    EXPECT_EQ(Hold(0), Log{});
    EXPECT_EQ(Hold(kGamepadBack), Log{kReplay});
}

TEST_F(GamepadKeysTest, SouthButtonConfirmsAModalWindowInsteadOfDigging) {
    QWidget game;
    Activate(game);
    RecordingDialog message;
    message.setModal(true);
    Activate(message);
    ASSERT_EQ(QApplication::activeModalWidget(), &message);

    EXPECT_EQ(Hold(kGamepadLeft | kGamepadStart), Log{});
    EXPECT_EQ(Hold(kGamepadDig), Log{});
    EXPECT_EQ(message.keys, std::vector<int>{Qt::Key_Return});
    // Held on, it confirms once.
    EXPECT_EQ(Hold(kGamepadDig), Log{});
    EXPECT_EQ(message.keys.size(), 1u);

    // The press that closed the window does not dig when the game has the focus again.
    message.hide();
    Activate(game);
    EXPECT_EQ(Hold(kGamepadDig), Log{});
    EXPECT_EQ(Hold(0), Log{});
    EXPECT_EQ(Hold(kGamepadDig), Log{kKeySpace});
}

}  // namespace
}  // namespace grb::test
