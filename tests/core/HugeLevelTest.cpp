// A huge damaged level is refused without first growing to many times its size, measured by
// the process's peak memory as the system reports it.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "Files.h"
#include "LevelFixture.h"
#include "Messages.h"

namespace grb::test {
namespace {

using HugeLevelTest = LevelFixture;

// The most memory this process has held so far, in megabytes.
long PeakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// No substitution step makes the text shorter, so a packed text over 32767 characters is
// always refused by the run expansion. It must be refused before the substitutions run over all
// of it: they multiply it up to 40 times ('S' becomes 40 characters), and 100 MB once took
// 36 s and 6.6 GB with the window frozen.
TEST_F(HugeLevelTest, IsRefusedWithoutExpandingItFirst) {
    WriteFile(game.LevelPath(2), std::string(8 << 20, 'S'));
    const long before = PeakResidentMegabytes();
    game.LoadLevel(game.LevelPath(2));
    EXPECT_EQ(host.messages, std::vector<std::string>{messages::LevelDamaged()});
    // Copies of the 8 MB file are expected; a text many times its size is not.
    EXPECT_LT(PeakResidentMegabytes() - before, 100);
}

}  // namespace
}  // namespace grb::test
