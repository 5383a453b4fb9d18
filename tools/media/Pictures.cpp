// Still pictures: the maker's logo, the program icon and two Orva++ screenshots.
#include "Pictures.h"

#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QSet>
#include <QStringList>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace grb::media {
namespace {

// ---- Window parts in the look of a desktop of the late nineties ----

const QColor kFace(192, 192, 192);
const QColor kLight(223, 223, 223);
const QColor kShadow(128, 128, 128);
const QColor kDark(0, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kNavy(0, 0, 128);

constexpr int kTitleTop = 3;
constexpr int kTitleHeight = 18;
constexpr int kMenuTop = 22;
constexpr int kMenuHeight = 18;
constexpr int kToolTop = 41;
constexpr int kToolHeight = 26;
constexpr int kClientTop = 68;
constexpr int kStatusHeight = 18;
constexpr int kClientBottom = kScreenshotHeight - 4 - kStatusHeight - 2;
constexpr int kEditorHeight = 182;
constexpr int kOutputTop = kClientTop + kEditorHeight + 2;

QFont Font(const char* family, int pixels, bool bold = false, bool italic = false) {
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

QFont UiFont(bool bold = false) {
    return Font("DejaVu Sans", 11, bold);
}
QFont CodeFont(bool bold = false, bool italic = false) {
    return Font("DejaVu Sans Mono", 11, bold, italic);
}

// A raised (or sunken) two-pixel edge around the rectangle, inside it.
void Bevel(QPainter& p, const QRect& r, bool raised) {
    const QColor outerTopLeft = raised ? kLight : kShadow;
    const QColor outerBottomRight = raised ? kDark : kWhite;
    const QColor innerTopLeft = raised ? kWhite : kDark;
    const QColor innerBottomRight = raised ? kShadow : kLight;
    p.fillRect(r.left(), r.top(), r.width(), 1, outerTopLeft);
    p.fillRect(r.left(), r.top(), 1, r.height(), outerTopLeft);
    p.fillRect(r.left(), r.bottom(), r.width(), 1, outerBottomRight);
    p.fillRect(r.right(), r.top(), 1, r.height(), outerBottomRight);
    p.fillRect(r.left() + 1, r.top() + 1, r.width() - 2, 1, innerTopLeft);
    p.fillRect(r.left() + 1, r.top() + 1, 1, r.height() - 2, innerTopLeft);
    p.fillRect(r.left() + 1, r.bottom() - 1, r.width() - 2, 1, innerBottomRight);
    p.fillRect(r.right() - 1, r.top() + 1, 1, r.height() - 2, innerBottomRight);
}

// A one-pixel sunken edge, as around status bar panels.
void ThinSunken(QPainter& p, const QRect& r) {
    p.fillRect(r.left(), r.top(), r.width(), 1, kShadow);
    p.fillRect(r.left(), r.top(), 1, r.height(), kShadow);
    p.fillRect(r.left(), r.bottom(), r.width(), 1, kWhite);
    p.fillRect(r.right(), r.top(), 1, r.height(), kWhite);
}

void DrawText(QPainter& p, int x, int baseline, const QString& text, const QFont& font,
              const QColor& color) {
    p.setFont(font);
    p.setPen(color);
    p.drawText(x, baseline, text);
}

// A title bar with the window icon, the caption and the three caption buttons.
void DrawTitleBar(QPainter& p, const QRect& r, const QString& caption, bool active) {
    QLinearGradient bar(r.left(), 0, r.right(), 0);
    bar.setColorAt(0, active ? kNavy : kShadow);
    bar.setColorAt(1, active ? QColor(16, 132, 208) : QColor(192, 192, 192));
    p.fillRect(r, bar);

    // The Orva++ icon: an orange disc with a white integral sign on a blue square.
    const QRect icon(r.left() + 2, r.top() + 1, 16, 16);
    p.fillRect(icon.adjusted(1, 1, -1, -1), QColor(20, 60, 160));
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 150, 30));
    p.drawEllipse(QRectF(icon).adjusted(2.5, 2.5, -2.5, -2.5));
    p.setBrush(Qt::NoBrush);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setFont(Font("DejaVu Sans", 12, true));
    p.setPen(kWhite);
    p.drawText(icon.adjusted(1, 0, 1, 0), Qt::AlignCenter, QStringLiteral("∫"));

    DrawText(p, icon.right() + 5, r.top() + 13, caption, UiFont(true),
             active ? kWhite : QColor(212, 208, 200));

    for (int i = 0; i < 3; ++i) {
        const int left = r.right() - 2 - 16 * (3 - i) - (i == 2 ? 0 : 2);
        const QRect button(left, r.top() + 2, 16, 14);
        p.fillRect(button, kFace);
        Bevel(p, button, true);
        p.setPen(kDark);
        if (i == 0) {
            p.fillRect(button.left() + 4, button.top() + 9, 6, 2, kDark);
        } else if (i == 1) {
            p.drawRect(button.left() + 3, button.top() + 2, 8, 7);
            p.drawLine(button.left() + 3, button.top() + 3, button.left() + 11, button.top() + 3);
        } else {
            for (int d = 0; d < 2; ++d) {
                p.drawLine(button.left() + 4 + d, button.top() + 3, button.left() + 10 + d,
                           button.top() + 9);
                p.drawLine(button.left() + 10 + d, button.top() + 3, button.left() + 4 + d,
                           button.top() + 9);
            }
        }
    }
}

void DrawMenuBar(QPainter& p) {
    const QStringList items = {
        QStringLiteral("Файл"),   QStringLiteral("Правка"), QStringLiteral("Поиск"),
        QStringLiteral("Задача"), QStringLiteral("Запуск"), QStringLiteral("Отладка"),
        QStringLiteral("Сервис"), QStringLiteral("Окно"),   QStringLiteral("Справка")};
    const QFont font = UiFont();
    const QFontMetrics metrics(font);
    int x = 9;
    for (const QString& item : items) {
        DrawText(p, x, kMenuTop + 13, item, font, kDark);
        const int first = metrics.horizontalAdvance(item.left(1));
        p.fillRect(x, kMenuTop + 15, first, 1, kDark);  // the access key
        x += metrics.horizontalAdvance(item) + 14;
    }
}

enum class Tool { kNew, kOpen, kSave, kCut, kCopy, kPaste, kCompile, kRun, kStep, kStop, kPlot };

void DrawToolIcon(QPainter& p, Tool tool, QPoint at) {
    const int x = at.x();
    const int y = at.y();
    p.setPen(kDark);
    p.setBrush(Qt::NoBrush);
    switch (tool) {
        case Tool::kNew:
            p.fillRect(x + 3, y + 1, 9, 14, kWhite);
            p.drawPolygon(
                QPolygon({QPoint(x + 3, y + 1), QPoint(x + 9, y + 1), QPoint(x + 12, y + 4),
                          QPoint(x + 12, y + 14), QPoint(x + 3, y + 14)}));
            p.drawLine(x + 9, y + 1, x + 9, y + 4);
            p.drawLine(x + 9, y + 4, x + 12, y + 4);
            break;
        case Tool::kOpen:
            p.fillRect(x + 1, y + 4, 13, 9, QColor(240, 220, 80));
            p.drawRect(x + 1, y + 4, 13, 9);
            p.fillRect(x + 2, y + 2, 5, 2, QColor(240, 220, 80));
            p.drawLine(x + 2, y + 2, x + 6, y + 2);
            break;
        case Tool::kSave:
            p.fillRect(x + 1, y + 1, 14, 14, QColor(40, 60, 160));
            p.fillRect(x + 4, y + 2, 8, 5, kWhite);
            p.fillRect(x + 4, y + 10, 8, 5, kFace);
            p.fillRect(x + 9, y + 11, 2, 3, QColor(40, 60, 160));
            break;
        case Tool::kCut:
            p.drawEllipse(x + 2, y + 10, 4, 4);
            p.drawEllipse(x + 9, y + 10, 4, 4);
            p.drawLine(x + 5, y + 10, x + 10, y + 1);
            p.drawLine(x + 10, y + 10, x + 5, y + 1);
            break;
        case Tool::kCopy:
            for (int d : {0, 5}) {
                p.fillRect(x + 1 + d, y + 1 + d, 8, 9, kWhite);
                p.drawRect(x + 1 + d, y + 1 + d, 8, 9);
            }
            break;
        case Tool::kPaste:
            p.fillRect(x + 2, y + 2, 11, 13, QColor(170, 120, 60));
            p.drawRect(x + 2, y + 2, 11, 13);
            p.fillRect(x + 5, y + 1, 5, 3, kFace);
            p.drawRect(x + 5, y + 1, 5, 3);
            p.fillRect(x + 6, y + 6, 9, 9, kWhite);
            p.drawRect(x + 6, y + 6, 9, 9);
            break;
        case Tool::kCompile:
            p.fillRect(x + 1, y + 3, 14, 10, QColor(250, 250, 230));
            p.drawRect(x + 1, y + 3, 14, 10);
            DrawText(p, x + 2, y + 12, QStringLiteral("01"), Font("DejaVu Sans Mono", 9, true),
                     QColor(0, 0, 160));
            break;
        case Tool::kRun:
            p.setBrush(QColor(0, 160, 0));
            p.drawPolygon(
                QPolygon({QPoint(x + 4, y + 2), QPoint(x + 13, y + 8), QPoint(x + 4, y + 14)}));
            break;
        case Tool::kStep:
            for (int line = 0; line < 3; ++line) {
                p.fillRect(x + 7, y + 3 + 4 * line, 8, 2, kShadow);
            }
            p.setBrush(QColor(0, 0, 200));
            p.drawPolygon(
                QPolygon({QPoint(x + 1, y + 5), QPoint(x + 5, y + 8), QPoint(x + 1, y + 11)}));
            break;
        case Tool::kStop:
            p.fillRect(x + 3, y + 3, 10, 10, QColor(200, 0, 0));
            p.drawRect(x + 3, y + 3, 10, 10);
            break;
        case Tool::kPlot:
            p.fillRect(x + 1, y + 1, 14, 14, kWhite);
            p.drawLine(x + 2, y + 2, x + 2, y + 14);
            p.drawLine(x + 2, y + 14, x + 14, y + 14);
            p.setPen(QColor(200, 0, 0));
            p.drawPolyline(
                QPolygon({QPoint(x + 3, y + 12), QPoint(x + 5, y + 5), QPoint(x + 7, y + 4),
                          QPoint(x + 9, y + 9), QPoint(x + 11, y + 11), QPoint(x + 14, y + 8)}));
            break;
    }
    p.setBrush(Qt::NoBrush);
}

void DrawToolBar(QPainter& p) {
    // An etched line under the menu, then flat buttons in groups.
    p.fillRect(3, kToolTop - 1, kScreenshotWidth - 6, 1, kShadow);
    p.fillRect(3, kToolTop, kScreenshotWidth - 6, 1, kWhite);
    const std::vector<std::vector<Tool>> groups = {
        {Tool::kNew, Tool::kOpen, Tool::kSave},
        {Tool::kCut, Tool::kCopy, Tool::kPaste},
        {Tool::kCompile, Tool::kRun, Tool::kStep, Tool::kStop},
        {Tool::kPlot}};
    int x = 7;
    for (const std::vector<Tool>& group : groups) {
        for (Tool tool : group) {
            if (tool == Tool::kRun) {
                Bevel(p, QRect(x, kToolTop + 3, 22, 22), true);  // the mouse rests over it
            }
            DrawToolIcon(p, tool, QPoint(x + 3, kToolTop + 6));
            x += 23;
        }
        x += 4;
        p.fillRect(x, kToolTop + 4, 1, 20, kShadow);
        p.fillRect(x + 1, kToolTop + 4, 1, 20, kWhite);
        x += 6;
    }
    // A drop-down with the build mode.
    const QRect combo(kScreenshotWidth - 146, kToolTop + 4, 136, 20);
    p.fillRect(combo, kWhite);
    Bevel(p, combo, false);
    DrawText(p, combo.left() + 5, combo.top() + 14, QStringLiteral("Отладка, 32 бит"), UiFont(),
             kDark);
    const QRect arrow(combo.right() - 17, combo.top() + 2, 16, 16);
    p.fillRect(arrow, kFace);
    Bevel(p, arrow, true);
    p.setBrush(kDark);
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygon({QPoint(arrow.left() + 4, arrow.top() + 6),
                            QPoint(arrow.left() + 11, arrow.top() + 6),
                            QPoint(arrow.left() + 7, arrow.top() + 10)}));
    p.setBrush(Qt::NoBrush);
}

