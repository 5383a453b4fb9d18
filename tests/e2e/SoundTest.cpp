// The game heard through a sound server, as players run it: a private PulseAudio server with a
// null sink whose monitor is recorded while the built program plays in a real X display.
#include <gtest/gtest.h>

// Xlib's macros (None, Bool, Status) must come after the test framework's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "XScreen.h"

namespace grb::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kRecordRate = 22050;  // mono, 16-bit
// Silence is what the null sink gives with nothing playing: zeros, or nearly.
constexpr double kHeard = 300;

int RunQuietly(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str());
}

// Starts a program with extra environment; the caller ends it.
pid_t Start(const std::vector<std::string>& arguments,
            const std::map<std::string, std::string>& env, const fs::path& output = "/dev/null",
            const fs::path& errors = "/dev/null") {
    const pid_t child = fork();
    if (child == 0) {
        for (const auto& [name, value] : env) {
            setenv(name.c_str(), value.c_str(), 1);
        }
        if (std::freopen(output.c_str(), "w", stdout) == nullptr ||
            std::freopen(errors.c_str(), "w", stderr) == nullptr) {
            _exit(126);
        }
        std::vector<char*> argv;
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return child;
}

void Stop(pid_t& child) {
    if (child > 0) {
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
        child = -1;
    }
}

bool Ended(pid_t child, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        if (waitpid(child, nullptr, WNOHANG) == child) {
            return true;
        }
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

// Whether any pixel of the screen rectangle has the colour.
bool AnyPixel(Display* display, int x, int y, int width, int height, unsigned long rgb) {
    XImage* image =
        XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return false;
    }
    bool found = false;
    for (int row = 0; row < height && !found; ++row) {
        for (int column = 0; column < width && !found; ++column) {
            found = (XGetPixel(image, column, row) & 0xFFFFFF) == rgb;
        }
    }
    XDestroyImage(image);
    return found;
}

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        display_ = XOpenDisplay(nullptr);
        if (display_ == nullptr) {
            GTEST_SKIP() << "no X display (run under xvfb-run)";
        }
        folder_ = fs::temp_directory_path() / ("grb-sound-" + std::to_string(getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "game");
        for (const char* file : {"grubbleton", "grubbleton-media.so"}) {
            fs::copy_file(fs::path(GRB_BIN_DIR) / file, folder_ / "game" / file);
        }
        fs::copy(fs::path(GRB_BIN_DIR) / "Media", folder_ / "game" / "Media",
                 fs::copy_options::recursive);
    }
    void TearDown() override {
        Stop(game_);
        Stop(recorder_);
        Stop(silence_);
        Stop(server_);
        if (display_ != nullptr) {
            XCloseDisplay(display_);
        }
        fs::remove_all(folder_);
    }

    // A PulseAudio server of our own with one null sink, reached through a socket in our folder.
    void StartSoundServer() {
        const fs::path socket = folder_ / "native";
        server_ = Start(
            {"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
             "--system=no", "--log-target=stderr", "--load=module-null-sink sink_name=grb_sink",
             "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket.string()},
            {{"HOME", folder_.string()}, {"XDG_RUNTIME_DIR", folder_.string()}});
        serverAddress_ = "unix:" + socket.string();
        for (int i = 0; i < 200; ++i) {
            if (RunQuietly("pactl --server=" + serverAddress_ + " info") == 0) {
                return;
            }
            std::this_thread::sleep_for(50ms);
        }
        FAIL() << "the sound server did not start (is pulseaudio installed?)";
    }

    // Records the sink's monitor from now on, as 16-bit mono samples. A stream of silence
    // keeps the sink running meanwhile: an idle sink gives its monitor nothing, and the
    // recording would lose its time.
    void StartRecording() {
        silence_ =
            Start({"pacat", "--server=" + serverAddress_, "--playback", "--raw", "--format=s16le",
                   "--channels=1", "--rate=22050", "--latency-msec=20", "/dev/zero"},
                  {});
        recording_ = folder_ / "recording.raw";
        recorder_ = Start({"parec", "--server=" + serverAddress_, "--device=grb_sink.monitor",
                           "--raw", "--format=s16le", "--channels=1",
                           "--rate=" + std::to_string(kRecordRate), "--latency-msec=20"},
                          {}, recording_);
        for (int i = 0; i < 2000; ++i) {
            std::error_code error;
            if (fs::file_size(recording_, error) > 0) {
                recordingStart_ = Clock::now();
                return;
            }
            std::this_thread::sleep_for(5ms);
        }
        FAIL() << "nothing was recorded from the sound server";
    }

    // The game with its sounds going to `server`; with its intro unless `skipIntro`.
    // `home`, when given, is the game's home; what it prints on the terminal goes to `errors`.
    void StartGame(const std::string& server, bool skipIntro = false, const fs::path& home = {},
                   const fs::path& errors = "/dev/null") {
        const std::string program = (folder_ / "game" / "grubbleton").string();
        std::vector<std::string> command{program};
        if (skipIntro) {
            command.push_back("--skip-intro");
        }
        std::map<std::string, std::string> env{{"PULSE_SERVER", server}};
        if (!home.empty()) {
            env["HOME"] = home.string();
        }
        game_ = Start(command, env, "/dev/null", errors);
    }

    // Polls the screen until the condition holds; the moment it was first seen.
    Clock::time_point WaitFor(const std::function<bool()>& condition,
                              std::chrono::milliseconds limit, const std::string& what) {
        const auto end = Clock::now() + limit;
        while (Clock::now() < end) {
            if (condition()) {
                return Clock::now();
            }
            std::this_thread::sleep_for(10ms);
        }
        ADD_FAILURE() << what << " did not happen";
        return Clock::now();
    }
    bool Splash(int x, int y, int width, int height) {
        return AnyPixel(display_, x, y, width, height, 0xFFFFFF);
    }
    bool MainWindowShown() { return AnyPixel(display_, 20, 200, 1, 1, 0xFFFFFF); }
    // Every pixel of the screen's top left 640 by 480, to tell whether anything moved.
    std::vector<unsigned long> Screen() {
        std::vector<unsigned long> pixels;
        XImage* image =
            XGetImage(display_, DefaultRootWindow(display_), 0, 0, 640, 480, AllPlanes, ZPixmap);
        if (image == nullptr) {
            return pixels;
        }
        for (int row = 0; row < 480; ++row) {
            for (int column = 0; column < 640; ++column) {
                pixels.push_back(XGetPixel(image, column, row));
            }
        }
        XDestroyImage(image);
        return pixels;
    }
    void Key(const std::string& key) { RunQuietly("xdotool key --clearmodifiers " + key); }
    // Level 1 from the main window: started, then a turn and four steps right along the floor
    // to the first apple.
    void WalkToTheFirstApple() {
        FocusMainWindow();
        Key("ctrl+F9");
        WaitFor([&] { return MessageHasKeyboard(display_); }, 10s, "the ready message");
        Key("Return");
        WaitFor([&] { return !MessageHasKeyboard(display_); }, 10s, "the ready message closing");
        for (int i = 0; i < 5; ++i) {
            Key("Right");
            std::this_thread::sleep_for(300ms);
        }
    }
    void FocusMainWindow() {
        RunQuietly(
            "timeout 5 xdotool search --onlyvisible --name 'VelgaNorK Grubbleton' windowfocus "
            "--sync");
        RunQuietly("xdotool mousemove 300 300");
    }

    // Ends the recording and reads it whole, once: every measure below looks at this copy.
    // (Reading the growing file again for each measure made the analysis quadratic in the
    // recording's length, minutes long in a sanitized build.)
    void FinishRecording() {
        Stop(recorder_);
        std::ifstream in(recording_, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        samples_.resize(bytes.size() / 2);
        std::memcpy(samples_.data(), bytes.data(), samples_.size() * 2);
    }
    // The loudest 50 ms of the recording between two moments (seconds from its start).
    double LoudestBetween(double from, double to) const {
        const std::size_t window = kRecordRate / 20;
        const auto first = static_cast<std::size_t>(std::max(0.0, from) * kRecordRate);
        const auto last =
            std::min(samples_.size(), static_cast<std::size_t>(std::max(0.0, to) * kRecordRate));
        double loudest = 0;
        for (std::size_t at = first; at + window <= last; at += window / 2) {
            double sum = 0;
            for (std::size_t i = at; i < at + window; ++i) {
                sum += double(samples_[i]) * samples_[i];
            }
            loudest = std::max(loudest, std::sqrt(sum / double(window)));
        }
        return loudest;
    }
    // Where in the recording (seconds) sound begins that goes on for `seconds` without a
    // silent tenth of a second; negative when there is none.
    double FirstLastingSound(double seconds) const {
        const double length = RecordedSeconds();
        for (double at = 0; at + seconds <= length; at += 0.05) {
            bool lasting = true;
            for (double part = at; lasting && part < at + seconds; part += 0.1) {
                lasting = LoudestBetween(part, part + 0.1) > kHeard;
            }
            if (lasting) {
                return at;
            }
        }
        return -1;
    }
    // Where in the recording (seconds) the first sound after `from` begins; negative for none.
    double FirstSoundAfter(double from) const {
        const double length = RecordedSeconds();
        for (double at = from; at + 0.05 <= length; at += 0.025) {
            if (LoudestBetween(at, at + 0.05) > kHeard) {
                return at;
            }
        }
        return -1;
    }
    double RecordedSeconds() const { return double(samples_.size()) / kRecordRate; }
    double Seconds(Clock::time_point moment) const {
        return std::chrono::duration<double>(moment - recordingStart_).count();
    }

    Display* display_ = nullptr;
    fs::path folder_;
    fs::path recording_;
    std::vector<std::int16_t> samples_;
    std::string serverAddress_;
    Clock::time_point recordingStart_;
    pid_t server_ = -1;
    pid_t recorder_ = -1;
    pid_t silence_ = -1;
    pid_t game_ = -1;
};

TEST_F(SoundTest, TypingMusicAndAnAppleAreHeardAtTheirMoments) {
    StartSoundServer();
    ASSERT_FALSE(HasFatalFailure());
    StartRecording();
    ASSERT_FALSE(HasFatalFailure());
    std::this_thread::sleep_for(3s);  // the recorder's buffer filled: it hears from now on
    // A marker sound through the same server, to set the recording's time against the clock.
    RunQuietly("paplay --server=" + serverAddress_ + " " +
               (folder_ / "game" / "Media" / "Apple.wav").string());
    const double markerEnds = Seconds(Clock::now());
    std::this_thread::sleep_for(1s);
    StartGame(serverAddress_);

    // The splash window: the maker's name letter by letter, then "presents", then the music.
    const double firstLetter =
        Seconds(WaitFor([&] { return Splash(228, 160, 30, 40); }, 60s, "the first letter"));
    const double presents =
        Seconds(WaitFor([&] { return Splash(262, 200, 185, 37); }, 20s, "\"presents\""));
    const double mainWindow =
        Seconds(WaitFor([&] { return MainWindowShown(); }, 30s, "the main window"));
    std::this_thread::sleep_for(3s);  // the music in the main window, before any key
    const double quietPlay = Seconds(Clock::now());

    const double walk = Seconds(Clock::now());
    WalkToTheFirstApple();
    std::this_thread::sleep_for(1s);
    const double walked = Seconds(Clock::now());
    // The pause holds the music, and it goes on once the pause message is closed.
    Key("F5");
    const double pausing = Seconds(Clock::now());
    std::this_thread::sleep_for(2s);
    Key("Return");
    const double resuming = Seconds(Clock::now());
    std::this_thread::sleep_for(2s);
    const double resumed = Seconds(Clock::now());
    std::this_thread::sleep_for(3s);  // for the recorder to catch up
    FinishRecording();

    // The recording runs behind the clock by the server's buffering: the marker (0.15 s, the
    // first sound recorded) tells by how much.
    const double marker = FirstSoundAfter(0);
    ASSERT_GE(marker, 0) << "the marker sound was not recorded";
    const double offset = marker + 0.15 - markerEnds;
    // The music: the first sound that goes on for seconds, 1.5 s after "presents".
    const double musicBegins = FirstLastingSound(2.0);
    ASSERT_GE(musicBegins, 0) << "no lasting sound: the music was not heard";
    EXPECT_NEAR(musicBegins - offset, presents + 1.5, 0.6)
        << "the music did not begin 1.5 s after \"presents\"";

    const double typing = LoudestBetween(firstLetter + offset - 0.1, presents + offset + 0.1);
    ASSERT_GT(firstLetter + offset, marker + 0.5) << "the game began before the marker ended";
    const double gap = LoudestBetween(presents + offset + 0.4, musicBegins - 0.2);
    const double musicInPlay = LoudestBetween(mainWindow + offset + 0.5, quietPlay + offset);
    const double apple = LoudestBetween(walk + offset, walked + offset);
    std::printf("loudest 50 ms: typing %.0f, gap %.0f, music %.0f, apple %.0f; offset %.2f s\n",
                typing, gap, musicInPlay, apple, offset);
    EXPECT_GT(typing, kHeard) << "the typing sound of the letters";
    EXPECT_LT(gap, kHeard) << "sound between \"presents\" and the music";
    // Over the music only the apple's sound, far louder, makes this much.
    EXPECT_GT(apple, 1.8 * musicInPlay) << "the apple's sound";
    // The music goes on in the main window, the splash window hidden: every 100 ms of it.
    for (double at = mainWindow + offset + 0.5; at + 0.1 < quietPlay + offset; at += 0.1) {
        EXPECT_GT(LoudestBetween(at, at + 0.1), kHeard)
            << "no music " << at - mainWindow - offset << " s into the main window";
    }
    EXPECT_LT(LoudestBetween(pausing + offset + 0.3, resuming + offset), kHeard)
        << "the music went on during the pause";
    for (double at = resuming + offset + 0.4; at + 0.1 < resumed + offset; at += 0.1) {
        EXPECT_GT(LoudestBetween(at, at + 0.1), kHeard)
            << "no music " << at - resuming - offset << " s after the pause";
    }
    FocusMainWindow();
    Key("ctrl+q");
    EXPECT_TRUE(Ended(game_, 30s)) << "the game did not end after Ctrl+Q";
    game_ = -1;
}

// The sound server ends while the music plays (a crash, the user's session restarting it): the
// player is told once, and the game goes on silently, walks, eats an apple and ends as usual.
// From a home where the sound server's cookie can be neither read nor written, the terminal
// shows nothing of it.
TEST_F(SoundTest, WhenTheSoundServerGoesAwayMidMusicTheGamePlaysOn) {
    StartSoundServer();
    ASSERT_FALSE(HasFatalFailure());
    const fs::path home = folder_ / "дом без настроек";
    fs::create_directories(home);
    std::ofstream(home / ".config") << "not a folder";
    std::ofstream(home / ".pulse-cookie") << "";
    StartGame(serverAddress_, true, home, folder_ / "terminal.txt");
    WaitFor([&] { return MainWindowShown(); }, 90s, "the main window");
    std::this_thread::sleep_for(2s);  // the music plays in the main window
    ASSERT_EQ(
        RunQuietly("pactl --server=" + serverAddress_ + " list short sink-inputs | grep -q ."), 0)
        << "the game plays nothing through the server";
    kill(server_, SIGKILL);
    waitpid(server_, nullptr, 0);
    server_ = -1;

    // The game's message window, centred on the screen, reaches past the main window's right
    // edge onto the black root window.
    const auto messageShown = [&] { return AnyPixel(display_, 645, 350, 1, 1, 0xFFFFFF); };
    WaitFor(messageShown, 10s, "the message that the music stopped");
    Key("Return");
    WaitFor([&] { return !messageShown(); }, 10s, "the message closing");
    WalkToTheFirstApple();
    const std::vector<unsigned long> walked = Screen();
    Key("Left");  // the player's sound plays with each step
    std::this_thread::sleep_for(1s);
    ASSERT_EQ(waitpid(game_, nullptr, WNOHANG), 0) << "the game ended with the sound server";
    EXPECT_NE(Screen(), walked) << "the player did not move: the game stands still";
    FocusMainWindow();
    Key("ctrl+q");
    EXPECT_TRUE(Ended(game_, 30s)) << "the game did not end after Ctrl+Q";
    game_ = -1;
    std::ifstream terminal(folder_ / "terminal.txt");
    const std::string printed{std::istreambuf_iterator<char>(terminal), {}};
    EXPECT_EQ(printed.find("cookie"), std::string::npos) << printed;
}

TEST_F(SoundTest, WithoutASoundServerTheGameIsSilentAndPlaysOn) {
    StartGame("unix:" + (folder_ / "nobody-here").string());
    WaitFor([&] { return Splash(262, 200, 185, 37); }, 60s, "\"presents\"");
    WaitFor([&] { return MainWindowShown(); }, 30s, "the main window");
    std::this_thread::sleep_for(500ms);
    WalkToTheFirstApple();
    std::this_thread::sleep_for(1s);
    ASSERT_EQ(waitpid(game_, nullptr, WNOHANG), 0) << "the game ended on its own";
    FocusMainWindow();
    Key("ctrl+q");
    EXPECT_TRUE(Ended(game_, 30s)) << "the game did not end after Ctrl+Q";
    game_ = -1;
}

}  // namespace
}  // namespace grb::test
