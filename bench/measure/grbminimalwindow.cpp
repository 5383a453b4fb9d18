// The least a Qt Widgets program does to show a window: the yardstick for the game's start-up.
#include <QApplication>
#include <QPalette>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    QPalette black = window.palette();
    black.setColor(QPalette::Window, Qt::black);
    window.setPalette(black);
    window.setAutoFillBackground(true);
    window.setFixedSize(638, 550);
    window.move(0, 0);
    window.show();
    return QApplication::exec();
}
