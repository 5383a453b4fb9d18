// Still pictures: the maker's logo, the program icon and two Orva++ screenshots.
#pragma once

#include <QImage>

namespace grb::media {

inline constexpr int kScreenshotWidth = 500;
inline constexpr int kScreenshotHeight = 361;
inline constexpr int kMakerLogoSize = 100;
inline constexpr int kIconSize = 64;

// "Orva1.jpg": the editor with a prime sieve program and its output.
QImage DrawOrvaPrimesScreen();
// "Orva2.jpg": an integration program beside a plot of its function, with its output.
QImage DrawOrvaPlotScreen();
// "VelgaNorKLogo.png": a computer above the maker's name, on black.
QImage DrawMakerLogo();
// "Grubbleton.png": an apple on bricks beside a ladder, on a transparent background; drawn
// at any size for the desktop's icon theme.
QImage DrawIcon(int size = kIconSize);

}  // namespace grb::media
