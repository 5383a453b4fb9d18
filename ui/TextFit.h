// Keeps texts inside the fixed boxes they are shown in: where the face in use draws wider or
// taller than the one the layout was made for, the font shrinks until the text fits.
#pragma once

#include <QStringList>

class QLabel;

namespace grb {

enum class InkPlacement {
    AsAligned,  // where the label's alignment puts the text
    Centred,    // the ink itself centred in the box (the label's text aligned to its centre)
};

// For a one-line label: the text's ink keeps `clearance` pixels from every edge of the label's
// inside (within its frame); the font shrinks a pixel at a time until it does.
void FitLineInLabel(QLabel& label, int clearance, InkPlacement placement = InkPlacement::AsAligned);

// For a word-wrapping label that shows each of the texts in turn: every one of them wraps
// within the label's width and all its lines fit its height; the font shrinks until they do.
// The label keeps the text it had.
void FitWrappedTexts(QLabel& label, const QStringList& texts);

}  // namespace grb
