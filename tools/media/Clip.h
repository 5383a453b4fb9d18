// The splash screen's logo clip: a little man climbing a ladder past a falling apple.
#pragma once

#include <QImage>
#include <cstdint>
#include <vector>

namespace grb::media {

inline constexpr int kClipWidth = 65;
inline constexpr int kClipHeight = 161;
inline constexpr int kClipRate = 15;
inline constexpr int kClipFrames = 60;  // four seconds; the last frame leads into the first

// One frame of the clip, kClipWidth x kClipHeight on black. Any frame >= 0 may be drawn: the
// animation repeats every kClipFrames frames, so frame kClipFrames is frame 0 again.
QImage DrawClipFrame(int frame);

// "GrubbletonLogo.avi": every frame as Motion-JPEG in an AVI file.
std::vector<std::uint8_t> MakeLogoClip();

}  // namespace grb::media
