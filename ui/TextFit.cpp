// Keeps texts inside the fixed boxes they are shown in: where the face in use draws wider or
// taller than the one the layout was made for, the font shrinks until the text fits.
#include "TextFit.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QTextDocumentFragment>
#include <algorithm>
#include <cmath>

namespace grb {

namespace {

// Below this a text is no longer worth reading; the fit stops there.
constexpr int kSmallestPixels = 6;

bool ShowsRichText(const QLabel& label) {
    return label.textFormat() == Qt::RichText ||
           (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
}

// The inside of the label: within its frame, its contents margins and its margin.
QRectF Inside(const QLabel& label) {
    const int margin = label.margin();
    return QRectF(label.contentsRect()).adjusted(margin, margin, -margin, -margin);
}

// The inside of the label within its frame only.
QRectF WithinFrame(const QLabel& label) {
    const int frame = label.frameWidth();
    return QRectF(label.rect()).adjusted(frame, frame, -frame, -frame);
}

void ShiftText(QLabel& label, int dx, int dy) {
    // An aligned-to-centre text moves by half the difference of opposite margins.
    label.setContentsMargins(std::max(0, 2 * dx), std::max(0, 2 * dy), std::max(0, -2 * dx),
                             std::max(0, -2 * dy));
}

// Whether the ink stays within the allowed box on the sides toward which a larger font pushes
// it: both sides for a centred text, else the side away from the one it is aligned to.
bool InkFits(const QRectF& ink, const QRectF& allowed, Qt::Alignment align) {
    const bool left = (align & (Qt::AlignHCenter | Qt::AlignRight)) != 0;
    const bool right = (align & Qt::AlignRight) == 0;
    const bool top = (align & (Qt::AlignVCenter | Qt::AlignBottom)) != 0;
    const bool bottom = (align & Qt::AlignBottom) == 0;
    return (!left || ink.left() >= allowed.left()) && (!right || ink.right() <= allowed.right()) &&
           (!top || ink.top() >= allowed.top()) && (!bottom || ink.bottom() <= allowed.bottom());
}

// Whether each text, shown in the label, wraps into the label's height. Leaves the last one shown.
bool FitsWrapped(QLabel& label, const QStringList& texts) {
    for (const QString& text : texts) {
        label.setText(text);
        if (label.heightForWidth(label.width()) > label.height()) {
            return false;
        }
    }
    return true;
}

// Where the ink of a one-line label's text falls, in the label's own pixels, as the label
// places it with its font, alignment, frame and margins.
QRectF LineInk(const QLabel& label) {
    const QFontMetricsF metrics(label.font());
    QString text = label.text();
    bool underlined = false;
    if (ShowsRichText(label)) {
        underlined = text.contains(QStringLiteral("<u>"), Qt::CaseInsensitive);
        text = QTextDocumentFragment::fromHtml(text).toPlainText();
    }
    if (text.isEmpty()) {
        return {};
    }
    // Relative to the pen on the baseline at the start of the text.
    QRectF ink = metrics.tightBoundingRect(text);
    const qreal advance = metrics.horizontalAdvance(text);
    if (underlined) {
        ink |= QRectF(0, metrics.underlinePos(), advance, std::max<qreal>(1, metrics.lineWidth()));
    }

    const QRectF inside = Inside(label);
    const Qt::Alignment align = label.alignment();
    qreal x = inside.left();
    if (align & Qt::AlignHCenter) {
        x += (inside.width() - advance) / 2;
    } else if (align & Qt::AlignRight) {
        x = inside.right() - advance;
    } else if (label.indent() > 0) {
        x += label.indent();
    } else if (label.indent() < 0 && label.frameWidth() > 0) {
        x += metrics.horizontalAdvance(QLatin1Char('x')) / 2;
    }
    const qreal lineHeight = metrics.height();
    qreal top = inside.top();
    if (align & Qt::AlignVCenter) {
        top += (inside.height() - lineHeight) / 2;
    } else if (align & Qt::AlignBottom) {
        top = inside.bottom() - lineHeight;
    }
    return ink.translated(x, top + metrics.ascent());
}

}  // namespace

void FitLineInLabel(QLabel& label, int clearance, InkPlacement placement) {
    const QRectF allowed =
        WithinFrame(label).adjusted(clearance, clearance, -clearance, -clearance);
    QFont font = label.font();
    for (;;) {
        label.setFont(font);
        if (placement == InkPlacement::Centred) {
            label.setContentsMargins(0, 0, 0, 0);
            const QPointF offset = allowed.center() - LineInk(label).center();
            ShiftText(label, static_cast<int>(std::lround(offset.x())),
                      static_cast<int>(std::lround(offset.y())));
        }
        if (InkFits(LineInk(label), allowed, label.alignment()) ||
            font.pixelSize() <= kSmallestPixels) {
            return;
        }
        font.setPixelSize(font.pixelSize() - 1);
    }
}

void FitWrappedTexts(QLabel& label, const QStringList& texts) {
    const QString shown = label.text();
    QFont font = label.font();
    while (!FitsWrapped(label, texts) && font.pixelSize() > kSmallestPixels) {
        font.setPixelSize(font.pixelSize() - 1);
        label.setFont(font);
    }
    label.setText(shown);
}

}  // namespace grb
