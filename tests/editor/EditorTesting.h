// What the editor's tests share: small levels drawn as text, level sets made of them, files read
// and written whole, message windows answered as they open, and where a cell of the board is on
// the screen.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPoint>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

#include "BoardCanvas.h"
#include "LevelModel.h"
#include "LevelSource.h"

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

// Rows from the top; the rows left out are brick, each row is padded with empty cells.
inline LevelGrid Grid(std::vector<std::string> rows) {
    while (rows.size() < static_cast<std::size_t>(kRows)) {
        rows.push_back(std::string(kColumns, '#'));
    }
    std::string text;
    for (const std::string& row : rows) {
        text += (row.empty() ? "." : row) + "\n";
    }
    return ParseLevelSource(text);
}

// A level won by walking right to the apple and climbing the ladder that then shows.
inline const std::vector<std::string> kWalkLevel = {"....^", "....^", "P.*.^"};
// The apple is walled in: no way to it.
inline const std::vector<std::string> kHopelessLevel = {"^.......", "^.......", "^P..#*#."};

// Clicks the button with `text` in the next message window that opens.
inline void AnswerNextMessage(const QString& text) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        timer->stop();
        timer->deleteLater();
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == text) {
                button->click();
                return;
            }
        }
        box->close();
    });
    timer->start();
}

// A Media folder of `count` packed levels, each told apart by a cell of its own, and Levels.ini.
inline void MakeLevelSet(const QString& media, int count) {
    QVERIFY(QDir().mkpath(media));
    for (int number = 1; number <= count; ++number) {
        LevelModel model;
        model.Replace({Grid(kWalkLevel), true}, QStringLiteral("уровень"));
        model.Paint(number + 6, 10, Tool::Empty);
        QVERIFY(!model.Save(QStringLiteral("%1/%2.grb").arg(media).arg(number)));
    }
    WriteBytes(media + QStringLiteral("/Levels.ini"), QByteArray::number(count) + "\r\n");
}

inline QPoint CellCentre(const BoardCanvas& canvas, int column, int row) {
    const QRect board = canvas.BoardRect();
    const int cell = kCellSize * canvas.zoom();
    return board.topLeft() + QPoint(column * cell + cell / 2, row * cell + cell / 2);
}

}  // namespace grb::test