void DrawStatusBar(QPainter& p, const QStringList& panels, const QList<int>& widths) {
    const int top = kScreenshotHeight - 4 - kStatusHeight;
    int x = 3;
    for (qsizetype i = 0; i < panels.size(); ++i) {
        const int width = i + 1 == panels.size() ? kScreenshotWidth - 3 - x : widths[i];
        ThinSunken(p, QRect(x, top + 1, width - 2, kStatusHeight - 1));
        DrawText(p, x + 5, top + 14, panels[i], UiFont(), kDark);
        x += width;
    }
}

// The whole window: frame, title, menu, tool bar and status bar around an empty client area.
void DrawWindow(QPainter& p, const QString& caption, const QStringList& status,
                const QList<int>& statusWidths) {
    const QRect whole(0, 0, kScreenshotWidth, kScreenshotHeight);
    p.fillRect(whole, kFace);
    Bevel(p, whole, true);
    DrawTitleBar(p, QRect(kTitleTop, kTitleTop, kScreenshotWidth - 6, kTitleHeight), caption, true);
    DrawMenuBar(p);
    DrawToolBar(p);
    DrawStatusBar(p, status, statusWidths);
}

// ---- Orva++ program text with syntax colours ----

struct CodeColors {
    QColor plain{0, 0, 0};
    QColor keyword{0, 0, 128};
    QColor builtin{0, 128, 128};
    QColor number{0, 96, 192};
    QColor text{160, 0, 0};
    QColor comment{0, 128, 0};
};

