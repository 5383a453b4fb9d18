// The media player tests run inside a QApplication, offscreen and on the FFmpeg backend.
#include <gtest/gtest.h>

#include <QApplication>

#include "QtMediaBackend.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    grb::UseFfmpegMediaBackend();
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
