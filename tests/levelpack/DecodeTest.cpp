// Tests of level file decoding: the substitution table, run expansion and in-place decoding.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>

#include "Files.h"
#include "FullDisk.h"
#include "modCrypto.h"

namespace grb {
namespace {

using namespace std::string_literals;
using test::FullDisk;
using test::LinkToUnreadableFile;

bool IsForbiddenAnywhere(char c) {
    return c == '~' || c == '"' || c == 'g' || c == 'r' || c == 'b';
}

TEST(SubstitutionTable, KeepsTheFormatRules) {
    const std::size_t expectedLengths[kSubstitutionCount] = {
        15, 3, 3, 6, 3, 3, 6, 19, 8, 2, 2, 3, 3, 5, 5, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    std::set<char> froms;
    for (std::size_t i = 0; i < kSubstitutions.size(); ++i) {
        const Substitution& step = kSubstitutions[i];
        SCOPED_TRACE("step " + std::to_string(i + 1) + " '" + step.from + "'");
        EXPECT_EQ(step.to.size(), expectedLengths[i]);
        EXPECT_TRUE(froms.insert(step.from).second) << "character used by two steps";
        EXPECT_FALSE(IsForbiddenAnywhere(step.from));
        for (char marker : kWhitespaceMarkers) {
            EXPECT_NE(step.from, marker);
        }
        for (char c : step.to) {
            EXPECT_FALSE(IsForbiddenAnywhere(c)) << "replacement holds '" << c << "'";
            // A step's own or an earlier step's character would survive decoding, and packing
            // could no longer undo the steps one by one.
            for (std::size_t earlier = 0; earlier <= i; ++earlier) {
                EXPECT_NE(c, kSubstitutions[earlier].from)
                    << "replacement holds the character of step " << earlier + 1;
            }
        }
    }
    EXPECT_EQ(froms.size(), static_cast<std::size_t>(kSubstitutionCount));

    const std::set<char> markers(kWhitespaceMarkers.begin(), kWhitespaceMarkers.end());
    EXPECT_EQ(markers.size(), kWhitespaceMarkers.size()) << "markers must differ";
    for (char marker : kWhitespaceMarkers) {
        EXPECT_FALSE(IsForbiddenAnywhere(marker)) << "marker '" << marker << "'";
    }
}

struct RunCase {
    const char* name;
    std::string packed;
    std::string expanded;
};

TEST(ExpandRuns, Cases) {
    const RunCase cases[] = {
        {"no marker", "abc", "abc"},
        {"count 0 drops marker and count", "ab~\0c"s, "abc"},
        {"count 1 gives the character twice", "a~\x01", "aa"},
        {"count 3", "x~\x03y", "xxxxy"},
        {"marker after a run repeats the marker", "a~\x02~\x02", "aaa~~"},
        {"count byte above 127 is unsigned", "z~\xc8", std::string(201, 'z')},
        {"count byte 255", "z~\xff", std::string(256, 'z')},
        {"count byte is never copied", "a~~b", std::string(127, 'a') + "b"},
        {"marker first repeats nothing", "~\005a", "a"},
        {"marker first, then another marker", "~\x01~\x02", "~~"},
        {"empty text", "", ""},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExpandRuns(c.packed), c.expanded);
    }
}

TEST(ExpandRuns, RejectsMarkerWithoutCountAndOverlongText) {
    EXPECT_THROW(ExpandRuns("abc~"), std::runtime_error);
    EXPECT_THROW(ExpandRuns("~"), std::runtime_error);
    EXPECT_THROW(ExpandRuns(std::string(32768, 'a')), std::runtime_error);
    EXPECT_EQ(ExpandRuns(std::string(32767, 'a')).size(), 32767u);
    // The length is the packed length: a short text may expand far beyond it.
    EXPECT_EQ(ExpandRuns(std::string(32763, 'a') + "b~\xff").size(), 32763u + 256u);
}

struct DecodeCase {
    const char* name;
    std::string packed;
    std::string plain;
};

TEST(DecodeText, Cases) {
    const DecodeCase cases[] = {
        {"plain digits pass through", "0,1,2", "0,1,2"},
        {"whitespace markers", "1|2`3_4", "1\r\n2\n3 4"},
        {"tag becomes the magic word", "grb|", "grubbleton\r\n"},
        {"tag is case-sensitive", "GRB", "GRB"},
        {"quotes are removed", "\"1\",\"2\"", "1,2"},
        {"quotes are removed after the tag", "g\"rb", "grb"},
        {"a quote inside the tag", "gr\"b", "grb"},
        {"quoted tag", "\"grb\"", "grubbleton"},
        {"a marker inside the tag", "gr|b", "gr\r\nb"},
        {"tag after a g", "ggrb", "ggrubbleton"},
        {"tags one after another", "grbgrb", "grubbletongrubbleton"},
        {"tag made by a run", "g~\x01rb", "ggrubbleton"},
        {"tag cut at the end", "gr", "gr"},
        {"a pair step", "KTDWM", "0\r\n2\r\n1\r\n3\r\n4\r\n"},
        {"a step made of a later step", "A", "0\r\n0\r\n"},
        {"three steps deep", "S",
         [] {
             std::string column;
             for (int i = 0; i < 20; ++i) {
                 column += "0\r\n";
             }
             return column;
         }()},
        {"mixed steps", "U#", "0\r\n0\r\n0\r\n2\r\n0\r\n0\r\n0\r\n0\r\n2\r\n"},
        {"comma and blank steps", "VZ", "0, 0,2, "},
        {"runs expand after substitution", "K~\x03", "0\r\n\r\n\r\n\r\n"},
        {"a run of a marker", "1_~\0042", "1     2"},
        {"a marker as count is only a count", "5~|", std::string(125, '5')},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeText(c.packed), c.plain);
    }
}

TEST(DecodeText, PassesRunErrorsOn) {
    EXPECT_THROW(DecodeText("12~"), std::runtime_error);
    // 'S' stands for 40 characters, so this is over the limit only after substitution.
    EXPECT_THROW(DecodeText(std::string(820, 'S')), std::runtime_error);
}

struct InPlaceCase {
    const char* name;
    std::string packed;
    std::string decoded;
};

// What the file holds after decoding in place, computed without a file.
TEST(DecodeLevelBytes, KeepsThePackedTailBehindAShorterText) {
    const InPlaceCase cases[] = {
        {"shorter: the old tail stays", "\"\"\"7\"5~\0"s, "75" + "\"7\"5~\0"s},
        {"as long", "0,1", "0,1"},
        {"longer", "grb", "grubbleton"},
        {"empty", "", ""},
        {"only quotes", "\"\"\"", "\"\"\""},
    };
    for (const InPlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeLevelBytes(c.packed), c.decoded);
    }
    EXPECT_THROW(DecodeLevelBytes("12~"), std::runtime_error);
}

class DecodeLevelFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("grb_decode_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path Write(const std::string& bytes) {
        const std::filesystem::path path = dir_ / "level.grb";
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path dir_;
};

TEST_F(DecodeLevelFileTest, ShorterResultLeavesThePackedTail) {
    // Decodes to "7" + "5": quotes vanish and a count-0 run drops its marker and count.
    const std::string packed = "\"\"\"7\"5~\0"s;
    const auto path = Write(packed);
    const std::string returned = DecodeLevelFile(path);
    EXPECT_EQ(Read(path), "75" + packed.substr(2));
    EXPECT_EQ(returned, Read(path));
}

TEST_F(DecodeLevelFileTest, LongerResultReplacesTheFile) {
    const auto path = Write("grb|S");
    DecodeLevelFile(path);
    std::string expected = "grubbleton\r\n";
    for (int i = 0; i < 20; ++i) {
        expected += "0\r\n";
    }
    EXPECT_EQ(Read(path), expected);
}

TEST_F(DecodeLevelFileTest, FailuresNameThePathAndLeaveTheFile) {
    const struct {
        const char* name;
        std::function<std::filesystem::path()> make;
    } cases[] = {
        {"damaged", [this] { return Write("12~"); }},
        {"missing", [this] { return dir_ / "missing.grb"; }},
        {"a folder",
         [this] {
             std::filesystem::create_directory(dir_ / "folder.grb");
             return dir_ / "folder.grb";
         }},
        {"unreadable",
         [this] {
             LinkToUnreadableFile(dir_ / "unreadable.grb");
             return dir_ / "unreadable.grb";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path path = c.make();
        const std::filesystem::file_status before = std::filesystem::symlink_status(path);
        const std::optional<std::string> bytesBefore = ReadFileBytes(path);
        try {
            DecodeLevelFile(path);
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos)
                << error.what();
        }
        EXPECT_EQ(std::filesystem::symlink_status(path).type(), before.type());
        EXPECT_EQ(ReadFileBytes(path), bytesBefore);
    }
}

// The decoded text, longer than the packed one, does not fit: the failure says so in the
// system's terms, so that the game can tell a full disk from a damaged level.
TEST_F(DecodeLevelFileTest, NoRoomForTheDecodedTextIsToldAsSuch) {
    const auto path = Write("grb|S");
    try {
        const FullDisk full(std::filesystem::file_size(path));
        DecodeLevelFile(path);
        FAIL() << "no exception";
    } catch (const std::system_error& error) {
        EXPECT_TRUE(IsNoRoom(error.code())) << error.what();
        EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace grb