bool IsKeyword(const QString& word) {
    static const QSet<QString> words = {
        QStringLiteral("task"),  QStringLiteral("given"), QStringLiteral("let"),
        QStringLiteral("fn"),    QStringLiteral("begin"), QStringLiteral("end"),
        QStringLiteral("for"),   QStringLiteral("in"),    QStringLiteral("loop"),
        QStringLiteral("when"),  QStringLiteral("then"),  QStringLiteral("show"),
        QStringLiteral("by"),    QStringLiteral("over"),  QStringLiteral("integrate"),
        QStringLiteral("roots"), QStringLiteral("tol"),   QStringLiteral("plot"),
        QStringLiteral("on"),    QStringLiteral("fill"),  QStringLiteral("int"),
        QStringLiteral("bits"),  QStringLiteral("all"),   QStringLiteral("none")};
    return words.contains(word);
}

bool IsBuiltin(const QString& word) {
    static const QSet<QString> words = {QStringLiteral("sin"),     QStringLiteral("exp"),
                                        QStringLiteral("isqrt"),   QStringLiteral("count"),
                                        QStringLiteral("simpson"), QStringLiteral("pi")};
    return words.contains(word);
}

// Draws one line of program text from x, colouring words, numbers, strings and comments.
void DrawCodeLine(QPainter& p, int x, int baseline, const QString& line, bool& inComment) {
    const CodeColors colors;
    const QFont plain = CodeFont();
    const QFontMetrics metrics(plain);
    const int advance = metrics.horizontalAdvance(QLatin1Char('m'));
    qsizetype i = 0;
    const auto put = [&](qsizetype from, qsizetype to, const QFont& font, const QColor& color) {
        DrawText(p, x + advance * static_cast<int>(from), baseline, line.mid(from, to - from), font,
                 color);
    };
    while (i < line.size()) {
        const QChar c = line[i];
        qsizetype j = i + 1;
        if (inComment || c == QLatin1Char('{')) {
            while (j < line.size() && line[j - 1] != QLatin1Char('}')) {
                ++j;
            }
            inComment = line[j - 1] != QLatin1Char('}');
            put(i, j, CodeFont(false, true), colors.comment);
        } else if (c == QLatin1Char('"')) {
            while (j < line.size() && line[j] != QLatin1Char('"')) {
                ++j;
            }
            j = std::min(j + 1, line.size());
            put(i, j, plain, colors.text);
        } else if (c.isDigit()) {
            while (j < line.size() &&
                   (line[j].isDigit() || line[j] == QLatin1Char('e') ||
                    (line[j] == QLatin1Char('.') && j + 1 < line.size() && line[j + 1].isDigit()) ||
                    (line[j] == QLatin1Char('-') && line[j - 1] == QLatin1Char('e')))) {
                ++j;
            }
            put(i, j, plain, colors.number);
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            while (j < line.size() && (line[j].isLetterOrNumber() || line[j] == QLatin1Char('_'))) {
                ++j;
            }
            const QString word = line.mid(i, j - i);
            if (IsKeyword(word)) {
                put(i, j, CodeFont(true), colors.keyword);
            } else {
                put(i, j, plain, IsBuiltin(word) ? colors.builtin : colors.plain);
            }
        } else {
            put(i, j, plain, colors.plain);
        }
        i = j;
    }
}

