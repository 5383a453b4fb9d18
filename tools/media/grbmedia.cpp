// grbmedia OUT_DIR: makes the game's sounds, music, logo clip and pictures into a folder.
#include <QString>
#include <QtGlobal>
#include <iostream>
#include <string>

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
    if (argc != 2) {
        std::cerr << "usage: grbmedia OUT_DIR\n";
        return 2;
    }
    const std::string folder = argv[1];
    qInstallMessageHandler(ForwardQtMessage);
    grb::media::EnsureGuiApplication();
    std::string error;
    if (!grb::media::WriteMediaFiles(folder, error)) {
        std::cerr << "grbmedia: " << error << '\n';
        return 1;
    }
    return 0;
}
