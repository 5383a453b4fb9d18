// The SDL layer with the tests' virtual controller, steered through its FIFO as a test script
// would: each command written by a writer of its own, as `echo … > fifo` does. The controller
// goes through SDL's own path, hot-plug events included; no display is needed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "Gamepad.h"

namespace grb::test {
namespace {

namespace fs = std::filesystem;

class VirtualGamepadTest : public ::testing::Test {
protected:
    void SetUp() override {
#if !GRB_GAMEPAD_SDL
        GTEST_SKIP() << "built without SDL: no controller ever connects";
#endif
        folder_ = fs::temp_directory_path() / ("grb-gamepad-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        fifo_ = folder_ / "commands";
        ASSERT_EQ(::mkfifo(fifo_.c_str(), 0600), 0);
        ::setenv("GRB_VIRTUAL_GAMEPAD", fifo_.c_str(), 1);
        gamepad_ = OpenGamepad();
        ::unsetenv("GRB_VIRTUAL_GAMEPAD");
        gamepad_->Poll();
        if (gamepad_->IsConnected()) {
            GTEST_SKIP() << "a controller is plugged in: " << gamepad_->Name();
        }
    }

    void TearDown() override {
        gamepad_.reset();
        std::error_code error;
        fs::remove_all(folder_, error);
    }

    // Writes to the FIFO as a writer of its own; the game holds it open for reading.
    void Send(std::string_view text) {
        const int file = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK);
        ASSERT_GE(file, 0) << "the gamepad does not read " << fifo_;
        ASSERT_EQ(::write(file, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        ::close(file);
    }

    // Polls as the game's timer does until `done` holds, for two seconds at most; counts the
    // polls that report a change of controller.
    bool PollUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < end) {
            if (gamepad_->Poll()) {
                ++changes_;
            }
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    bool Holds(GamepadInputs inputs) {
        return PollUntil([&] { return gamepad_->Held() == inputs; });
    }

    fs::path folder_;
    fs::path fifo_;
    std::unique_ptr<Gamepad> gamepad_;
    int changes_ = 0;
};

TEST_F(VirtualGamepadTest, PluggedInAndOutWhilePlaying) {
    EXPECT_EQ(gamepad_->Type(), GamepadType::None);
    EXPECT_EQ(gamepad_->Held(), 0u);

    Send("attach\n");
    ASSERT_TRUE(PollUntil([&] { return gamepad_->IsConnected(); }));
    EXPECT_EQ(gamepad_->Name(), "Grubbleton Virtual Controller");
    EXPECT_EQ(gamepad_->Type(), GamepadType::Generic);
    EXPECT_EQ(changes_, 1);

    Send("press dpad_left\n");
    EXPECT_TRUE(Holds(kGamepadLeft));
    Send("release dpad_left\n");
    EXPECT_TRUE(Holds(0));

    Send("detach\n");
    ASSERT_TRUE(PollUntil([&] { return !gamepad_->IsConnected(); }));
    EXPECT_EQ(gamepad_->Held(), 0u);
    EXPECT_EQ(gamepad_->Name(), "");
    EXPECT_EQ(changes_, 2);

    Send("attach\n");
    ASSERT_TRUE(PollUntil([&] { return gamepad_->IsConnected(); }));
    EXPECT_EQ(gamepad_->Name(), "Grubbleton Virtual Controller");
    EXPECT_EQ(changes_, 3);
    // The new controller starts with nothing held.
    EXPECT_EQ(gamepad_->Held(), 0u);
}

TEST_F(VirtualGamepadTest, ButtonsAndStickAsTheGamesInputs) {
    Send("attach\n");
    ASSERT_TRUE(PollUntil([&] { return gamepad_->IsConnected(); }));

    Send("axis leftx -30000\n");
    EXPECT_TRUE(Holds(kGamepadLeft));
    // Within the dead zone: nothing.
    Send("axis leftx -12000\naxis lefty 9000\n");
    EXPECT_TRUE(Holds(0));
    Send("axis lefty 32767\npress dpad_right\n");
    EXPECT_TRUE(Holds(kGamepadDown | kGamepadRight));
    Send("axis lefty 0\nrelease dpad_right\npress a\npress start\npress back\n");
    EXPECT_TRUE(Holds(kGamepadDig | kGamepadStart | kGamepadBack));
    // B (the east button) is none of the game's.
    Send("release a\nrelease start\nrelease back\npress b\n");
    EXPECT_TRUE(Holds(0));
}

TEST_F(VirtualGamepadTest, CommandsSplitAcrossWritesAndFaultyOnesLeaveItUnharmed) {
    Send("attach\npress dpad_");
    ASSERT_TRUE(PollUntil([&] { return gamepad_->IsConnected(); }));
    EXPECT_EQ(gamepad_->Held(), 0u);
    Send("up\npress trigger\naxis leftx lots\nhop\n");
    EXPECT_TRUE(Holds(kGamepadUp));
    // Attaching twice keeps the one controller.
    Send("attach\n");
    EXPECT_FALSE(gamepad_->Poll());
    EXPECT_EQ(gamepad_->Held(), kGamepadUp);
}

}  // namespace
}  // namespace grb::test
