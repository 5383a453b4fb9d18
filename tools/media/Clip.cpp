// The splash screen's logo clip: a little man climbing a ladder past a falling apple.
#include "Clip.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

#include "Avi.h"
#include "ImageBytes.h"
#include "PictureSet.h"

namespace grb::media {
namespace {

// The world slides down two pixels a frame as the man climbs; bricks repeat every two rows
// and rungs every row, so after kClipFrames frames everything is back where it began.
constexpr int kScrollPerFrame = 2;
constexpr int kRowHeight = 10;
constexpr int kBrickWidth = 16;
constexpr int kLeftWallEnd = 9;
constexpr int kRightWallStart = 57;
constexpr int kRailLeft = 30;
constexpr int kRailRight = 54;
constexpr int kLimbCycle = 10;  // frames for one hand to climb two rungs
constexpr int kJpegQuality = 95;

const QColor kMortar(46, 30, 26);
const QColor kRail(200, 200, 206);
const QColor kRailShade(112, 112, 122);
// The climber is the game's own player figure in its climbing pose, seen from behind, in the
// colours of his pictures.
QColor Colour(Rgb rgb) {
    return QColor(QRgb(rgb));
}
const QColor kCap = Colour(player_colours::kCap);
const QColor kCapShade = Colour(player_colours::kCapShade);
const QColor kHair = Colour(player_colours::kHair);
const QColor kSkin = Colour(player_colours::kSkin);
const QColor kSkinShade = Colour(player_colours::kSkinShade);
const QColor kKhaki = Colour(player_colours::kKhaki);
const QColor kKhakiShade = Colour(player_colours::kKhakiShade);
const QColor kBelt = Colour(player_colours::kBelt);
const QColor kShoe = Colour(player_colours::kShoe);

int FloorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// A steady pseudo-random shade for each brick, so the wall has texture but no flicker.
int BrickShade(int row, int column) {
    unsigned h = static_cast<unsigned>(row * 73856093) ^ static_cast<unsigned>(column * 19349663);
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<int>(h % 40);
}

void DrawWalls(QPainter& p, int scroll) {
    const int firstRow = FloorDiv(-scroll, kRowHeight) - 1;
    for (int row = firstRow; row * kRowHeight + scroll < kClipHeight; ++row) {
        const int top = row * kRowHeight + scroll;
        const int shift = (row % 2 != 0) ? kBrickWidth / 2 : 0;
        for (int x = shift - kBrickWidth; x < kClipWidth; x += kBrickWidth) {
            if (x + kBrickWidth <= 0 || (x >= kLeftWallEnd && x + kBrickWidth <= kRightWallStart)) {
                continue;
            }
            const int shade = BrickShade(row, FloorDiv(x, kBrickWidth));
            p.fillRect(x, top, kBrickWidth, kRowHeight, kMortar);
            p.fillRect(x + 1, top + 1, kBrickWidth - 1, kRowHeight - 1,
                       QColor(150 + shade, 52 + shade / 2, 36));
            p.fillRect(x + 1, top + 1, kBrickWidth - 1, 1, QColor(200 + shade, 96 + shade, 70));
        }
    }
    // The shaft between the walls stays dark; its edges fall into shadow.
    p.fillRect(kLeftWallEnd, 0, kRightWallStart - kLeftWallEnd, kClipHeight, Qt::black);
    QLinearGradient left(kLeftWallEnd - 4, 0, kLeftWallEnd, 0);
    left.setColorAt(0, QColor(0, 0, 0, 0));
    left.setColorAt(1, QColor(0, 0, 0, 170));
    p.fillRect(kLeftWallEnd - 4, 0, 4, kClipHeight, left);
    QLinearGradient right(kRightWallStart + 4, 0, kRightWallStart, 0);
    right.setColorAt(0, QColor(0, 0, 0, 0));
    right.setColorAt(1, QColor(0, 0, 0, 170));
    p.fillRect(kRightWallStart, 0, 4, kClipHeight, right);
}

void DrawLadder(QPainter& p, int scroll) {
    p.fillRect(kRailLeft, 0, 2, kClipHeight, kRail);
    p.fillRect(kRailRight, 0, 2, kClipHeight, kRail);
    p.fillRect(kRailLeft + 1, 0, 1, kClipHeight, kRailShade);
    p.fillRect(kRailRight + 1, 0, 1, kClipHeight, kRailShade);
    for (int y = scroll % kRowHeight - kRowHeight; y < kClipHeight; y += kRowHeight) {
        p.fillRect(kRailLeft + 2, y, kRailRight - kRailLeft - 2, 2, kRail);
        p.fillRect(kRailLeft + 2, y + 2, kRailRight - kRailLeft - 2, 1, kRailShade);
    }
}

// Where a hand or foot is in the climbing cycle: on a rung and sliding down with it for
// eight frames, then two frames reaching up to the rung above.
double LimbY(int frame, int phase, double gripTop, const double reach[2]) {
    const int step = (frame + phase) % kLimbCycle;
    return step < 8 ? gripTop + kScrollPerFrame * step : reach[step - 8];
}

// Draws a two-part limb from the joint to the end, bending outward (side -1 left, +1 right).
void DrawLimb(QPainter& p, QPointF root, QPointF end, double segment, int side, const QColor& upper,
              const QColor& lower, double width) {
    const QPointF span = end - root;
    const double distance = std::hypot(span.x(), span.y());
    const double bend =
        distance < 2 * segment ? std::sqrt(segment * segment - distance * distance / 4.0) : 0.0;
    QPointF normal(-span.y() / distance, span.x() / distance);
    if (normal.x() * side < 0) {
        normal = -normal;
    }
    const QPointF joint = (root + end) / 2.0 + normal * bend;
    p.setPen(QPen(upper, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(root, joint);
    p.setPen(QPen(lower, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(joint, end);
}

void DrawClimber(QPainter& p, int frame) {
    const double handReach[2] = {58.0, 49.0};
    const double footReach[2] = {106.0, 99.0};
    const double leftHand = LimbY(frame, 0, 50.0, handReach);
    const double rightHand = LimbY(frame, kLimbCycle / 2, 50.0, handReach);
    const double leftFoot = LimbY(frame, kLimbCycle / 2, 100.0, footReach);
    const double rightFoot = LimbY(frame, 0, 100.0, footReach);

    p.setRenderHint(QPainter::Antialiasing, true);
    // Legs: the near one in khaki, the far one in its shade, as in the pictures.
    DrawLimb(p, {39.5, 87.0}, {36.5, leftFoot}, 14.0, -1, kKhaki, kKhaki, 3.2);
    DrawLimb(p, {44.5, 87.0}, {47.5, rightFoot}, 14.0, 1, kKhakiShade, kKhakiShade, 3.2);
    p.fillRect(QRectF(34.0, leftFoot - 2.0, 5.0, 2.5), kShoe);
    p.fillRect(QRectF(45.0, rightFoot - 2.0, 5.0, 2.5), kShoe);

    p.setPen(Qt::NoPen);
    p.setBrush(kKhaki);
    p.drawRoundedRect(QRectF(37.0, 69.5, 10.0, 17.5), 3.0, 3.0);
    p.fillRect(QRectF(41.0, 74.0, 2.0, 6.0), kKhakiShade);  // the fold down the back
    p.fillRect(QRectF(37.0, 83.0, 10.0, 2.0), kBelt);

    // Arms up in khaki sleeves, tan hands on the rungs.
    DrawLimb(p, {38.5, 72.0}, {33.5, leftHand}, 12.0, -1, kKhakiShade, kKhakiShade, 2.6);
    DrawLimb(p, {45.5, 72.0}, {50.5, rightHand}, 12.0, 1, kKhakiShade, kKhakiShade, 2.6);
    p.setPen(Qt::NoPen);
    p.setBrush(kSkin);
    p.drawEllipse(QPointF(33.5, leftHand), 1.8, 1.8);
    p.drawEllipse(QPointF(50.5, rightHand), 1.8, 1.8);

    // The head from behind: neck, hair, and the cap with its brim.
    p.fillRect(QRectF(40.5, 66.5, 3.0, 3.5), kSkinShade);
    p.setBrush(kHair);
    p.drawEllipse(QPointF(42.0, 63.0), 5.2, 5.4);
    p.setBrush(kCap);
    p.drawChord(QRectF(36.6, 57.2, 10.8, 9.0), 0, 180 * 16);
    p.fillRect(QRectF(36.0, 61.2, 12.0, 1.4), kCapShade);
    p.setRenderHint(QPainter::Antialiasing, false);
}

// An apple about thirteen pixels across, turned by the angle, centred on the point.
void DrawApple(QPainter& p, QPointF centre, double degrees) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.translate(centre);
    p.rotate(degrees);
    p.scale(1.2, 1.2);
    QPainterPath body;
    body.addEllipse(QPointF(-2.0, 0.5), 4.2, 4.8);
    body.addEllipse(QPointF(2.0, 0.5), 4.2, 4.8);
    body.setFillRule(Qt::WindingFill);
    QRadialGradient red(QPointF(-2.0, -2.0), 7.5);
    red.setColorAt(0.0, QColor(255, 120, 100));
    red.setColorAt(0.5, QColor(225, 30, 30));
    red.setColorAt(1.0, QColor(130, 10, 15));
    p.setPen(Qt::NoPen);
    p.setBrush(red);
    p.drawPath(body.simplified());
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(QPointF(-2.6, -1.6), 1.1, 1.6);
    p.setPen(QPen(QColor(110, 70, 30), 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0.0, -3.6), QPointF(0.6, -6.2));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 190, 60));
    p.drawEllipse(QPointF(2.6, -5.4), 2.4, 1.1);
    p.restore();
}

void DrawFallingApple(QPainter& p, int frame) {
    // One apple each time round, gone from view well before the clip starts again.
    constexpr int kFirst = 6;
    const int round = frame % kClipFrames;
    if (round < kFirst) {
        return;
    }
    const double t = round - kFirst;
    const double y = -8.0 + 2.0 * t + 0.14 * t * t;
    if (y > kClipHeight + 12) {
        return;
    }
    const double x = 19.0 + 1.5 * std::sin(t * 0.45);
    const double speed = 2.0 + 0.28 * t;
    p.setRenderHint(QPainter::Antialiasing, true);
    for (int line = -1; line <= 1; ++line) {
        const double streak = std::min(14.0, speed * 1.6) * (line == 0 ? 1.0 : 0.6);
        QLinearGradient fade(0, y - 8 - streak, 0, y - 8);
        fade.setColorAt(0, QColor(255, 220, 200, 0));
        fade.setColorAt(1, QColor(255, 220, 200, 110));
        p.setPen(QPen(QBrush(fade), 0.8));
        p.drawLine(QPointF(x + 3.5 * line, y - 8 - streak), QPointF(x + 3.5 * line, y - 8));
    }
    DrawApple(p, {x, y}, 24.0 * t);
    p.setRenderHint(QPainter::Antialiasing, false);
}

// The top and bottom melt into the black splash screen.
void DrawEdgeFades(QPainter& p) {
    constexpr int kFade = 16;
    QLinearGradient top(0, 0, 0, kFade);
    top.setColorAt(0, QColor(0, 0, 0, 255));
    top.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(0, 0, kClipWidth, kFade, top);
    QLinearGradient bottom(0, kClipHeight, 0, kClipHeight - kFade);
    bottom.setColorAt(0, QColor(0, 0, 0, 255));
    bottom.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(0, kClipHeight - kFade, kClipWidth, kFade, bottom);
}

}  // namespace

QImage DrawClipFrame(int frame) {
    QImage image(kClipWidth, kClipHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    const int scroll = (kScrollPerFrame * frame) % (2 * kRowHeight);
    DrawWalls(p, scroll);
    DrawLadder(p, scroll);
    DrawClimber(p, frame);
    DrawFallingApple(p, frame);
    DrawEdgeFades(p);
    p.end();
    return image;
}

std::vector<std::uint8_t> MakeLogoClip() {
    AviClip clip;
    clip.width = kClipWidth;
    clip.height = kClipHeight;
    clip.framesPerSecond = kClipRate;
    for (int frame = 0; frame < kClipFrames; ++frame) {
        clip.jpegFrames.push_back(EncodeJpegImage(DrawClipFrame(frame), kJpegQuality));
    }
    return EncodeAvi(clip);
}

}  // namespace grb::media
