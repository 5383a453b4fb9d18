// Grubbleton: starts the program with its splash window.
#include <QApplication>
#include <QScreen>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "CommandLine.h"
#include "DesktopServices.h"
#include "DisplayMode.h"
#include "FolderChoice.h"
#include "PictureScale.h"
#include "PlayerOptions.h"
#include "Translations.h"

namespace {

// The main window's size once its menus are shown, at 1×.
constexpr QSize kWindowSize(638, 505);

}  // namespace

int main(int argc, char** argv) {
    const grb::CommandLine commandLine = grb::ReadCommandLine(argc, argv);
    grb::ArgumentsForQt qtArguments(commandLine.qtArguments);
    QApplication app(qtArguments.argc(), qtArguments.argv());
    QApplication::setApplicationName(QStringLiteral("Grubbleton"));
    // The desktop entry's name, the game's application id: a Wayland desktop finds the game's
    // name and icon by it.
    QGuiApplication::setDesktopFileName(QStringLiteral(GRB_APP_ID));
    const std::unique_ptr<grb::GameFolders> folders = grb::ChooseGameFolders();
    grb::InstallTranslations(folders->DataFolder());
    const std::string program =
        std::filesystem::path(argc > 0 ? argv[0] : "grubbleton").filename().string();
    if (commandLine.fault) {
        std::fprintf(stderr, "%s\n%s\n", commandLine.fault->Text().c_str(),
                     grb::CommandLineUsage(program).c_str());
        return grb::kCommandLineFaultStatus;
    }
    if (commandLine.help) {
        std::printf("%s\n", grb::CommandLineHelp(program).c_str());
        return 0;
    }
    grb::SetDisplayModeLayer(grb::MakeDisplayModeLayer());

    // The main window tells the player of a damaged options file; here only its values count.
    const grb::PlayerOptions options =
        grb::OptionsForThisRun(grb::ReadPlayerOptions(*folders, nullptr), commandLine);
    int zoom = options.zoom;
    if (zoom < 1) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        zoom = screen != nullptr ? grb::FirstStartZoom(kWindowSize, grb::DeviceSize(*screen)) : 1;
    }
    grb::SetWindowZoom(zoom);
    grb::SetScaledFullScreen(options.fullScreen == grb::FullScreenKind::Scaled);
    grb::SetPictureScale(grb::WindowZoom());

    grb::DesktopServices services(*folders);
    services.Start();
    return QApplication::exec();
}
