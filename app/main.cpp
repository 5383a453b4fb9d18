// Grubbleton: starts the program with its splash window.
#include <QApplication>
#include <QScreen>
#include <memory>

#include "DesktopServices.h"
#include "DisplayMode.h"
#include "FolderChoice.h"
#include "PictureScale.h"
#include "Translations.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Grubbleton"));
    // The desktop entry's name: a Wayland desktop finds the game's name and icon by it.
    QGuiApplication::setDesktopFileName(QStringLiteral("grubbleton"));
    const std::unique_ptr<grb::GameFolders> folders = grb::ChooseGameFolders();
    grb::InstallTranslations(folders->DataFolder());
    grb::SetDisplayModeLayer(grb::MakeDisplayModeLayer());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        grb::SetWindowZoom(grb::FirstStartZoom(QSize(638, 505), grb::DeviceSize(*screen)));
    }
    grb::SetPictureScale(grb::WindowZoom());

    grb::DesktopServices services(*folders);
    services.Start();
    return QApplication::exec();
}
