// Values put into a message's places: each place once, whatever the values hold.
#include <gtest/gtest.h>

#include <string>

#include "Texts.h"

namespace grb {
namespace {

TEST(FillIn, PutsEachValueInItsPlaceOnce) {
    const struct {
        const char* text;
        std::string first, second;
        const char* expected;
    } cases[] = {
        {"папка %1 недоступна", "/home/ann", "", "папка /home/ann недоступна"},
        {"ошибка №%1:\r\n%2.", "53", "Файл не найден", "ошибка №53:\r\nФайл не найден."},
        // Places in any order; a place without a value and a lone % stay as written.
        {"%2 и %1, %3, 100%", "a", "b", "b и a, %3, 100%"},
        // A value that holds a place of its own (a folder named "%2") is not filled in again.
        {"в папке %1, код %2", "/tmp/%2", "7", "в папке /tmp/%2, код 7"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FillIn(c.text, {c.first, c.second}), c.expected) << c.text;
    }
}

}  // namespace
}  // namespace grb
