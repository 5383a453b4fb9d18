// Grubbleton: starts the program and hands over to the main window.
#include <QApplication>
#include <filesystem>

#include "DesktopServices.h"
#include "frmMain.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Grubbleton"));
    const std::filesystem::path folder = QCoreApplication::applicationDirPath().toStdString();

    grb::DesktopServices services;
    grb::frmMain window(services, folder / "Media");
    window.show();
    return QApplication::exec();
}
