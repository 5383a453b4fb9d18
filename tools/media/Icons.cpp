// The game's icon in the sizes of the desktop's icon theme.
#include "Icons.h"

#include <QImage>
#include <QString>

#include "Pictures.h"

namespace grb::media {

std::vector<int> IconSizes() {
    return {48, 64, 128, 256};
}

bool WriteIcons(const std::filesystem::path& folder, std::string& error) {
    for (const int size : IconSizes()) {
        const std::string square = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path apps = folder / square / "apps";
        std::error_code made;
        std::filesystem::create_directories(apps, made);
        const std::filesystem::path file = apps / "grubbleton.png";
        if (made || !DrawIcon(size).save(QString::fromStdString(file.string()), "PNG")) {
            error = "cannot write " + file.string();
            return false;
        }
    }
    return true;
}

}  // namespace grb::media
