// grbmedia OUT_DIR: makes the game's sounds, music, logo clip and pictures into a folder.
// grbmedia --icons OUT_DIR NAME: draws the game's icon in the icon theme's sizes into a folder,
// named NAME in the theme.
#include <QString>
#include <QtGlobal>
#include <iostream>
#include <string>

#include "Icons.h"
#include "MediaSet.h"

namespace {

// Passes Qt's messages on to stderr, less the notice about a missing XDG_RUNTIME_DIR that the
// offscreen platform gives on build machines, so a failure is reported on one clear line.
void ForwardQtMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (message.startsWith(QStringLiteral("QStandardPaths:"))) {
        return;
    }
    std::cerr << message.toStdString() << '\n';
}

}  // namespace

int main(int argc, char** argv) {
    const bool icons = argc == 4 && std::string(argv[1]) == "--icons";
    if (argc != 2 && !icons) {
        std::cerr << "usage: grbmedia OUT_DIR | grbmedia --icons OUT_DIR NAME\n";
        return 2;
    }
    const std::string folder = argv[icons ? 2 : 1];
    qInstallMessageHandler(ForwardQtMessage);
    grb::media::EnsureGuiApplication();
    std::string error;
    if (!(icons ? grb::media::WriteIcons(folder, argv[3], error)
                : grb::media::WriteMediaFiles(folder, error))) {
        std::cerr << "grbmedia: " << error << '\n';
        return 1;
    }
    return 0;
}