struct EditorView {
    QRect rect;
    QStringList tabs;  // the first is the open one
    QStringList code;
    int cursorLine = 0;  // 0-based
    int cursorColumn = 0;
};

void DrawScrollBar(QPainter& p, const QRect& r, double thumbAt, double thumbSize) {
    p.fillRect(r, QColor(224, 224, 224));
    const QRect up(r.left(), r.top(), r.width(), r.width());
    const QRect down(r.left(), r.bottom() - r.width() + 1, r.width(), r.width());
    for (const QRect& button : {up, down}) {
        p.fillRect(button, kFace);
        Bevel(p, button, true);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(kDark);
    const int cx = r.left() + r.width() / 2;
    p.drawPolygon(QPolygon(
        {QPoint(cx - 4, up.top() + 9), QPoint(cx + 4, up.top() + 9), QPoint(cx, up.top() + 5)}));
    p.drawPolygon(QPolygon({QPoint(cx - 4, down.top() + 6), QPoint(cx + 4, down.top() + 6),
                            QPoint(cx, down.top() + 10)}));
    p.setBrush(Qt::NoBrush);
    const int track = r.height() - 2 * r.width();
    const QRect thumb(r.left(), up.bottom() + 1 + static_cast<int>(thumbAt * track), r.width(),
                      static_cast<int>(thumbSize * track));
    p.fillRect(thumb, kFace);
    Bevel(p, thumb, true);
}

void DrawEditor(QPainter& p, const EditorView& view) {
    constexpr int kTabHeight = 17;
    constexpr int kLineHeight = 12;
    constexpr int kGutter = 26;
    const QFont ui = UiFont();
    const QFontMetrics uiMetrics(ui);

    // File tabs along the top; the open one joins the page below it.
    int x = view.rect.left() + 2;
    for (qsizetype i = 0; i < view.tabs.size(); ++i) {
        const int width = uiMetrics.horizontalAdvance(view.tabs[i]) + 16;
        const bool open = i == 0;
        const QRect tab(x, view.rect.top() + (open ? 0 : 2), width, kTabHeight - (open ? 0 : 2));
        p.fillRect(tab, kFace);
        p.fillRect(tab.left(), tab.top(), 1, tab.height(), kWhite);
        p.fillRect(tab.left(), tab.top(), tab.width(), 1, kWhite);
        p.fillRect(tab.right(), tab.top() + 1, 1, tab.height() - 1, kShadow);
        DrawText(p, tab.left() + 8, tab.top() + 12, view.tabs[i], UiFont(open), kDark);
        x += width;
    }

    const QRect page(view.rect.left(), view.rect.top() + kTabHeight, view.rect.width(),
                     view.rect.height() - kTabHeight);
    Bevel(p, page, false);
    const QRect inside = page.adjusted(2, 2, -2, -2);
    p.fillRect(inside, kWhite);
    const QRect gutter(inside.left(), inside.top(), kGutter, inside.height());
    p.fillRect(gutter, QColor(236, 236, 228));
    p.fillRect(gutter.right(), gutter.top(), 1, gutter.height(), QColor(200, 200, 190));
    const QRect scroll(inside.right() - 15, inside.top(), 16, inside.height());

    p.save();
    p.setClipRect(QRect(inside.left(), inside.top(), inside.width() - 16, inside.height()));
    const int textLeft = gutter.right() + 5;
    const int advance = QFontMetrics(CodeFont()).horizontalAdvance(QLatin1Char('m'));
    bool inComment = false;
    for (qsizetype i = 0; i < view.code.size(); ++i) {
        const int top = inside.top() + 2 + kLineHeight * static_cast<int>(i);
        if (i == view.cursorLine) {
            p.fillRect(gutter.right() + 1, top, inside.width() - kGutter - 17, kLineHeight,
                       QColor(255, 255, 214));
        }
        const QString number = QString::number(i + 1);
        const QFont small = Font("DejaVu Sans Mono", 9);
        DrawText(p, gutter.right() - 4 - QFontMetrics(small).horizontalAdvance(number), top + 10,
                 number, small, QColor(140, 140, 130));
        DrawCodeLine(p, textLeft, top + 10, view.code[i], inComment);
        if (i == view.cursorLine) {
            p.fillRect(textLeft + advance * view.cursorColumn, top, 2, kLineHeight, kDark);
        }
    }
    p.restore();
    DrawScrollBar(p, scroll, 0.0, 0.7);
}

void DrawOutput(QPainter& p, const QRect& rect, const QString& title, const QStringList& lines) {
    constexpr int kHeader = 16;
    constexpr int kLineHeight = 12;
    p.fillRect(rect.left(), rect.top(), rect.width(), kHeader, kFace);
    p.fillRect(rect.left(), rect.top(), rect.width(), 1, kWhite);
    DrawText(p, rect.left() + 6, rect.top() + 12, title, UiFont(true), kDark);
    const QRect page(rect.left(), rect.top() + kHeader, rect.width(), rect.height() - kHeader);
    Bevel(p, page, false);
    const QRect inside = page.adjusted(2, 2, -2, -2);
    p.fillRect(inside, kWhite);
    p.save();
    p.setClipRect(inside);
    const QFont font = Font("DejaVu Sans Mono", 10);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const QColor color = line.startsWith(QLatin1Char('>'))           ? QColor(0, 0, 160)
                             : line.startsWith(QStringLiteral("Готово")) ? QColor(0, 110, 0)
                                                                         : kDark;
        DrawText(p, inside.left() + 4, inside.top() + 11 + kLineHeight * static_cast<int>(i), line,
                 font, color);
    }
    p.restore();
}

