// The game's lettering: "Comic Sans MS" where it exists, else a casual face for the text's
// script, with DejaVu Sans last.
#include "GameFonts.h"

#include <QFontInfo>
#include <QStringList>
#include <cmath>

#include "PictureScale.h"

namespace grb {

namespace {

// Stand-ins for the layout's face, from the play packages: Comic Neue is drawn after it but
// has Latin letters only; Fantasque Sans Mono is hand-lettered too and has Cyrillic.
constexpr char kLatinStandIn[] = "Comic Neue";
constexpr char kCyrillicStandIn[] = "Fantasque Sans Mono";
constexpr char kLastFallback[] = "DejaVu Sans";

}  // namespace

Lettering LetteringOf(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x80 && c.script() != QChar::Script_Latin &&
            c.script() != QChar::Script_Common && c.script() != QChar::Script_Inherited) {
            return Lettering::Any;
        }
    }
    return Lettering::LatinOnly;
}

QFont GameFont(double points, bool bold, Lettering lettering) {
    // Qt takes the first family it has. For the letters that family lacks it asks the system's
    // fallback, not the next family in the list, so each script gets a stand-in of its own.
    QFont font;
    font.setFamilies(
        {QString::fromLatin1(kLayoutFamily),
         QString::fromLatin1(lettering == Lettering::LatinOnly ? kLatinStandIn : kCyrillicStandIn),
         QString::fromLatin1(kLastFallback)});
    font.setPixelSize(static_cast<int>(std::lround(points * 96.0 / 72.0)) * PictureScale());
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

bool IsLayoutFace(const QFont& font) {
    return QFontInfo(font).family().compare(QString::fromLatin1(kLayoutFamily),
                                            Qt::CaseInsensitive) == 0;
}

}  // namespace grb
