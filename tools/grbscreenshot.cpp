// grbscreenshot OUT.png MEDIA_DIR: the main window with level 1 just loaded, drawn offscreen by
// the game's own window, for the software centres' screenshot.
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "GameFolders.h"
#include "QuietServices.h"
#include "frmMain.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: grbscreenshot OUT.png MEDIA_DIR\n");
        return 2;
    }
    QApplication app(argc, argv);
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() /
        ("grbscreenshot-" + std::to_string(QCoreApplication::applicationPid()));
    // The data is only read; the working copy goes to a folder of its own.
    grb::FolderPlan plan;
    plan.layout = grb::FolderLayout::PerUser;
    plan.data = argv[2];
    plan.player = scratch;
    plan.workingCopyFolders = {scratch};
    int status = 0;
    {
        grb::GameFolders folders(plan);
        grb::QuietServices services;
        grb::frmMain window(services, folders);
        window.SetFadeMilliseconds(0);
        QSignalSpy started(&window, &grb::frmMain::Started);
        window.show();
        if (!started.wait(10000)) {
            std::fprintf(stderr, "grbscreenshot: the main window did not start\n");
            return 1;
        }
        window.Action(grb::MenuItem::Run)->trigger();
        QCoreApplication::processEvents();
        const QImage shot = window.grab().toImage();
        if (!shot.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
            std::fprintf(stderr, "grbscreenshot: cannot write %s\n", argv[1]);
            status = 1;
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    return status;
}
