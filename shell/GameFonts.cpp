// The game's lettering: "Comic Sans MS" where it exists, else a clean face with Cyrillic.
#include "GameFonts.h"

#include <QStringList>
#include <cmath>

namespace grb {

QFont GameFont(double points, bool bold) {
    QFont font;
    // Fontconfig picks the first family that exists and falls back glyph by glyph, so the
    // Cyrillic letters come from DejaVu Sans where the comic face lacks them.
    font.setFamilies({QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue"),
                      QStringLiteral("DejaVu Sans")});
    font.setPixelSize(static_cast<int>(std::lround(points * 96.0 / 72.0)));
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

}  // namespace grb
