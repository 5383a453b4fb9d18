// The X11 layer on a real X server (Xvfb, screen 0 at 1024x768x24).
#include <gtest/gtest.h>

// Xlib's macros (None, Bool, Status) must come after the test framework's headers.
#include <memory>
#include <string>
#include <vector>

#include "DisplayModeX11.h"
#include "TestScreen.h"

namespace grb::test {
namespace {

constexpr DisplayModeValue kDesktop{1024, 768, 32};

class X11LayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen_.Open()) << "needs an X server with RandR: run under xvfb-run";
        ASSERT_EQ(screen_.Size(), (std::pair{1024, 768}))
            << "expects Xvfb's screen 0 at 1024x768x24";
        layer_ = OpenX11DisplayModeLayer(nullptr);
        ASSERT_NE(layer_, nullptr);
    }

    TestScreen screen_;
    std::unique_ptr<DisplayModeLayer> layer_;
};

// Depth 24 is stored in 32 bits a pixel: the layer reports the pixel's size, not the depth.
TEST_F(X11LayerTest, ReadsTheScreensSizeAndTheBitsPerPixelOfTheDefaultDepth) {
    EXPECT_EQ(layer_->Current(), kDesktop);
}

TEST_F(X11LayerTest, RefusesWhatTheOutputDoesNotOfferAndChangesNothing) {
    screen_.AddMode(800, 600, 60);  // offered, but not the size asked for
    const std::vector<DisplayModeValue> refused = {
        {640, 480, 16},   {1024, 767, 32}, {768, 1024, 32},
        {2048, 1536, 32}, {0, 0, 32},      {-1, -1, 32},
    };
    for (const DisplayModeValue& mode : refused) {
        SCOPED_TRACE(std::to_string(mode.width) + "x" + std::to_string(mode.height));
        EXPECT_FALSE(layer_->Switch(mode));
        EXPECT_EQ(layer_->Current(), kDesktop);
        EXPECT_EQ(screen_.Size(), screen_.InitialSize());
        EXPECT_EQ(screen_.CrtcMode(), screen_.InitialMode());
    }
}

// The depth cannot change on X: asking for another one is not a reason to refuse.
TEST_F(X11LayerTest, TheModeItRunsInIsAcceptedAsItIs) {
    EXPECT_TRUE(layer_->Switch({1024, 768, 16}));
    EXPECT_TRUE(layer_->Switch(kDesktop));
    EXPECT_EQ(screen_.CrtcMode(), screen_.InitialMode());
}

// Going down, the CRTC changes before the screen shrinks; going up, the screen grows first.
// Either order the other way round is refused by the server.
TEST_F(X11LayerTest, SwitchesToAnOfferedSizeAndBackWithTheScreen) {
    const RRMode small = screen_.AddMode(640, 480, 60);

    ASSERT_TRUE(layer_->Switch({640, 480, 16}));
    EXPECT_EQ(layer_->Current(), (DisplayModeValue{640, 480, 32}));
    EXPECT_EQ(screen_.Size(), (std::pair{640, 480}));
    EXPECT_EQ(screen_.CrtcMode(), small);

    ASSERT_TRUE(layer_->Switch(kDesktop));
    EXPECT_EQ(layer_->Current(), kDesktop);
    EXPECT_EQ(screen_.Size(), (std::pair{1024, 768}));
    EXPECT_EQ(screen_.CrtcMode(), screen_.InitialMode());
}

TEST_F(X11LayerTest, PrefersThePresentRefreshRateElseTheFastest) {
    struct Case {
        const char* name;
        bool startAt640At60;  // else at Xvfb's own mode, which has no rate
        std::vector<int> rates;
        int chosen;
    };
    const Case cases[] = {
        {"no mode at the present rate", false, {50, 75, 60}, 75},
        {"a mode at the present rate", true, {75, 60, 85}, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestScreen screen;
        auto layer = OpenX11DisplayModeLayer(nullptr);
        if (c.startAt640At60) {
            screen.AddMode(640, 480, 60);
            ASSERT_TRUE(layer->Switch({640, 480, 32}));
        }
        RRMode expected = None;
        for (const int rate : c.rates) {
            const RRMode mode = screen.AddMode(800, 600, rate);
            if (rate == c.chosen) {
                expected = mode;
            }
        }
        ASSERT_TRUE(layer->Switch({800, 600, 32}));
        EXPECT_EQ(screen.CrtcMode(), expected);
    }
}

TEST(X11LayerOpen, GivesNoLayerWithoutAnXServer) {
    EXPECT_EQ(OpenX11DisplayModeLayer(":4242"), nullptr);
}

}  // namespace
}  // namespace grb::test