QString Decimal(double value, int digits) {
    return QString::number(value, 'f', digits);
}

// ---- The two screenshots ----

QStringList PrimesUpTo(int limit) {
    std::vector<bool> composite(static_cast<std::size_t>(limit) + 1, false);
    QStringList primes;
    for (int n = 2; n <= limit; ++n) {
        if (!composite[static_cast<std::size_t>(n)]) {
            primes << QString::number(n);
            for (int k = n * n; k <= limit; k += n) {
                composite[static_cast<std::size_t>(k)] = true;
            }
        }
    }
    return primes;
}

double Curve(double x) {
    return std::sin(x) * std::exp(-x / 4.0);
}

double Simpson(const std::function<double(double)>& f, double a, double b, int intervals) {
    const double h = (b - a) / intervals;
    double sum = f(a) + f(b);
    for (int i = 1; i < intervals; ++i) {
        sum += f(a + i * h) * (i % 2 == 1 ? 4.0 : 2.0);
    }
    return sum * h / 3.0;
}

// The plot window of the second screenshot: the curve on 0..10 with the area up to 2 pi.
void DrawPlotWindow(QPainter& p, const QRect& rect, double area) {
    p.fillRect(rect, kFace);
    Bevel(p, rect, true);
    DrawTitleBar(p, QRect(rect.left() + 3, rect.top() + 3, rect.width() - 6, kTitleHeight),
                 QStringLiteral("График: f(x)"), false);
    const QRect canvas(rect.left() + 4, rect.top() + 4 + kTitleHeight, rect.width() - 8,
                       rect.height() - 8 - kTitleHeight);
    p.fillRect(canvas, kWhite);

    const QRect plot = canvas.adjusted(30, 20, -8, -18);
    constexpr double kXMax = 10.0;
    constexpr double kYMin = -0.4;
    constexpr double kYMax = 0.8;
    const auto toScreen = [&](double x, double y) {
        return QPointF(plot.left() + x / kXMax * plot.width(),
                       plot.bottom() - (y - kYMin) / (kYMax - kYMin) * plot.height());
    };

    const QFont small = Font("DejaVu Sans", 9);
    const QFontMetrics smallMetrics(small);
    p.setPen(QPen(QColor(210, 210, 210), 1, Qt::DotLine));
    for (int x = 0; x <= 10; x += 2) {
        p.drawLine(toScreen(x, kYMin), toScreen(x, kYMax));
    }
    for (int step = -2; step <= 4; step += 2) {
        const double y = 0.2 * step;
        p.drawLine(toScreen(0, y), toScreen(kXMax, y));
    }

    // The shaded area between the curve and the axis, from 0 to 2 pi.
    const double twoPi = 2.0 * std::numbers::pi;
    QPolygonF area2;
    area2 << toScreen(0, 0);
    for (int i = 0; i <= 120; ++i) {
        const double x = twoPi * i / 120.0;
        area2 << toScreen(x, Curve(x));
    }
    area2 << toScreen(twoPi, 0);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 210, 120, 170));
    p.drawPolygon(area2);
    p.setBrush(QBrush(QColor(220, 140, 40), Qt::BDiagPattern));
    p.drawPolygon(area2);
    p.setBrush(Qt::NoBrush);

    QPolygonF line;
    for (int i = 0; i <= 400; ++i) {
        const double x = kXMax * i / 400.0;
        line << toScreen(x, Curve(x));
    }
    p.setPen(QPen(QColor(0, 0, 170), 1.6));
    p.drawPolyline(line);
    p.setRenderHint(QPainter::Antialiasing, false);

    // Axes with their marks.
    p.setPen(kDark);
    p.drawLine(toScreen(0, 0), toScreen(kXMax, 0));
    p.drawLine(toScreen(0, kYMin), toScreen(0, kYMax));
    for (int x = 2; x <= 10; x += 2) {
        const QPointF at = toScreen(x, 0);
        p.drawLine(at, at + QPointF(0, 3));
        const QString label = QString::number(x);
        DrawText(p, static_cast<int>(at.x()) - smallMetrics.horizontalAdvance(label) / 2,
                 static_cast<int>(at.y()) + 13, label, small, kDark);
        p.setPen(kDark);
    }
    for (int step = -2; step <= 4; step += 2) {
        const double y = 0.2 * step;
        const QPointF at = toScreen(0, y);
        p.drawLine(at, at - QPointF(3, 0));
        const QString label = Decimal(y, 1);
        DrawText(p, static_cast<int>(at.x()) - 5 - smallMetrics.horizontalAdvance(label),
                 static_cast<int>(at.y()) + 4, label, small, kDark);
        p.setPen(kDark);
    }

    DrawText(p, canvas.left() + 34, canvas.top() + 13, QStringLiteral("f(x) = sin(x)·exp(−x/4)"),
             Font("DejaVu Sans", 10, true), QColor(0, 0, 170));
    const QString legend = QStringLiteral("S = ") + Decimal(area, 4);
    const QPointF legendAt = toScreen(4.1, 0.62);
    DrawText(p, static_cast<int>(legendAt.x()), static_cast<int>(legendAt.y()), legend,
             Font("DejaVu Sans", 10), QColor(160, 80, 0));
}

}  // namespace

