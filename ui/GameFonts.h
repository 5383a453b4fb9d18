// The game's lettering: "Comic Sans MS" where it exists, else a casual face for the text's
// script, with DejaVu Sans last.
#pragma once

#include <QFont>
#include <QString>

namespace grb {

// The face the windows' fixed layout was made for.
inline constexpr char kLayoutFamily[] = "Comic Sans MS";

// Which letters a text needs from its face.
enum class Lettering {
    LatinOnly,  // Latin letters, digits and signs only
    Any,        // Russian letters too, or a text not known in advance (a text box)
};

// LatinOnly when every character of the text is Latin, a digit or a sign.
Lettering LetteringOf(const QString& text);

// A font of the given size in points at 96 dots per inch, fixed in pixels so that the
// windows' pixel layout holds whatever the screen's resolution, times the picture's scale. The
// layout's own face comes first; where it is missing, a casual face that has the letters asked for
// stands in.
QFont GameFont(double points, bool bold = false, Lettering lettering = Lettering::Any);

// Whether the font is drawn by the face the layout was made for.
bool IsLayoutFace(const QFont& font);

}  // namespace grb
