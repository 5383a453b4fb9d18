// What the music and clip players share: the file names their failures give.
#include "MediaFailure.h"

#include "Texts.h"

namespace grb {

std::string MediaFileName(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.parent_path().filename();
    return (folder.empty() ? file.filename() : folder / file.filename()).generic_string();
}

void RequireExistingFile(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        throw MediaFailure(
            kErrorFileNotFound,
            FillIn(Translate("grb::MediaFailure", "Файл не найден: %1"), {MediaFileName(file)}));
    }
}

}  // namespace grb
