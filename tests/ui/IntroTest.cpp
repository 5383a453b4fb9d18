// The intro's order of events, its random pauses and its error path, on a recording stage.
#include <gtest/gtest.h>

#include <algorithm>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "GameFolders.h"
#include "Intro.h"
#include "MediaFailure.h"
#include "Services.h"

namespace grb::test {
namespace {

// Records every step, of the stage and of the program's services alike, as a line of text;
// media steps can be made to fail.
class RecordingStage : public IntroStage, public Services {
public:
    // Tests set fullScreen before RunIntro; the full-screen cases expect "splash top" as the first
    // logged step, and the windowed run in the first test logs no placement at all.
    bool IsFullScreen() override { return fullScreen; }
    // Logs the window and the side it goes to, e.g. "splash top", so a test compares placements as
    // plain strings.
    void PlaceOnTop(GameWindow window, bool topmost) override {
        log.push_back(std::string(window == GameWindow::Splash ? "splash" : "main") +
                      (topmost ? " top" : " bottom"));
    }
    void PlaySound(std::string_view fileName) override {
        log.push_back("sound " + std::string(fileName));
    }
    // Clock, Randomize and InputText give fixed answers, so only the queued randoms vary the
    // pauses between letters.
    float Clock() override { return 0.0f; }
    void Randomize(float) override {}
    std::string InputText(const std::string&) override { return {}; }
    void ShowLetter(int index) override { log.push_back("letter " + std::to_string(index)); }
    void ShowPresents() override { log.push_back("presents"); }
    // Hands out the queued values front first and 0.0 once they run out, so a test that queues
    // none gets the same pause after every letter, logged as "wait 0.1".
    float Random() override {
        const float r = randoms.empty() ? 0.0f : randoms.front();
        if (!randoms.empty()) {
            randoms.pop_front();
        }
        return r;
    }
    // Logs to one decimal so that pauses compare as exact strings. The skip line is sticky: once
    // set, skip stays set. skipAtWait counts down only while above zero, so 0 never skips, and 3
    // sets skip during the third wait, after that wait is logged.
    void Wait(float seconds) override {
        char text[32];
        std::snprintf(text, sizeof text, "wait %.1f", seconds);
        log.push_back(text);
        // A key or a click during this wait.
        skip = skip || (skipAtWait > 0 && --skipAtWait == 0);
    }
    // Logs the file name without its folder, so expectations do not depend on the temporary path;
    // the step is logged before any throw, so a failing run still shows which step was tried.
    void StartMusic(const std::filesystem::path& file) override {
        log.push_back("music " + file.filename().string());
        if (failMusic) {
            // The failure tests expect this code to be shown as №53, with this text after "\r\n"
            // and a final period added.
            throw MediaFailure(kErrorFileNotFound, "Файл не найден: BackGround.mid");
        }
    }
    void OpenClip(const std::filesystem::path& file) override {
        log.push_back("open clip " + file.filename().string());
        if (failClip) {
            // The failure test expects this code to be shown as №321.
            throw MediaFailure(kErrorBadFileFormat, "Неверный формат файла: GrubbletonLogo.avi");
        }
    }
    void ShowLogoFrame() override { log.push_back("logo frame"); }
    void PlayClip() override { log.push_back("play clip"); }
    void ShowMessage(const std::string& text) override { log.push_back("message " + text); }
    // With failMain set the hand-over throws; the leftover test uses this to check that the intro
    // still ends with "hide splash".
    void ShowMainWindow() override {
        log.push_back("main window");
        if (failMain) {
            throw std::runtime_error("no main window");
        }
    }
    void HideSplash() override { log.push_back("hide splash"); }
    // The intro's only view of a key press; it reads skip, which is set either up front or by
    // Wait.
    bool SkipRequested() override { return skip; }

