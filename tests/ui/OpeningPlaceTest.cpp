// Where the main window opens: its kept place while it can still be taken by its top edge on a
// screen, else the desktop's top left; later copies a step further each.
#include <gtest/gtest.h>

#include <optional>

#include "WindowPlacement.h"

namespace grb::test {
namespace {

TEST(OpeningPlace, KeepsAPlaceOnAScreenAndStepsLaterCopiesAside) {
    const QSize window(638, 505);
    const QList<QRect> two{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    const struct {
        const char* what;
        std::optional<QPoint> kept;
        int copy;
        QPoint expected;
    } cases[] = {
        {"none kept", std::nullopt, 0, QPoint(0, 0)},
        {"kept on the first screen", QPoint(120, 70), 0, QPoint(120, 70)},
        {"kept on the second screen", QPoint(2500, 300), 0, QPoint(2500, 300)},
        {"across both screens", QPoint(1700, 10), 0, QPoint(1700, 10)},
        {"hanging out on the left, its right part seen", QPoint(-500, 40), 0, QPoint(-500, 40)},
        {"too little of it seen on the left", QPoint(-600, 40), 0, QPoint(0, 0)},
        {"its top above every screen", QPoint(50, -10), 0, QPoint(0, 0)},
        {"below every screen", QPoint(50, 1100), 0, QPoint(0, 0)},
        {"on a screen that is gone", QPoint(3300, 100), 0, QPoint(0, 0)},
        {"a second copy", std::nullopt, 1, QPoint(kCopyStep, kCopyStep)},
        {"a third copy, from the kept place", QPoint(120, 70), 2,
         QPoint(120 + 2 * kCopyStep, 70 + 2 * kCopyStep)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OpeningPlace(c.kept, c.copy, window, two), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace grb::test
