// Grubbleton: starts the program with its splash window.
#include <QApplication>
#include <memory>

#include "DesktopServices.h"
#include "DisplayMode.h"
#include "FolderChoice.h"
#include "Translations.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Grubbleton"));
    // The desktop entry's name, the game's application id: a Wayland desktop finds the game's
    // name and icon by it.
    QGuiApplication::setDesktopFileName(QStringLiteral(GRB_APP_ID));
    const std::unique_ptr<grb::GameFolders> folders = grb::ChooseGameFolders();
    grb::InstallTranslations(folders->DataFolder());
    grb::SetDisplayModeLayer(grb::MakeDisplayModeLayer());

    grb::DesktopServices services(*folders);
    services.Start();
    return QApplication::exec();
}
