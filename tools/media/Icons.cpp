// The game's icon in the sizes of the desktop's icon theme.
#include "Icons.h"

#include <QBuffer>
#include <QImage>
#include <QString>
#include <fstream>

#include "LittleEndian.h"
#include "Pictures.h"

namespace grb::media {

std::vector<int> IconSizes() {
    return {48, 64, 128, 256};
}

std::vector<int> WindowsIconSizes() {
    return {16, 24, 32, 48, 64, 256};
}

std::vector<std::uint8_t> EncodeWindowsIcon() {
    // ICONDIR, one ICONDIRENTRY a picture, then the pictures: PNG data, as Windows reads it
    // in icons since Vista.
    const std::vector<int> sizes = WindowsIconSizes();
    std::vector<QByteArray> pictures;
    for (const int size : sizes) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        DrawIcon(size).save(&buffer, "PNG");
        pictures.push_back(png);
    }
    std::vector<std::uint8_t> out;
    PutU16(out, 0);  // reserved
    PutU16(out, 1);  // an icon
    PutU16(out, static_cast<std::uint32_t>(sizes.size()));
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const auto side = static_cast<std::uint8_t>(sizes[i] >= 256 ? 0 : sizes[i]);  // 0: 256
        out.push_back(side);
        out.push_back(side);
        out.push_back(0);  // no palette
        out.push_back(0);  // reserved
        PutU16(out, 1);    // colour planes
        PutU16(out, 32);   // bits per pixel
        PutU32(out, static_cast<std::uint32_t>(pictures[i].size()));
        PutU32(out, offset);
        offset += static_cast<std::uint32_t>(pictures[i].size());
    }
    for (const QByteArray& picture : pictures) {
        out.insert(out.end(), picture.begin(), picture.end());
    }
    return out;
}

bool WriteIcons(const std::filesystem::path& folder, const std::string& name, std::string& error) {
    for (const int size : IconSizes()) {
        const std::string square = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path apps = folder / square / "apps";
        std::error_code made;
        std::filesystem::create_directories(apps, made);
        const std::filesystem::path file = apps / (name + ".png");
        if (made || !DrawIcon(size).save(QString::fromStdString(file.string()), "PNG")) {
            error = "cannot write " + file.string();
            return false;
        }
    }
    const std::filesystem::path ico = folder / "grubbleton.ico";
    const std::vector<std::uint8_t> bytes = EncodeWindowsIcon();
    std::ofstream out(ico, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
        error = "cannot write " + ico.string();
        return false;
    }
    return true;
}

}  // namespace grb::media
