// The whole set of generated media files and writing them into a folder.
#include "MediaSet.h"

#include <QGuiApplication>
#include <exception>
#include <fstream>
#include <system_error>

#include "Clip.h"
#include "ImageBytes.h"
#include "Music.h"
#include "Pictures.h"
#include "Sounds.h"
#include "Wav.h"

namespace grb::media {
namespace {

constexpr int kScreenshotQuality = 90;

bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    return out.good();
}

}  // namespace

std::vector<std::string> MediaFileNames() {
    return {"LetterType.wav", "Apple.wav",  "Dig.wav",           "Final.wav",
            "Win.wav",        "Defeat.wav", "BackGround.mid",    "GrubbletonLogo.avi",
            "Orva1.jpg",      "Orva2.jpg",  "VelgaNorKLogo.png", "Grubbleton.png"};
}

std::vector<MediaFile> MakeMediaFiles() {
    std::vector<MediaFile> files;
    for (const Sound& sound : MakeSounds()) {
        files.push_back({sound.fileName, EncodeWav(sound.samples, kSoundRate)});
    }
    files.push_back({"BackGround.mid", MakeBackgroundMidi()});
    files.push_back({"GrubbletonLogo.avi", MakeLogoClip()});
    files.push_back({"Orva1.jpg", EncodeJpegImage(DrawOrvaPrimesScreen(), kScreenshotQuality)});
    files.push_back({"Orva2.jpg", EncodeJpegImage(DrawOrvaPlotScreen(), kScreenshotQuality)});
    files.push_back({"VelgaNorKLogo.png", EncodePngImage(DrawMakerLogo())});
    files.push_back({"Grubbleton.png", EncodePngImage(DrawIcon())});
    return files;
}

bool WriteMediaFiles(const std::filesystem::path& folder, std::string& error) {
    std::vector<MediaFile> files;
    try {
        files = MakeMediaFiles();
    } catch (const std::exception& failure) {
        error = std::string("cannot make the media: ") + failure.what();
        return false;
    }
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    if (code) {
        error = "cannot create " + folder.string() + ": " + code.message();
        return false;
    }
    for (const MediaFile& file : files) {
        const std::filesystem::path path = folder / file.name;
        if (!WriteFile(path, file.bytes)) {
            error = "cannot write " + path.string();
            return false;
        }
    }
    return true;
}

void EnsureGuiApplication() {
    if (QCoreApplication::instance() != nullptr) {
        return;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static int argc = 1;
    static char name[] = "grbmedia";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);  // kept to the end: Qt wants it alive while fonts are used
}

}  // namespace grb::media
