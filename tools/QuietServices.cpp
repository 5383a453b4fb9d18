// Services for the programs that draw the game's windows themselves.
#include "QuietServices.h"

#include "ClipPlayer.h"
#include "SystemClock.h"

namespace grb {

namespace {

// A clip that shows nothing: where the clip stands is all these programs need.
class StillClip : public ClipPlayer {
public:
    using ClipPlayer::ClipPlayer;
    void Open(const std::filesystem::path&) override {}
    void Play() override {}
};

}  // namespace

float QuietServices::Clock() {
    return SecondsSinceMidnight();
}

void QuietServices::Wait(float) {
    if (onWait) {
        onWait();
    }
}

ClipPlayer* QuietServices::MakeClip(QWidget* parent) {
    return new StillClip(parent);
}

}  // namespace grb
