// The Windows display mode layer on a real display: Wine's, on Xvfb's screen 0 at 1920x1080x24.
#include <gtest/gtest.h>

#include <memory>

#include "DisplayModeWin32.h"

namespace grb::test {
namespace {

// Depth 24 is stored in 32 bits a pixel: the layer reports the pixel's size, as Windows does.
constexpr DisplayModeValue kXScreen{1920, 1080, 32};

class Win32LayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        layer_ = OpenWin32DisplayModeLayer();
        ASSERT_NE(layer_, nullptr);
        desktop_ = layer_->Current();
    }

    std::unique_ptr<DisplayModeLayer> layer_;
    DisplayModeValue desktop_;
};

TEST_F(Win32LayerTest, ReadsTheScreensSizeAndTheBitsPerPixel) {
    EXPECT_EQ(desktop_, kXScreen) << "expects Wine on Xvfb's screen 0 at 1920x1080x24";
}

// Wine on Xvfb lists the screen's size alone, at 32, 16 and 8 bits a pixel; the 16 bits are
// Wine's own, as they are Windows' own since Windows 8. A request is refused, granted as the
// display runs, or switched to; each case then switches back to the desktop's mode.
TEST_F(Win32LayerTest, RefusesWhatIsNotListedAndSwitchesToWhatIsAndBack) {
    const auto [width, height, bits] = desktop_;
    struct Case {
        const char* name;
        DisplayModeValue asked;
        bool offered;
        bool switched;
        DisplayModeValue after;
    };
    const Case cases[] = {
        {"640x480, not listed", {640, 480, 16}, false, false, desktop_},
        {"a line short", {width, height - 1, bits}, false, false, desktop_},
        {"turned", {height, width, bits}, false, false, desktop_},
        {"twice the size", {2 * width, 2 * height, bits}, false, false, desktop_},
        {"no size", {0, 0, bits}, false, false, desktop_},
        {"a negative size", {-1, -1, bits}, false, false, desktop_},
        {"the mode it runs in", desktop_, false, true, desktop_},
        {"a depth not listed: the present one", {width, height, 24}, false, true, desktop_},
        {"no depth: the present one", {width, height, 0}, false, true, desktop_},
        {"a depth listed", {width, height, 16}, true, true, {width, height, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(layer_->Offers(c.asked), c.offered);
        EXPECT_EQ(layer_->Current(), desktop_) << "asking changed the display";
        EXPECT_EQ(layer_->Switch(c.asked), c.switched);
        EXPECT_EQ(layer_->Current(), c.after);
        EXPECT_TRUE(layer_->Switch(desktop_));
        EXPECT_EQ(layer_->Current(), desktop_);
    }
}

}  // namespace
}  // namespace grb::test
