// Tests of Levels.ini: the level count read from its first item.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "LevelFixture.h"
#include "Settings.h"

namespace grb::test {
namespace {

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

TEST_F(LevelCountTest, MissingOrUnreadableFileGivesNothing) {
    EXPECT_EQ(ReadLevelCount(folder), std::nullopt);
    EXPECT_EQ(ReadLevelCount(folder / "no such folder"), std::nullopt);
    std::filesystem::create_directory(folder / "Levels.ini");
    EXPECT_EQ(ReadLevelCount(folder), std::nullopt);
}

}  // namespace
}  // namespace grb::test
