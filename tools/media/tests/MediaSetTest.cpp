// Tests of making the whole media set: every file, the same bytes each time, clear failures.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "MediaReading.h"
#include "MediaSet.h"

namespace grb::media {
namespace {

TEST(MediaSet, WritesEveryNamedFileAndTheSameBytesEachTime) {
    EnsureGuiApplication();
    QTemporaryDir again;
    ASSERT_TRUE(again.isValid());
    const std::filesystem::path second = again.path().toStdString();
    std::string error;
    ASSERT_TRUE(WriteMediaFiles(second, error)) << error;

    const std::vector<std::string> names = MediaFileNames();
    EXPECT_EQ(names.size(), 12u);
    std::size_t found = 0;
    for (const auto& entry : std::filesystem::directory_iterator(second)) {
        ++found;
        EXPECT_NE(std::find(names.begin(), names.end(), entry.path().filename().string()),
                  names.end())
            << entry.path();
    }
    EXPECT_EQ(found, names.size());
    for (const std::string& name : names) {
        const testing::Bytes bytes = testing::ReadBytes(second / name);
        EXPECT_FALSE(bytes.empty()) << name;
        EXPECT_EQ(bytes, testing::ReadBytes(testing::GeneratedFolder() / name))
            << name << " differs between runs";
    }
}

TEST(MediaSet, ReportsAFolderThatCannotBeMadeOnOneLine) {
    EnsureGuiApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path blocker = std::filesystem::path(dir.path().toStdString()) / "x";
    std::ofstream(blocker) << "a file where the folder should go";
    std::string error;
    EXPECT_FALSE(WriteMediaFiles(blocker / "media", error));
    EXPECT_NE(error.find(blocker.string()), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace grb::media
