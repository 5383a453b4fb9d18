// Grubbleton: starts the program with its splash window.
#include <QApplication>
#include <filesystem>

#include "DesktopServices.h"
#include "DisplayMode.h"

int main(int argc, char** argv) {
    // The video decoder that plays the logo clip here is FFmpeg's.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) {
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Grubbleton"));
    const std::filesystem::path folder = QCoreApplication::applicationDirPath().toStdString();
    grb::SetDisplayModeLayer(grb::MakeDisplayModeLayer());

    grb::DesktopServices services(folder / "Media");
    services.Start();
    return QApplication::exec();
}