QImage DrawOrvaPrimesScreen() {
    QImage image(kScreenshotWidth, kScreenshotHeight, QImage::Format_RGB32);
    QPainter p(&image);
    DrawWindow(p, QStringLiteral("VelgaNorK Orva++ - [primes.orv]"),
               {QStringLiteral("Стр 10, Кол 31"), QStringLiteral("Вставка"),
                QStringLiteral("Orva++ 4.0"), QStringLiteral("Выполнено без ошибок")},
               {96, 66, 80});

    EditorView editor;
    editor.rect = QRect(3, kClientTop, kScreenshotWidth - 6, kEditorHeight);
    editor.tabs = {QStringLiteral("primes.orv"), QStringLiteral("quadratic.orv"),
                   QStringLiteral("matrix.orv")};
    editor.code = {
        QStringLiteral("{ Решето Эратосфена: простые числа до N }"),
        QStringLiteral("task Primes;"),
        QStringLiteral("  given N : int = 100;"),
        QStringLiteral("  let sieve : bits[2..N] = all;"),
        QStringLiteral("begin"),
        QStringLiteral("  for p in 2..isqrt(N) loop"),
        QStringLiteral("    when sieve[p] then"),
        QStringLiteral("      sieve[p*p..N by p] := none;   { вычёркиваем кратные }"),
        QStringLiteral("  end;"),
        QStringLiteral("  show \"Простые числа до \", N, \":\";"),
        QStringLiteral("  show [p in 2..N | sieve[p]];"),
        QStringLiteral("  show \"Всего: \", count(sieve);"),
        QStringLiteral("end Primes."),
    };
    editor.cursorLine = 9;
    editor.cursorColumn = 30;
    DrawEditor(p, editor);

    const QStringList primes = PrimesUpTo(100);
    DrawOutput(
        p, QRect(3, kOutputTop, kScreenshotWidth - 6, kClientBottom - kOutputTop + 1),
        QStringLiteral("Вывод"),
        {QStringLiteral("Простые числа до 100:"),
         QStringLiteral("[") + primes.mid(0, 17).join(QStringLiteral(", ")) + QStringLiteral(","),
         QStringLiteral(" ") + primes.mid(17).join(QStringLiteral(", ")) + QStringLiteral("]"),
         QStringLiteral("Всего: ") + QString::number(primes.size()),
         QStringLiteral("Готово. Время: 0,01 с")});
    p.end();
    return image;
}

