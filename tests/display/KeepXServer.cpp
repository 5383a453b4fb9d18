// Keeps one connection to the X server open for the whole run of the tests.
#include <gtest/gtest.h>

// Xlib's macros (None, Bool, Status) must come after the test framework's headers.
#include <X11/Xlib.h>

namespace grb::test {
namespace {

// With no connection left between two tests, the server resets: it refuses connections for a
// moment and forgets the modes a test added.
class KeepXServer : public ::testing::Environment {
public:
    void SetUp() override { display_ = XOpenDisplay(nullptr); }
    void TearDown() override {
        if (display_ != nullptr) {
            XCloseDisplay(display_);
        }
    }

private:
    Display* display_ = nullptr;
};

[[maybe_unused]] const ::testing::Environment* const kKeepXServer =
    ::testing::AddGlobalTestEnvironment(new KeepXServer);

}  // namespace
}  // namespace grb::test
