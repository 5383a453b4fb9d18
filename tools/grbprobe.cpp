// grbprobe: measures the real main window's timing in a real display: how long after five
// seconds of running time a dug hole refills.
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "BoardView.h"
#include "LevelPacker.h"
#include "LevelSource.h"
#include "QuietServices.h"
#include "frmMain.h"

namespace {

// A folder of its own for each process, named with its process id, so runs at the same time do not
// share files; main removes it after the event loop ends.
std::filesystem::path MakeMedia() {
    const std::filesystem::path media =
        std::filesystem::temp_directory_path() /
        ("grbprobe-" + std::to_string(QCoreApplication::applicationPid()));
    std::filesystem::create_directories(media);
    std::string grid = ".P\n";  // the player on a brick floor, room to dig on his right
    // Rows 1 to 19 each hold 28 bricks, so the grid has 20 rows below and including the player's.
    for (int row = 1; row < 20; ++row) {
        grid += std::string(28, '#') + "\n";
    }
    std::ofstream(media / "1.grb", std::ios::binary)
        << grb::PackText(grb::ToPlainText(grb::ParseLevelSource(grid)));
    std::ofstream(media / "Levels.ini", std::ios::binary) << "1\r\n";
    std::ofstream(media / "Config.ini", std::ios::binary) << "0\r\n";
    return media;
}

void Press(grb::frmMain& window, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    // Sent straight to the board widget with sendEvent, so it is handled before the call returns.
    QCoreApplication::sendEvent(window.Picture1(), &press);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The first argument gives how many refills to time; text that is no number gives 0 from atoi,
    // which becomes 1, and with no argument there are 5.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::filesystem::path media = MakeMedia();
    grb::QuietServices services;
    const std::unique_ptr<grb::GameFolders> folders = grb::GameFolders::InOneFolder(media);
    grb::frmMain window(services, *folders);
    window.SetFadeMilliseconds(0);

    QElapsedTimer clock;
    clock.start();
    std::vector<double> lateness;
    qint64 dugAt = -1;
    // Once the window has started: run the level, turn right to face the free cell, then dig half
    // a second later.
    QObject::connect(&window, &grb::frmMain::Started, [&] {
        window.Action(grb::MenuItem::Run)->trigger();
        Press(window, Qt::Key_Right);  // face the free cell
        QTimer::singleShot(500, [&] { Press(window, Qt::Key_Space); });
    });
    // A timer 1 tick that first sees one hole marks the dig; a later timer 2 tick that sees no
    // hole marks the refill, and the time between, minus 5000 ms, is the lateness, so a refill
    // after 5012.3 ms records +12.3.
    QObject::connect(&window.driver(), &grb::GameDriver::Ticked, [&](int timer) {
        const int holes = window.game().state().intHoleCount;
        // The dugAt check makes only the first tick that sees the hole count as the dig time.
        if (timer == 1 && holes == 1 && dugAt < 0) {
            dugAt = clock.nsecsElapsed();
        } else if (timer == 2 && holes == 0 && dugAt >= 0) {
            lateness.push_back(static_cast<double>(clock.nsecsElapsed() - dugAt) / 1e6 - 5000.0);
            dugAt = -1;
            if (static_cast<int>(lateness.size()) == rounds) {
                QCoreApplication::quit();
            } else {
                // Each refill but the last starts the next round at once by digging again.
                Press(window, Qt::Key_Space);
            }
        }
    });
    window.show();
    QApplication::exec();
    std::filesystem::remove_all(media);

    // Sorted so the first value is the minimum, the last the maximum and the one at half the count
    // the median, the upper middle value for an even count: with 4 values, index 2.
    std::sort(lateness.begin(), lateness.end());
    if (lateness.empty()) {
        std::fprintf(stderr, "grbprobe: no hole refilled\n");
        return 1;
    }
    std::printf(
        "hole refill after 5 s of running time, %zu holes: min %+.1f ms, median %+.1f ms, "
        "max %+.1f ms\n",
        lateness.size(), lateness.front(), lateness[lateness.size() / 2], lateness.back());
    return 0;
}