QImage DrawOrvaPlotScreen() {
    const double twoPi = 2.0 * std::numbers::pi;
    const double area = Simpson(Curve, 0.0, twoPi, 200);

    QImage image(kScreenshotWidth, kScreenshotHeight, QImage::Format_RGB32);
    QPainter p(&image);
    DrawWindow(p, QStringLiteral("VelgaNorK Orva++ - [area.orv]"),
               {QStringLiteral("Стр 5, Кол 22"), QStringLiteral("Вставка"),
                QStringLiteral("Orva++ 4.0"), QStringLiteral("График построен")},
               {96, 66, 80});

    EditorView editor;
    editor.rect = QRect(3, kClientTop, 282, kEditorHeight);
    editor.tabs = {QStringLiteral("area.orv"), QStringLiteral("primes.orv")};
    editor.code = {
        QStringLiteral("{ Площадь под кривой, корни }"),
        QStringLiteral("task Area;"),
        QStringLiteral("  fn f(x) = sin(x)*exp(-x/4);"),
        QStringLiteral("begin"),
        QStringLiteral("  let S = integrate f"),
        QStringLiteral("      over 0..2*pi"),
        QStringLiteral("      by simpson(200);"),
        QStringLiteral("  show \"S = \", S;"),
        QStringLiteral("  let r = roots f in 0..10"),
        QStringLiteral("      tol 1e-9;"),
        QStringLiteral("  show \"Корни: \", r;"),
        QStringLiteral("  plot f on 0..10 fill 0..2*pi;"),
        QStringLiteral("end Area."),
    };
    editor.cursorLine = 4;
    editor.cursorColumn = 21;  // after "integrate f"
    DrawEditor(p, editor);

    DrawPlotWindow(p, QRect(287, kClientTop, kScreenshotWidth - 290, kEditorHeight), area);

    QStringList roots;
    for (int k = 0; k < 4; ++k) {
        roots << (k == 0 ? QStringLiteral("0") : Decimal(k * std::numbers::pi, 7));
    }
    DrawOutput(
        p, QRect(3, kOutputTop, kScreenshotWidth - 6, kClientBottom - kOutputTop + 1),
        QStringLiteral("Вывод"),
        {QStringLiteral("> orva area.orv"),
         QStringLiteral("S = ") + Decimal(area, 7) + QStringLiteral("   (Симпсон, 200 отрезков)"),
         QStringLiteral("Корни: [") + roots.join(QStringLiteral(", ")) + QStringLiteral("]"),
         QStringLiteral("График: 1 кривая, 401 точка"), QStringLiteral("Готово. Время: 0,03 с")});
    p.end();
    return image;
}

