// Grubbleton: starts the program with its splash window.
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "CommandLine.h"
#include "DesktopServices.h"
#include "DisplayMode.h"
#include "FolderChoice.h"
#include "LevelSetArchive.h"
#include "LevelSetCheck.h"
#include "PictureScale.h"
#include "PlayerOptions.h"
#include "Translations.h"
#include "WindowMetrics.h"

namespace {

// The main window's size once its menus are shown, at 1×.
constexpr QSize kWindowSize(grb::metrics::kMainWidth, grb::metrics::kMainHeight);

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
    if (commandLine.version) {
        std::printf("%s\n", grb::VersionLine().c_str());
        return 0;
    }
    // A set shared as one file is unpacked for this run; its progress is kept by the file.
    QTemporaryDir unpacked;
    if (commandLine.levels) {
        // A set that cannot be played is refused before anything starts, on the terminal and
        // in a window for a player who started the game from the editor or a menu.
        // The folder's name as the system spelled it in the command line.
        const std::filesystem::path set(
            QString::fromLocal8Bit(commandLine.levels->c_str()).toStdU16String());
        std::error_code error;
        const bool archive = std::filesystem::is_regular_file(set, error);
        const std::filesystem::path played =
            archive ? std::filesystem::path(unpacked.path().toStdU16String()) : set;
        if (const std::optional<std::string> refusal =
                archive ? grb::UnpackLevelSetArchive(set, played, set.string())
                        : grb::LevelSetRefusal(set, set.string())) {
            std::fprintf(stderr, "%s\n", refusal->c_str());
            QMessageBox::critical(nullptr, QStringLiteral("Grubbleton"),
                                  QString::fromStdString(*refusal));
            return grb::kLevelSetRefusedStatus;
        }
        folders->PlayLevelSet(played, set);
    }
    grb::SetDisplayModeLayer(grb::MakeDisplayModeLayer());

    // The main window tells the player of a damaged options file; here only its values count.
    const grb::PlayerOptions options =
        grb::OptionsForThisRun(grb::ReadPlayerOptions(*folders, nullptr), commandLine);
    int zoom = options.zoom;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (zoom < 1) {
        zoom = screen != nullptr ? grb::FirstStartZoom(kWindowSize, grb::DeviceSize(*screen)) : 1;
    }
    // A window larger than the screen would hide the floor and the player below its edge.
    if (screen != nullptr && zoom > grb::LargestFittingZoom(*screen)) {
        const int largest = grb::LargestFittingZoom(*screen);
        const QSize device = grb::DeviceSize(*screen);
        std::fprintf(
            stderr, "%s\n",
            grb::ZoomTooLargeNotice(zoom, largest, device.width(), device.height()).c_str());
        zoom = largest;
    }
    grb::SetWindowZoom(zoom);
    grb::SetScaledFullScreen(options.fullScreen == grb::FullScreenKind::Scaled);
    grb::SetPictureScale(grb::WindowZoom());

    grb::DesktopServices services(*folders);
    services.Start(commandLine.skipIntro);
    return QApplication::exec();
}