    bool fullScreen = false;
    bool skip = false;
    int skipAtWait = 0;  // the wait (counted from 1) during which a key asks to skip
    bool failMusic = false;
    bool failClip = false;
    bool failMain = false;
    // Consumed by Random, one value per call.
    std::deque<float> randoms;
    // Every step in order; it keeps filling across several RunIntro calls on the same stage.
    std::vector<std::string> log;
};

class IntroTest : public ::testing::Test {
protected:
    // Each test gets its own folder, named by gtest's random seed and the test's name; the
    // destructor removes it along with anything the intro left there.
    IntroTest()
        : media(std::filesystem::temp_directory_path() /
                ("grb-intro-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::create_directories(media);
    }
    ~IntroTest() override { std::filesystem::remove_all(media); }

    std::filesystem::path media;
    // Declared after media, so its default initializer reads the path already set by the
    // constructor's initializer list, but runs before the constructor body creates the folder.
    std::unique_ptr<GameFolders> folders = GameFolders::InOneFolder(media);
    // Passed to RunIntro twice, once as the stage and once as the services.
    RecordingStage stage;
};

TEST_F(IntroTest, TypesTheNameThenMusicThenClipThenHandsOver) {
    // The expected pauses below show how values map to pauses: 0.0, 0.1 and 0.2 give 0.1; 0.34,
    // 0.4 and 0.5 give 0.2; 0.67, 0.9 and 0.99 give 0.3.
    stage.randoms = {0.0f, 0.34f, 0.67f, 0.99f, 0.1f, 0.5f, 0.9f, 0.2f, 0.4f};
    RunIntro(stage, stage, *folders);
    std::vector<std::string> expected;
    const char* waits[] = {"wait 0.1", "wait 0.2", "wait 0.3", "wait 0.3", "wait 0.1",
                           "wait 0.2", "wait 0.3", "wait 0.1", "wait 0.2"};
    // Nine letters, numbered 0 to 8, each with a sound, the letter and its pause.
    for (int i = 0; i < 9; ++i) {
        expected.push_back("sound LetterType.wav");
        expected.push_back("letter " + std::to_string(i));
        expected.push_back(waits[i]);
    }
    // After the name come the caption, the music, the logo clip and then the hand-over; there are
    // no placement steps because fullScreen is false.
    for (const char* step : {"presents", "wait 1.5", "music BackGround.mid", "wait 0.5",
                             "open clip GrubbletonLogo.avi", "logo frame", "play clip", "wait 4.0",
                             "main window", "hide splash"}) {
        expected.push_back(step);
    }
    // The whole log is compared, so any extra or reordered step fails.
    EXPECT_EQ(stage.log, expected);
}

TEST_F(IntroTest, FullScreenLiftsTheSplashFirst) {
    stage.fullScreen = true;
    RunIntro(stage, stage, *folders);
    EXPECT_EQ(stage.log.front(), "splash top");
}

// Skipped, the intro keeps only the music and the hand-over, on top in full screen as always.
TEST_F(IntroTest, ASkippedIntroStartsTheMusicAndHandsOver) {
    // Skip is set before the intro starts, so even the first letter is left out.
    stage.skip = true;
    stage.fullScreen = true;
    RunIntro(stage, stage, *folders);
    EXPECT_EQ(stage.log, (std::vector<std::string>{"splash top", "music BackGround.mid",
                                                   "main window", "hide splash"}));
    // A fresh, windowed stage, so its four steps are the music, the message, the hand-over and the
    // hiding; rfind at position 0 tests that the message starts with the prefix.
    RecordingStage silent;
    silent.skip = true;
    silent.failMusic = true;
    RunIntro(silent, silent, *folders);
    // Asserted rather than expected, so the indexing below stays in range.
    ASSERT_EQ(silent.log.size(), 4u);
    EXPECT_EQ(silent.log[1].rfind("message Возникла ошибка №53", 0), 0u) << silent.log[1];
    EXPECT_EQ(silent.log.back(), "hide splash");
}

// A key or a click ends the intro after the step it came in; the music starts, and only once.
TEST_F(IntroTest, AKeyDuringTheIntroEndsIt) {
    // Waits are counted across the run. With no randoms queued, waits 1 to 9 follow the letters,
    // 10 is the 1.5 s pause after the caption, 11 is the 0.5 s pause after the music starts, and
    // 12 is the 4.0 s pause after the clip plays.
    const struct {
        int wait;
        std::vector<std::string> tail;  // the log from the wait on
    } cases[] = {
        {3, {"wait 0.1", "music BackGround.mid", "main window", "hide splash"}},
        {10, {"wait 1.5", "music BackGround.mid", "main window", "hide splash"}},
        {11, {"wait 0.5", "main window", "hide splash"}},
        {12, {"wait 4.0", "main window", "hide splash"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wait);
        // A fresh stage per case, so skip and the log start empty.
        RecordingStage keyed;
        keyed.skipAtWait = c.wait;
        RunIntro(keyed, keyed, *folders);
        // Asserted so that the slice below never starts before the log's beginning.
        ASSERT_GE(keyed.log.size(), c.tail.size());
        EXPECT_EQ(
            std::vector<std::string>(keyed.log.end() - static_cast<std::ptrdiff_t>(c.tail.size()),
                                     keyed.log.end()),
            c.tail);
        // Cases 11 and 12 skip after the music has begun, and it must not be started a second
        // time.
        EXPECT_EQ(std::count(keyed.log.begin(), keyed.log.end(), "music BackGround.mid"), 1);
    }
}

// The music case expects the message right after the music step, so the clip is never tried once
// the music fails.
TEST_F(IntroTest, AFailureIsReportedAndTheMainWindowStillComes) {
    const struct {
        const char* name;
        bool music, clip;
        const char* lastStepBeforeMessage;
        const char* message;
    } cases[] = {
        {"missing music", true, false, "music BackGround.mid",
         "message Возникла ошибка №53 при загрузке игры. :-(\r\nФайл не найден: BackGround.mid."},
        {"undecodable clip", false, true, "open clip GrubbletonLogo.avi",
         "message Возникла ошибка №321 при загрузке игры. :-(\r\nНеверный формат файла: "
         "GrubbletonLogo.avi."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingStage failing;
        failing.failMusic = c.music;
        failing.failClip = c.clip;
        RunIntro(failing, failing, *folders);
        const std::vector<std::string>& log = failing.log;
        ASSERT_GE(log.size(), 4u);
        // The last four steps are the one that failed, its message, then the usual hand-over.
        EXPECT_EQ(log[log.size() - 4], c.lastStepBeforeMessage);
        EXPECT_EQ(log[log.size() - 3], c.message);
        EXPECT_EQ(log[log.size() - 2], "main window");
        EXPECT_EQ(log[log.size() - 1], "hide splash");
    }
}

TEST_F(IntroTest, DeletesALeftoverWorkingCopyWhateverHappens) {
    // A file named like a working copy from an earlier run; the intro must remove it even though
    // the hand-over throws here.
    std::ofstream(media / "_ItLevel.grb") << "left by an earlier run";
    stage.failMain = true;  // failures of the hand-over are ignored
    RunIntro(stage, stage, *folders);
    EXPECT_FALSE(std::filesystem::exists(media / "_ItLevel.grb"));
    EXPECT_EQ(stage.log.back(), "hide splash");
    // The file is gone by now; the log keeps both runs' steps, so only the last one is checked.
    RunIntro(stage, stage, *folders);  // and a run without one behaves the same
    EXPECT_EQ(stage.log.back(), "hide splash");
}

}  // namespace
}  // namespace grb::test
