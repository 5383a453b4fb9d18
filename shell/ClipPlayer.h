// The logo clip: an AVI file shown in a widget of its own, opened and then played.
#pragma once

#include <QWidget>
#include <filesystem>

namespace grb {

class ClipPlayer : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Opens the clip. Throws MediaFailure when it is missing or cannot be decoded.
    virtual void Open(const std::filesystem::path& aviFile) = 0;
    // Starts playing the opened clip (it repeats until the widget goes).
    virtual void Play() = 0;
};

// A clip player with a real video decoder.
ClipPlayer* MakeClipPlayer(QWidget* parent);

}  // namespace grb
