// grbedit: the level editor. Opens the level file or the level set folder given, else a new
// level.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <filesystem>
#include <iostream>

#include "EditorWindow.h"
#include "FolderChoice.h"
#include "Translations.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Grubbleton"));
    QApplication::setApplicationName(QStringLiteral("grbedit"));
    // The editor's own desktop entry, by which a Wayland desktop finds its name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(GRB_EDITOR_APP_ID));
    const QStringList arguments = QApplication::arguments().mid(1);
    if (arguments.size() > 1 || (arguments.size() == 1 && arguments[0].startsWith('-'))) {
        std::cerr << "usage: grbedit [LEVEL_FILE | LEVEL_FOLDER]\n";
        return 2;
    }
    // The game's data, found as the game finds it: beside the program or where it is installed.
    const std::filesystem::path media = grb::ChooseGameFolders()->DataFolder();
    grb::InstallTranslations(media);
    grb::EditorWindow window(media);
    window.resize(1180, 740);
    window.show();
    if (!arguments.isEmpty()) {
        const QFileInfo info(arguments[0]);
        if (info.isDir()) {
            window.OpenLevelSet(arguments[0]);
        } else {
            // A level of a Media folder comes with the rest of its set.
            if (info.dir().exists(QStringLiteral("Levels.ini"))) {
                window.OpenLevelSet(info.absolutePath());
            }
            window.OpenFile(arguments[0]);
        }
    }
    return QApplication::exec();
}
