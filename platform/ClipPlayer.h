// The logo clip: an AVI file shown in a widget of its own, opened and then played.
#pragma once

#include <QWidget>
#include <filesystem>
#include <string>

#include "MediaFailure.h"

namespace grb {

class ClipPlayer : public QWidget {
public:
    using QWidget::QWidget;
    // Opens the clip. Throws MediaFailure when it is missing or cannot be decoded.
    virtual void Open(const std::filesystem::path& aviFile) = 0;
    // Starts playing the opened clip (it repeats until the widget goes).
    virtual void Play() = 0;
};

// A clip player with a real video decoder.
ClipPlayer* MakeClipPlayer(QWidget* parent);

// Where no decoder could be loaded: opening a clip fails, naming why.
class UnavailableClipPlayer : public ClipPlayer {
public:
    UnavailableClipPlayer(QWidget* parent, std::string why)
        : ClipPlayer(parent), why_(std::move(why)) {}
    void Open(const std::filesystem::path&) override {
        throw MediaFailure(kErrorPlayerUnavailable, why_);
    }
    void Play() override {}

private:
    std::string why_;
};

}  // namespace grb
