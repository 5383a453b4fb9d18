// The monkey's checks: the player's files as the game reads them, and when memory counts as
// growing.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "MonkeyChecks.h"
#include "SavedProgress.h"

namespace grb::monkey {
namespace {

namespace fs = std::filesystem;

// These are exactly the bytes ReadSavedLevel demands, so the cases below cut or extend them to
// make files that are almost right.
std::string SavedLine(int level) {
    return '"' + ScrambleLevel(level) + "\"\r\n";
}

TEST(MonkeyChecks, SavedCfgReadsBackOnlyAsTheGameWritesIt) {
    const std::string seven = SavedLine(7);
    struct Case {
        const char* name;
        std::optional<std::string> bytes;
        std::optional<int> level;
    };
    const Case cases[] = {
        {"level 1", SavedLine(1), 1},
        {"level 7", seven, 7},
        {"the highest level", SavedLine(32767), 32767},
        {"missing", std::nullopt, std::nullopt},
        {"empty", std::string(), std::nullopt},
        {"half written", seven.substr(0, seven.size() / 2), std::nullopt},
        {"without its line end", seven.substr(0, seven.size() - 2), std::nullopt},
        {"with more after it", seven + "x", std::nullopt},
        {"not a number", std::string("\"abc\"\r\n"), std::nullopt},
        {"level 0", SavedLine(0), std::nullopt},
    };
    // A fresh `why` for each case lets the second check prove both sides: every refusal explains
    // itself, and a level leaves `why` empty.
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(ReadSavedLevel(c.bytes, why), c.level) << c.name;
        EXPECT_EQ(why.empty(), c.level.has_value()) << c.name << ": " << why;
    }
}

TEST(MonkeyChecks, ConfigIniReadsBackOnlyAsOneOrZero) {
    struct Case {
        const char* name;
        std::optional<std::string> bytes;
        std::optional<bool> fullScreen;
    };
    const Case cases[] = {
        {"windowed", std::string("0\r\n"), false},
        {"full screen", std::string("1\r\n"), true},
        {"missing", std::nullopt, std::nullopt},
        {"empty", std::string(), std::nullopt},
        {"neither", std::string("2\r\n"), std::nullopt},
        {"blanks around", std::string(" 1 \r\n"), std::nullopt},
        {"no line end", std::string("1"), std::nullopt},
        {"two lines", std::string("1\r\n0\r\n"), std::nullopt},
    };
    // Only the result is compared here; the wording of `why` is not.
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(ReadFullScreenSetting(c.bytes, why), c.fullScreen) << c.name;
    }
}

class PlayerFilesWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is named by the process id so that test processes running at the same time do
        // not share it; remove_all clears whatever an earlier run with the same id left behind.
        folder_ = fs::temp_directory_path() / ("grb-monkey-" + std::to_string(getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    void Write(const char* name, const std::string& bytes) {
        // Binary mode writes CR LF unchanged, which the exact-bytes checks need.
        std::ofstream(folder_ / name, std::ios::binary) << bytes;
    }
    fs::path folder_;
};

// Look 1: no Config.ini gives one problem, and Saved.cfg is not yet required. Look 2: valid. Look
// 3: Saved.cfg is seen first (no change counted), and the setting goes 0 to 1. Look 4: level 3 to
// 4 counts one change. Look 5: the save is gone and is the only problem.
TEST_F(PlayerFilesWatchTest, ASaveOnceWrittenMustStayAndTheSettingMustAlwaysBeThere) {
    PlayerFilesWatch watch(folder_);
    EXPECT_EQ(watch.Check().size(), 1U) << "Config.ini is missing";

    Write("Config.ini", "0\r\n");
    EXPECT_TRUE(watch.Check().empty()) << "no save yet is no fault";
    Write("Saved.cfg", SavedLine(3));
    Write("Config.ini", "1\r\n");
    EXPECT_TRUE(watch.Check().empty());
    EXPECT_EQ(watch.savedLevel(), 3);
    EXPECT_EQ(watch.fullScreen(), true);
    Write("Saved.cfg", SavedLine(4));
    EXPECT_TRUE(watch.Check().empty());
    EXPECT_EQ(watch.savedLevel(), 4);
    EXPECT_EQ(watch.savedChanges(), 1);
    EXPECT_EQ(watch.settingChanges(), 1);

    fs::remove(folder_ / "Saved.cfg");
    const std::vector<std::string> problems = watch.Check();
    ASSERT_EQ(problems.size(), 1U);
    EXPECT_NE(problems[0].find("Saved.cfg"), std::string::npos) << problems[0];
    // Five calls to Check, including the one whose problems were stored.
    EXPECT_EQ(watch.looks(), 5);
}

// Readings once a second for `seconds`, in KiB, from a function of the time.
template <typename F>
std::vector<MemorySample> Series(int seconds, F kib) {
    // Times run from 0 to `seconds` inclusive, so there are seconds + 1 readings and the last one
    // sits at `seconds`.
    std::vector<MemorySample> samples;
    for (int t = 0; t <= seconds; ++t) {
        samples.push_back({static_cast<double>(t), kib(t)});
    }
    return samples;
}

// The windows are [60, 120) and [120, 180] with a 16 MiB margin. The warm-up fill stops at t = 60,
// so both maxima match; the spike of 12 MiB and the t % 7 swing of at most 6 MiB stay under the
// margin; the 512 KiB/s leak gives 92160 against 60928 KiB above base, a gap of 31232; the lasting
// jump is 20 MiB.
TEST(MonkeyChecks, MemoryGrowsOnlyWhenTheLastWindowRisesAboveTheFirstByTheMargin) {
    const MemoryRule rule = MemoryRuleFor(180);
    EXPECT_EQ(rule.warmUpSeconds, 60);
    EXPECT_EQ(rule.windowSeconds, 60);
    constexpr long kBase = 200 * 1024;
    struct Case {
        const char* name;
        std::vector<MemorySample> samples;
        bool grows;
    };
    const Case cases[] = {
        {"flat", Series(180, [](int) { return kBase; }), false},
        {"filling up in the warm-up, flat after",
         Series(180, [](int t) { return kBase + std::min(t, 60) * 1024L; }), false},
        {"one spike in the last minute",
         Series(180, [](int t) { return kBase + (t == 150 ? 12 * 1024L : 0); }), false},
        {"up and down by a few MiB", Series(180, [](int t) { return kBase + (t % 7) * 1024L; }),
         false},
        {"a steady leak of 30 MiB a minute", Series(180, [](int t) { return kBase + t * 512L; }),
         true},
        {"a jump after two minutes that stays",
         Series(180, [](int t) { return kBase + (t > 130 ? 20 * 1024L : 0); }), true},
    };
    for (const Case& c : cases) {
        const MemoryVerdict verdict = JudgeMemory(c.samples, rule);
        EXPECT_TRUE(verdict.judged) << c.name;
        EXPECT_EQ(verdict.grows, c.grows) << c.name;
        EXPECT_EQ(verdict.firstKib, c.samples.front().kib) << c.name;
        EXPECT_EQ(verdict.lastKib, c.samples.back().kib) << c.name;
    }
    // Too short to have two windows: no verdict, and no growth claimed.
    const MemoryVerdict shortRun =
        JudgeMemory(Series(100, [](int t) { return kBase + t * 1024L; }), MemoryRule{});
    // Run ending at 100: finalStart is 40, and 40 + 5 < 120.
    EXPECT_FALSE(shortRun.judged);
    EXPECT_FALSE(shortRun.grows);
    // A thirty-minute run: the minute after the first against the last minute.
    const MemoryVerdict longRun =
        JudgeMemory(Series(1800, [](int t) { return kBase + (t >= 1740 ? 17 * 1024L : 0); }),
                    MemoryRuleFor(1800));
    // Reference [60, 120) is flat, the final window [1740, 1800] is 17 MiB higher, and 17 MiB is
    // just over the 16 MiB margin.
    EXPECT_TRUE(longRun.judged);
    EXPECT_TRUE(longRun.grows);
}

// Under AddressSanitizer the resident memory rises by up to the quarantine's size as it fills
// with large blocks instead of small ones: that step is allowed, a leak still is not.
TEST(MonkeyChecks, TheSanitizersQuarantineIsAllowedOnTopOfTheMargin) {
    constexpr long kBase = 200 * 1024;
    // The margin is 32 MiB, so a 20 MiB step passes and a 40 MiB step does not. At 683 KiB/s the
    // maxima are 81277 and 122940 KiB above base, a gap of 41663 KiB, which is over 32768.
    const MemoryRule rule = MemoryRuleFor(180, 16 * 1024);
    EXPECT_EQ(rule.marginKib, 32 * 1024);
    struct Case {
        const char* name;
        std::vector<MemorySample> samples;
        bool grows;
    };
    const Case cases[] = {
        {"the quarantine's step after two minutes",
         Series(180, [](int t) { return kBase + (t > 130 ? 20 * 1024L : 0); }), false},
        {"a step of twice the quarantine",
         Series(180, [](int t) { return kBase + (t > 130 ? 40 * 1024L : 0); }), true},
        {"a steady leak of 40 MiB a minute", Series(180, [](int t) { return kBase + t * 683L; }),
         true},
    };
    // In the half-hour case at 35 KiB/s, the reference maximum is 4165 KiB and the final one 63000
    // KiB above base, so the gap of 58835 KiB clears even the widened margin.
    for (const Case& c : cases) {
        EXPECT_EQ(JudgeMemory(c.samples, rule).grows, c.grows) << c.name;
    }
    // Half an hour of play: a leak of 2 MiB a minute shows all the same.
    EXPECT_TRUE(JudgeMemory(Series(1800, [](int t) { return kBase + t * 35L; }),
                            MemoryRuleFor(1800, 16 * 1024))
                    .grows);
}

TEST(MonkeyChecks, QuarantineIsReadFromTheSanitizersOptions) {
    struct Case {
        const char* options;
        long kib;
    };
    // The cases cover each separator, the last flag winning, -1 resetting to 0, a value that is no
    // number, and names that merely contain the flag's name.
    const Case cases[] = {
        {nullptr, 0},
        {"", 0},
        {"detect_leaks=1:check_initialization_order=1", 0},
        {"detect_leaks=1:quarantine_size_mb=16:log_path=/tmp/asan", 16 * 1024},
        {"quarantine_size_mb=16,detect_leaks=1", 16 * 1024},
        {"detect_leaks=1 quarantine_size_mb=8", 8 * 1024},
        {"quarantine_size_mb=16:quarantine_size_mb=4", 4 * 1024},
        {"quarantine_size_mb=16:quarantine_size_mb=-1", 0},
        {"quarantine_size_mb=lots", 0},
        {"thread_local_quarantine_size_kb=64:quarantine_size_mb=2", 2 * 1024},
        {"max_quarantine_size_mb=16", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QuarantineKib(c.options), c.kib) << (c.options ? c.options : "(none)");
    }
}

}  // namespace
}  // namespace grb::monkey
