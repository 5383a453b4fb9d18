// The Windows programs' icon: an .ico whose every entry is a PNG picture of the size it names.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <cstdint>
#include <vector>

#include "Icons.h"

namespace grb::media {
namespace {

std::uint32_t U16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return bytes.at(at) | (static_cast<std::uint32_t>(bytes.at(at + 1)) << 8);
}

std::uint32_t U32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return U16(bytes, at) | (U16(bytes, at + 2) << 16);
}

TEST(WindowsIcon, EveryEntryIsAPngOfTheSizeItNames) {
    const std::vector<std::uint8_t> ico = EncodeWindowsIcon();
    const std::vector<int> sizes = WindowsIconSizes();
    ASSERT_GE(ico.size(), 6u);
    EXPECT_EQ(U16(ico, 0), 0u);
    EXPECT_EQ(U16(ico, 2), 1u) << "an icon, not a cursor";
    ASSERT_EQ(U16(ico, 4), sizes.size());
    std::size_t end = 6 + 16 * sizes.size();
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        SCOPED_TRACE(sizes[i]);
        const std::size_t entry = 6 + 16 * i;
        const int named = ico.at(entry) == 0 ? 256 : ico.at(entry);
        EXPECT_EQ(named, sizes[i]);
        const std::uint32_t size = U32(ico, entry + 8);
        const std::uint32_t offset = U32(ico, entry + 12);
        EXPECT_EQ(offset, end) << "the pictures follow each other without gaps";
        ASSERT_LE(offset + size, ico.size());
        const QImage picture = QImage::fromData(
            QByteArray(reinterpret_cast<const char*>(ico.data() + offset), size), "PNG");
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.width(), sizes[i]);
        EXPECT_EQ(picture.height(), sizes[i]);
        EXPECT_TRUE(picture.hasAlphaChannel());
        end = offset + size;
    }
    EXPECT_EQ(end, ico.size());
}

}  // namespace
}  // namespace grb::media