QImage DrawMakerLogo() {
    QImage image(kMakerLogoSize, kMakerLogoSize, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor line(235, 235, 240);

    // The monitor: a rounded case, a blue screen with a green curve on axes, a stand.
    p.setPen(QPen(line, 2.0));
    p.setBrush(QColor(40, 40, 48));
    p.drawRoundedRect(QRectF(23, 5, 54, 42), 4, 4);
    QLinearGradient glass(0, 10, 0, 40);
    glass.setColorAt(0, QColor(20, 50, 150));
    glass.setColorAt(1, QColor(5, 15, 70));
    p.setPen(QPen(QColor(140, 150, 170), 1.0));
    p.setBrush(glass);
    p.drawRect(QRectF(28.5, 10.5, 43, 31));
    p.setPen(QPen(QColor(120, 140, 220), 0.8));
    p.drawLine(QPointF(31, 26), QPointF(69, 26));
    p.drawLine(QPointF(32, 13), QPointF(32, 39));
    QPolygonF wave;
    for (int i = 0; i <= 60; ++i) {
        const double x = 32.0 + 36.0 * i / 60.0;
        const double t = 2.0 * std::numbers::pi * 1.5 * i / 60.0;
        wave << QPointF(x, 26.0 - 11.0 * std::sin(t) * std::exp(-i / 90.0));
    }
    p.setPen(QPen(QColor(90, 255, 120), 1.4));
    p.drawPolyline(wave);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 80, 80));
    p.drawEllipse(QPointF(72.0, 44.0), 1.2, 1.2);  // the power light
    p.setPen(QPen(line, 2.0));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(46, 48), QPointF(44, 53));
    p.drawLine(QPointF(54, 48), QPointF(56, 53));
    p.drawLine(QPointF(38, 54), QPointF(62, 54));

    // The keyboard, seen a little from above, with rows of keys.
    const QPolygonF board({QPointF(19, 59), QPointF(81, 59), QPointF(87, 73), QPointF(13, 73)});
    p.setBrush(QColor(40, 40, 48));
    p.drawPolygon(board);
    p.setPen(Qt::NoPen);
    const QColor keyColors[] = {QColor(210, 210, 220), QColor(255, 90, 90), QColor(255, 210, 70),
                                QColor(90, 200, 255)};
    for (int row = 0; row < 3; ++row) {
        const double y = 61.5 + 3.6 * row;
        const double inset = 21.0 - 2.0 * row;
        const int keys = 12 + row;
        const double width = (100.0 - 2 * inset) / keys;
        for (int k = 0; k < keys; ++k) {
            const bool colored = (row == 0 && k < 2) || (row == 2 && k >= keys - 2);
            p.setBrush(colored ? keyColors[1 + (k + row) % 3] : keyColors[0]);
            p.drawRect(QRectF(inset + width * k + 0.5, y, width - 1.2, 2.5));
        }
    }
    p.setBrush(keyColors[0]);
    p.drawRect(QRectF(36, 72.0 - 1.6, 28, 1.5));  // the space bar, flush with the edge

    // The name, in letters that run from warm to cool.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(15);
    font.setBold(true);
    const QString name = QStringLiteral("VelgaNorK");
    const QFontMetricsF metrics(font);
    QPainterPath text;
    text.addText((kMakerLogoSize - metrics.horizontalAdvance(name)) / 2.0, 93.0, font, name);
    QLinearGradient paint(8, 0, 92, 0);
    paint.setColorAt(0.0, QColor(255, 200, 60));
    paint.setColorAt(0.5, QColor(255, 110, 90));
    paint.setColorAt(1.0, QColor(110, 170, 255));
    p.setPen(Qt::NoPen);
    p.setBrush(paint);
    p.drawPath(text);
    p.end();
    return image;
}

QImage DrawIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    const double scale = static_cast<double>(size) / kIconSize;
    p.scale(scale, scale);

    // A ladder standing behind the bricks on the right.
    const QColor wood(200, 150, 80);
    const QColor woodEdge(90, 55, 20);
    for (double x : {44.0, 58.0}) {
        p.setPen(QPen(woodEdge, 1.0));
        p.setBrush(wood);
        p.drawRect(QRectF(x - 2.0, 3.0, 4.0, 58.0));
    }
    for (double y = 8.0; y < 58.0; y += 8.0) {
        p.drawRect(QRectF(45.0, y, 12.0, 3.0));
    }

    // Two rows of bricks with mortar between them.
    const QRectF wall(3.0, 40.0, 48.0, 21.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 40, 30));
    p.drawRoundedRect(wall.adjusted(-1, -1, 1, 1), 2, 2);
    for (int row = 0; row < 2; ++row) {
        const double top = wall.top() + 10.5 * row + 0.5;
        const double shift = row == 0 ? 0.0 : -8.0;
        for (double x = wall.left() + shift; x < wall.right(); x += 16.0) {
            const QRectF brick = QRectF(x + 0.5, top, 15.0, 9.5).intersected(wall);
            if (brick.isEmpty()) {
                continue;
            }
            QLinearGradient shade(0, brick.top(), 0, brick.bottom());
            shade.setColorAt(0, QColor(225, 95, 60));
            shade.setColorAt(1, QColor(160, 50, 30));
            p.setBrush(shade);
            p.drawRect(brick);
        }
    }

    // The apple on top of the bricks.
    const QPointF centre(25.0, 26.0);
    QPainterPath body;
    body.addEllipse(centre + QPointF(-5.5, 0.0), 10.5, 12.5);
    body.addEllipse(centre + QPointF(5.5, 0.0), 10.5, 12.5);
    body.setFillRule(Qt::WindingFill);
    QRadialGradient red(centre + QPointF(-5.0, -5.0), 20.0);
    red.setColorAt(0.0, QColor(255, 130, 110));
    red.setColorAt(0.45, QColor(230, 30, 35));
    red.setColorAt(1.0, QColor(120, 0, 10));
    p.setPen(QPen(QColor(60, 0, 5), 1.2));
    p.setBrush(red);
    p.drawPath(body.simplified());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 190));
    p.drawEllipse(centre + QPointF(-7.0, -4.0), 2.6, 4.2);
    p.setPen(QPen(QColor(100, 60, 20), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre + QPointF(0.0, -10.0), centre + QPointF(1.5, -17.0));
    QPainterPath leaf;
    leaf.moveTo(centre + QPointF(1.5, -14.0));
    leaf.quadTo(centre + QPointF(7.0, -21.0), centre + QPointF(13.0, -17.0));
    leaf.quadTo(centre + QPointF(7.0, -11.0), centre + QPointF(1.5, -14.0));
    p.setPen(QPen(QColor(20, 90, 20), 1.0));
    p.setBrush(QColor(80, 200, 60));
    p.drawPath(leaf);
    p.end();
    return image;
}

}  // namespace grb::media
