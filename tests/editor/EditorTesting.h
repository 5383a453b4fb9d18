// What the editor's tests share: files read and written whole, message windows answered as
// they open, and where a cell of the board is on the screen.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPoint>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include "BoardCanvas.h"

namespace grb::test {

inline QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Every message window that opens while it lives is answered with the button named `answer`,
// else closed as Esc closes it (the question called off, the warning taken note of); its text
// is kept.
class MessageWatch {
public:
    MessageWatch() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) {
                return;
            }
            texts << box->text();
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == answer) {
                    button->click();
                    return;
                }
            }
            box->close();
        });
        timer_.start(10);
    }
    QString answer;
    QStringList texts;

private:
    QTimer timer_;
};

inline QPoint CellCentre(const BoardCanvas& canvas, int column, int row) {
    const QRect board = canvas.BoardRect();
    const int cell = kCellSize * canvas.zoom();
    return board.topLeft() + QPoint(column * cell + cell / 2, row * cell + cell / 2);
}

}  // namespace grb::test
