// What the built program prints on the terminal in a real X display: the game's real media
// errors, not the media libraries' routine (hardware decoders tried, no sound server).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace grb::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// What the libraries print as the clip opens, and what the game's own sound does without a
// server: the hardware decoders Qt Multimedia's FFmpeg backend tries, FFmpeg's account of them,
// the sound server's absence.
const std::vector<std::string> kChatter = {
    "Checking HW",      "hw context", "No HW accelerators", "listing codecs", "AVHWDeviceContext",
    "setup for format", "hwaccel",    "PulseAudioService",
};

// The intro opens the clip half a second after the splash window shows, then plays it.
constexpr auto kFirstSeconds = 7s;

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> ChatterIn(const std::string& output) {
    std::vector<std::string> found;
    for (const std::string& words : kChatter) {
        if (output.find(words) != std::string::npos) {
            found.push_back(words);
        }
    }
    return found;
}

// Flips bytes through the last two thirds of the file: its frames stay frames, damaged.
void Damage(const fs::path& file) {
    std::string bytes = Read(file);
    for (std::size_t i = bytes.size() / 3; i < bytes.size(); i += 997) {
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

struct Case {
    const char* name;
    bool damagedClip;
    const char* loggingRules;  // QT_LOGGING_RULES, or null
    const char* expected;      // a line the terminal must show, or null
    bool chatterExpected;
    const char* zoom = nullptr;  // --zoom's value, or null
};

void PrintTo(const Case& test, std::ostream* out) {
    *out << test.name;
}

class TerminalTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "no X display (run under xvfb-run)";
        }
        folder_ = fs::temp_directory_path() / ("grb-terminal-" + std::to_string(getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "game");
        fs::create_directories(folder_ / "runtime");
        fs::permissions(folder_ / "runtime", fs::perms::owner_all);
        for (const char* file : {"grubbleton", "grubbleton-media.so"}) {
            fs::copy_file(fs::path(GRB_BIN_DIR) / file, folder_ / "game" / file);
        }
        fs::copy(fs::path(GRB_BIN_DIR) / "Media", folder_ / "game" / "Media",
                 fs::copy_options::recursive);
    }
    void TearDown() override {
        if (game_ > 0) {
            kill(game_, SIGTERM);
            waitpid(game_, nullptr, 0);
        }
        fs::remove_all(folder_);
    }

    // Starts the copied game with its standard output and error in one file. No sound server
    // answers it, as on a machine without one.
    void StartGame(const char* loggingRules, const char* zoom) {
        output_ = folder_ / "terminal.txt";
        const std::string program = (folder_ / "game" / "grubbleton").string();
        const std::string runtime = (folder_ / "runtime").string();
        game_ = fork();
        if (game_ == 0) {
            setenv("PULSE_SERVER", ("unix:" + (folder_ / "no-server").string()).c_str(), 1);
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            if (loggingRules != nullptr) {
                setenv("QT_LOGGING_RULES", loggingRules, 1);
            } else {
                unsetenv("QT_LOGGING_RULES");
            }
            if (std::freopen(output_.c_str(), "w", stdout) == nullptr ||
                dup2(fileno(stdout), fileno(stderr)) < 0) {
                _exit(126);
            }
            if (zoom != nullptr) {
                execl(program.c_str(), program.c_str(), "--zoom", zoom,
                      static_cast<char*>(nullptr));
            } else {
                execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            }
            _exit(127);
        }
        ASSERT_GT(game_, 0);
    }

    // What the terminal showed in the game's first seconds; sooner once `enough` says so.
    template <typename Enough>
    std::string TerminalAfterStart(Enough enough) {
        const auto end = Clock::now() + kFirstSeconds;
        std::string output;
        while (Clock::now() < end) {
            std::this_thread::sleep_for(200ms);
            output = Read(output_);
            if (enough(output)) {
                break;
            }
            int status = 0;
            if (waitpid(game_, &status, WNOHANG) == game_) {
                game_ = -1;
                ADD_FAILURE() << "the game ended at once (status " << status << "):\n" << output;
                break;
            }
        }
        return output;
    }

    fs::path folder_;
    fs::path output_;
    pid_t game_ = -1;
};

TEST_P(TerminalTest, ShowsTheGamesErrorsNotTheLibrariesRoutine) {
    const Case& test = GetParam();
    if (test.damagedClip) {
        Damage(folder_ / "game" / "Media" / "GrubbletonLogo.avi");
    }
    StartGame(test.loggingRules, test.zoom);
    const std::string output = TerminalAfterStart([&](const std::string& text) {
        const bool seen = test.expected == nullptr || text.find(test.expected) != std::string::npos;
        // Chatter wanted: all of the clip's and the sound server's, the last of it included.
        const bool chatterDone = !test.chatterExpected || ChatterIn(text).size() == kChatter.size();
        return seen && chatterDone && (test.expected != nullptr || test.chatterExpected);
    });
    if (test.expected != nullptr) {
        EXPECT_NE(output.find(test.expected), std::string::npos)
            << "missing \"" << test.expected << "\" in:\n"
            << output;
    }
    const std::vector<std::string> chatter = ChatterIn(output);
    if (test.chatterExpected) {
        EXPECT_EQ(chatter.size(), kChatter.size()) << "the rules did not bring it all back:\n"
                                                   << output;
    } else {
        EXPECT_TRUE(chatter.empty()) << "the libraries' routine on the terminal:\n" << output;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Start, TerminalTest,
    ::testing::Values(
        // The game as shipped: a quiet terminal, though the clip plays and no sound server answers.
        Case{"Intact", false, nullptr, nullptr, false},
        // A damaged clip: FFmpeg's errors on the game's own file still reach the terminal.
        Case{"DamagedClip", true, nullptr, "grb.media.ffmpeg: [mjpeg @", false},
        // The user's own rules win: the routine comes back, each line under its category.
        Case{"UsersRules", false, "grb.media.*=true;default.debug=true",
             "grb.media.ffmpeg.hwaccel: [AVHWDeviceContext @", true},
        // A zoom whose window the screen cannot hold opens at the largest that fits, and says so.
        Case{"ZoomTooLarge", false, nullptr,
             "Окно в масштабе 4× не помещается на экране 1024 × 768: оно открыто в масштабе 1×.",
             false, "4"}),
    [](const ::testing::TestParamInfo<Case>& each) { return std::string(each.param.name); });

}  // namespace
}  // namespace grb::test
