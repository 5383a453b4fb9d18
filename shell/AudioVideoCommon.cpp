// AudioVideoCommon: what the music and clip players share: file names in failures, the backend.
#include "AudioVideoCommon.h"

#include <QByteArray>
#include <QtGlobal>

#include "MediaFailure.h"

namespace grb {

std::string MediaFileName(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.parent_path().filename();
    return (folder.empty() ? file.filename() : folder / file.filename()).generic_string();
}

void RequireExistingFile(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        throw MediaFailure(kErrorFileNotFound, "Файл не найден: " + MediaFileName(file));
    }
}

void UseFfmpegMediaBackend() {
    qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

}  // namespace grb
