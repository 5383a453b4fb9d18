// Tests of the settings files: the level count of Levels.ini and the full-screen switch of
// Config.ini.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "Conversions.h"
#include "LevelFixture.h"
#include "Settings.h"

namespace grb::test {
namespace {

// Gives each test a fresh temporary folder and removes it afterwards. The error_code overload of
// remove_all keeps a cleanup failure from throwing out of the destructor.
class LevelCountTest : public ::testing::Test {
protected:
    LevelCountTest() : folder(MakeTempFolder()) {}
    ~LevelCountTest() override {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
    std::filesystem::path folder;
};

TEST_F(LevelCountTest, LeadingNumberRoundedHalfToEven) {
    struct Case {
        std::string content;
        std::optional<std::int16_t> count;
    };
    const Case cases[] = {
        {"7", 7},
        {"7\r\n", 7},
        {"\"12\"\r\n", 12},
        {"2.5", 2},
        {"3.5", 4},
        {"3.4", 3},
        {"5 levels\r\n", 5},
        {"abc", 0},
        {"32767", 32767},
        {"40000", std::nullopt},
        {"-40000", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("Levels.ini holding \"" + c.content + "\"");
        WriteFile(folder / "Levels.ini", c.content);
        EXPECT_EQ(ReadLevelCount(folder), c.count);
    }
}

// Only the first item of a settings file counts, and only as much of the file as holds it is
// read: the item must be what reading the whole file would give, wherever it ends.
TEST_F(LevelCountTest, TheFirstItemIsReadWithoutTheRestOfTheFile) {
    // Makes a file far longer than the item it opens with.
    const std::string longTail = "\r\n" + std::string(100'000, '9');
    // Items end at the end of the file, at CR, LF or a comma. A quoted item spans two lines, a
    // quote is never closed, one item crosses byte 4096, and another fills the first 4096 bytes.
    const std::string cases[] = {
        "7",
        "7\r\n8",
        "  12 , 3\n",
        "5\r",
        "\r\n7",
        "\"two\nlines\",x\r\n9",
        "\"never closed\n" + std::string(10'000, 'a'),
        std::string(4095, ' ') + "31\r\n",
        std::string(4096, 'x') + "\r\n",
        "3" + longTail,
        "",
    };
    for (const std::string& content : cases) {
        SCOPED_TRACE(content.substr(0, 40));
        const std::filesystem::path file = folder / "Levels.ini";
        WriteFile(file, content);
        // The expected value comes from ItemReader over the whole text in memory. A ReadError
        // leaves it empty, and ReadFirstItem must then give nothing too.
        std::optional<std::string> whole;
        try {
            whole = ItemReader(content).ReadText();
        } catch (const ReadError&) {
        }
        EXPECT_EQ(ReadFirstItem(file), whole);
    }
}

// A missing file, a missing folder and a folder in place of Levels.ini all yield no count.
TEST_F(LevelCountTest, MissingOrUnreadableFileGivesNothing) {
    EXPECT_EQ(ReadLevelCount(folder), std::nullopt);
    EXPECT_EQ(ReadLevelCount(folder / "no such folder"), std::nullopt);
    std::filesystem::create_directory(folder / "Levels.ini");
    EXPECT_EQ(ReadLevelCount(folder), std::nullopt);
}

// Only a first item equal to 1 turns full screen on. "10", "yes", a 1 on a later line, and an
// empty file all stay windowed.
TEST_F(LevelCountTest, FullScreenOnlyWhenConfigSaysOne) {
    const struct {
        const char* content;
        bool fullScreen;
    } cases[] = {
        {"1\r\n", true}, {" 1 \r\n", true}, {"1,0", true}, {"\"1\"", true}, {"0\r\n", false},
        {"", false},     {"\r\n1", false},  {"10", false}, {"yes", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("Config.ini holding \"") + c.content + "\"");
        WriteFile(folder / "Config.ini", c.content);
        EXPECT_EQ(ConfigSaysFullScreen(folder), c.fullScreen);
    }
    std::filesystem::remove(folder / "Config.ini");
    EXPECT_FALSE(ConfigSaysFullScreen(folder));  // missing: windowed
}

// Each write replaces the file with one digit and CR LF. A folder in the way or a missing parent
// folder makes it return false.
TEST_F(LevelCountTest, FullScreenSettingIsWrittenAsOneLine) {
    ASSERT_TRUE(WriteFullScreenSetting(folder, true));
    EXPECT_EQ(ReadFile(folder / "Config.ini"), "1\r\n");
    ASSERT_TRUE(WriteFullScreenSetting(folder, false));
    EXPECT_EQ(ReadFile(folder / "Config.ini"), "0\r\n");
    std::filesystem::remove(folder / "Config.ini");
    std::filesystem::create_directory(folder / "Config.ini");
    EXPECT_FALSE(WriteFullScreenSetting(folder, true));
    EXPECT_FALSE(WriteFullScreenSetting(folder / "no such folder", true));
}

}  // namespace
}  // namespace grb::test
