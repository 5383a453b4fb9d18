// The 17 board pictures, drawn as pixel art in code and built once on first use.
#include "PictureSet.h"

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace grb {

namespace {

constexpr int kTileSize = kCellSize;          // tiles are one cell square
constexpr int kFigureWidth = kCellSize;       // figures are one cell wide...
constexpr int kFigureHeight = kCellSize + 1;  // ...and one pixel taller, onto the cell below
// That last row stays on the cell below after the figure has gone, so every figure's art leaves
// it empty: the figures stand on the bottom row of their own cell.

// Figure backgrounds: near-white, so AND-ing a figure onto white tints its cell only faintly.
constexpr Rgb kPlayerBackground = MakeRgb(255, 248, 255);
constexpr Rgb kEnemyBackground = MakeRgb(240, 248, 255);

// One colour of a piece of pixel art, keyed by the character that stands for it.
struct Ink {
    char key;
    Rgb colour;
};

// Turns rows of characters into a picture; every character must have an ink.
Picture Paint(std::span<const std::string_view> rows, std::span<const Ink> inks) {
    const int height = static_cast<int>(rows.size());
    const int width = height == 0 ? 0 : static_cast<int>(rows[0].size());
    Picture picture(width, height, kWhite);
    for (int y = 0; y < height; ++y) {
        const std::string_view row = rows[std::size_t(y)];
        if (static_cast<int>(row.size()) != width) {
            throw std::logic_error("pixel art row " + std::to_string(y) + " has the wrong width");
        }
        for (int x = 0; x < width; ++x) {
            const char key = row[std::size_t(x)];
            bool found = false;
            for (const Ink& ink : inks) {
                if (ink.key == key) {
                    picture.Set(x, y, ink.colour);
                    found = true;
                    break;
                }
            }
            if (!found) {
                throw std::logic_error(std::string("pixel art uses an unknown key '") + key + "'");
            }
        }
    }
    return picture;
}

// Copies the picture without one of its columns.
Picture WithoutColumn(const Picture& picture, int column) {
    Picture out(picture.width - 1, picture.height, kWhite);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            out.Set(x, y, picture.At(x < column ? x : x + 1, y));
        }
    }
    return out;
}

// The climbing pose facing the other way: mirrored, then its last column dropped. That column
// is column 0 of the unmirrored pose, which the art keeps empty, so the figure stays whole.
Picture MirroredClimb(const Picture& climb) {
    return WithoutColumn(climb.Mirrored(), climb.width - 1);
}

// 1: ladder rails at columns 0 and 18 and rungs at rows 3 and 13; column 19 stays white so
// ladders in neighbouring columns do not touch.
Picture LadderTile() {
    Picture p(kTileSize, kTileSize, kWhite);
    for (int y = 0; y < kTileSize; ++y) {
        p.Set(0, y, kBlack);
        p.Set(18, y, kBlack);
    }
    for (int x = 0; x <= 18; ++x) {
        p.Set(x, 3, kBlack);
        p.Set(x, 13, kBlack);
    }
    return p;
}

// 2: running-bond brickwork. The top course (rows 0-3) continues the bottom course (rows 16-19)
// of the tile above, so those two make one brick 8 rows tall; the middle course is 6 rows.
Picture BrickTile() {
    constexpr Rgb kFace = MakeRgb(128, 0, 0);
    constexpr Rgb kLit = MakeRgb(142, 10, 6);    // top and left edges of each brick
    constexpr Rgb kShaded = MakeRgb(114, 0, 0);  // bottom and right edges
    constexpr Rgb kFleck = MakeRgb(120, 4, 4);   // a little grain on the faces
    constexpr Rgb kMortar = MakeRgb(34, 26, 26);

    Picture p(kTileSize, kTileSize, kFace);
    for (int y = 0; y < kTileSize; ++y) {
        const bool middleCourse = y >= 7 && y <= 12;
        const int jointStart = middleCourse ? 0 : 9;
        // The brick's own edges: the joint sits at columns jointStart..jointStart+2.
        const int firstColumn = jointStart + 3;        // first face column after the joint
        const int lastColumn = middleCourse ? 19 : 8;  // last face column before a joint
        for (int x = 0; x < kTileSize; ++x) {
            const bool bed = (y >= 4 && y <= 6) || (y >= 13 && y <= 15);
            const bool joint = x >= jointStart && x <= jointStart + 2;
            if (bed || joint) {
                p.Set(x, y, kMortar);
            } else if (y == 16 || y == 7 || x == firstColumn) {
                p.Set(x, y, kLit);
            } else if (y == 3 || y == 12 || x == lastColumn) {
                p.Set(x, y, kShaded);
            } else if ((x * 7 + y * 5) % 11 == 0) {
                p.Set(x, y, kFleck);
            }
        }
    }
    return p;
}

// 3: an apple. The art is 14 x 14 and sits at columns 3-16, rows 5-18 of a white tile.
Picture AppleTile() {
    constexpr int kLeft = 3;
    constexpr int kTop = 5;
    static constexpr std::string_view kArt[] = {
        ".......o..gg..",  //
        ".......o.gggG.",  //
        "...rrr.orgGG..",  //
        "..rwwrRRRRRd..",  //
        ".rwwRRRRRRRRd.",  //
        ".rwRRRRRRRRRdd",  //
        "rRRRRRRRRRRRdd",  //
        "rRRRRRRRRRRddp",  //
        "RRRRRRRRRRRddp",  //
        "dRRRRRRRRRdddp",  //
        ".dRRRRRRRdddp.",  //
        ".ddRRRRRdddpp.",  //
        "..pddddddddp..",  //
        "...ppp..ppp...",  //
    };
    static constexpr Ink kInks[] = {
        {'.', kWhite},
        {'o', MakeRgb(128, 128, 0)},    // stalk, olive
        {'g', MakeRgb(40, 170, 40)},    // leaf
        {'G', MakeRgb(0, 110, 20)},     // leaf, shaded
        {'w', MakeRgb(255, 190, 190)},  // shine
        {'r', MakeRgb(255, 64, 48)},    // lit red
        {'R', MakeRgb(220, 0, 0)},      // red
        {'d', MakeRgb(140, 0, 0)},      // dark red
        {'p', MakeRgb(100, 0, 90)},     // purple shadow
    };
    const Picture art = Paint(kArt, kInks);
    Picture p(kTileSize, kTileSize, kWhite);
    for (int y = 0; y < art.height; ++y) {
        for (int x = 0; x < art.width; ++x) {
            p.Set(kLeft + x, kTop + y, art.At(x, y));
        }
    }
    return p;
}

// The player, facing left, in his colours.
constexpr Ink kPlayerInks[] = {
    {'.', kPlayerBackground},     {'c', player_colours::kCap},   {'C', player_colours::kCapShade},
    {'h', player_colours::kHair}, {'f', player_colours::kSkin},  {'s', player_colours::kSkinShade},
    {'e', player_colours::kEye},  {'k', player_colours::kKhaki}, {'K', player_colours::kKhakiShade},
    {'b', player_colours::kBelt}, {'S', player_colours::kShoe},  {'n', player_colours::kSole},
};

// 5: walking, feet apart.
constexpr std::string_view kPlayerWalkArt[] = {
    "........cccc........",  //
    ".......cccccc.......",  //
    ".....CCCCCCCC.......",  //
    ".......fefhhh.......",  //
    "......ffffffh.......",  //
    ".......fffff........",  //
    "........sff.........",  //
    ".......kkkkkk.......",  //
    "......KkkkkkkK......",  //
    "......KkkkkkkK......",  //
    ".....KKkkkkkkKK.....",  //
    ".....f.kkkkkk.f.....",  //
    ".......bbbbbb.......",  //
    ".......kkkkkk.......",  //
    "......kkkkKKK.......",  //
    "......kkk..KKK......",  //
    ".....kkk....KK......",  //
    ".....kk......KK.....",  //
    "...SSSS.....SSSS....",  //
    "...nnnn.....nnnn....",  //
    "....................",  //
};

// 6: standing, feet together.
constexpr std::string_view kPlayerStandArt[] = {
    "........cccc........",  //
    ".......cccccc.......",  //
    ".....CCCCCCCC.......",  //
    ".......fefhhh.......",  //
    "......ffffffh.......",  //
    ".......fffff........",  //
    "........sff.........",  //
    ".......kkkkkk.......",  //
    "......KkkkkkkK......",  //
    "......KkkkkkkK......",  //
    "......KkkkkkkK......",  //
    "......KkkkkkkK......",  //
    "......fbbbbbbf......",  //
    ".......kkkkkk.......",  //
    ".......kkkKkk.......",  //
    "........kk.KK.......",  //
    "........kk.KK.......",  //
    "........kk.KK.......",  //
    ".......SSSSSSS......",  //
    ".......nnnnnnn......",  //
    "....................",  //
};

// 9: climbing, seen from behind with the hands up and the left leg drawn up.
// Column 0 must stay empty: the mirrored pose drops it.
constexpr std::string_view kPlayerClimbArt[] = {
    "......f......f......",  //
    "......K..cc..K......",  //
    "......K.cccc.K......",  //
    "......K.hhhh.K......",  //
    "......Kfhhhhfk......",  //
    "......K.hhhh.K......",  //
    "......KK.ss.KK......",  //
    ".......kkkkkk.......",  //
    ".......kkkkkk.......",  //
    ".......kkKKkk.......",  //
    ".......kkKKkk.......",  //
    ".......kkkkkk.......",  //
    ".......bbbbbb.......",  //
    ".......kkkkkk.......",  //
    ".......kkk.KK.......",  //
    "......SSSS.KK.......",  //
    "......nnnn.KK.......",  //
    "...........KK.......",  //
    "..........SSS.......",  //
    "..........nnn.......",  //
    "....................",  //
};

// The enemy, facing left: a hooded figure in blues, the face in shadow with pale eyes.
constexpr Ink kEnemyInks[] = {
    {'.', kEnemyBackground},       {'N', MakeRgb(10, 20, 110)},  // navy outline of the hood
    {'B', MakeRgb(40, 80, 200)},                                 // hood and robe
    {'L', MakeRgb(110, 160, 240)},                               // light blue highlight
    {'D', MakeRgb(14, 16, 60)},                                  // face in shadow
    {'e', MakeRgb(190, 230, 255)},                               // eyes
    {'T', MakeRgb(60, 110, 220)},                                // tunic
    {'t', MakeRgb(30, 60, 160)},                                 // tunic, shaded
    {'m', MakeRgb(150, 190, 250)},                               // hands (pale blue gloves)
    {'X', MakeRgb(16, 24, 80)},                                  // boots
    {'x', MakeRgb(0, 0, 40)},                                    // soles
};

// 11: walking, feet apart.
constexpr std::string_view kEnemyWalkArt[] = {
    "..........N.........",  //
    ".........NBN........",  //
    "........NBLBN.......",  //
    ".......NBBLBBN......",  //
    "......NDDDBBBN......",  //
    "......DeDeDBBN......",  //
    "......NDDDBBBN......",  //
    ".....NBBBBBBBBN.....",  //
    ".....BTTTTTTTtB.....",  //
    ".....BTLTTTTTtB.....",  //
    "....mBTLTTTTTtBm....",  //
    "......NNNNNNNN......",  //
    "......TTTTTTTt......",  //
    ".....TTTTTTTTTt.....",  //
    ".....ttt....ttt.....",  //
    ".....tt......tt.....",  //
    "....tt........tt....",  //
    "...XXX.......XXX....",  //
    "..XXXX......XXXX....",  //
    "..xxxx......xxxx....",  //
    "....................",  //
};

// 12: standing, feet together.
constexpr std::string_view kEnemyStandArt[] = {
    "..........N.........",  //
    ".........NBN........",  //
    "........NBLBN.......",  //
    ".......NBBLBBN......",  //
    "......NDDDBBBN......",  //
    "......DeDeDBBN......",  //
    "......NDDDBBBN......",  //
    ".....NBBBBBBBBN.....",  //
    ".....BTTTTTTTtB.....",  //
    ".....BTLTTTTTtB.....",  //
    ".....mTLTTTTTtm.....",  //
    "......NNNNNNNN......",  //
    "......TTTTTTTt......",  //
    ".....TTTTTTTTTt.....",  //
    ".......tt..tt.......",  //
    ".......tt..tt.......",  //
    ".......tt..tt.......",  //
    "......XXX.XXX.......",  //
    ".....XXXXXXXX.......",  //
    ".....xxxxxxxx.......",  //
    "....................",  //
};

// 15: climbing, seen from behind with the hands up and the left leg drawn up.
// Column 0 must stay empty: the mirrored pose drops it.
constexpr std::string_view kEnemyClimbArt[] = {
    ".....m...NN...m.....",  //
    ".....B..NBBN..B.....",  //
    ".....B.NBBBBN.B.....",  //
    ".....B.NBLBBN.B.....",  //
    ".....B.NBLBBN.B.....",  //
    ".....BNBBBBBBNB.....",  //
    ".....BNBBBBBBNB.....",  //
    ".....NBBBBBBBBN.....",  //
    "......TTTTTTTt......",  //
    "......TLTTTTTt......",  //
    "......TLTTTTTt......",  //
    "......NNNNNNNN......",  //
    "......TTTTTTTt......",  //
    ".....TTTTTTTTTt.....",  //
    ".......ttt.tt.......",  //
    "......XXXX.tt.......",  //
    "......xxxx.tt.......",  //
    "...........tt.......",  //
    "..........XXX.......",  //
    "..........xxx.......",  //
    "....................",  //
};

PictureSet Build() {
    PictureSet set;
    const Picture blank(kTileSize, kTileSize, kWhite);
    set[Empty] = blank;
    set[Ladder] = LadderTile();
    set[Brick] = BrickTile();
    set[Apple] = AppleTile();
    set[HiddenLadder] = blank;

    const Picture playerWalk = Paint(kPlayerWalkArt, kPlayerInks);
    const Picture playerStand = Paint(kPlayerStandArt, kPlayerInks);
    const Picture playerClimb = Paint(kPlayerClimbArt, kPlayerInks);
    set[kPlayerLeft] = playerWalk;
    set[kPlayerLeft + 1] = playerStand;
    set[kPlayerRight] = playerWalk.Mirrored();
    set[kPlayerRight + 1] = playerStand.Mirrored();
    set[kPlayerClimb] = playerClimb;
    set[kPlayerClimb + 1] = MirroredClimb(playerClimb);

    const Picture enemyWalk = Paint(kEnemyWalkArt, kEnemyInks);
    const Picture enemyStand = Paint(kEnemyStandArt, kEnemyInks);
    const Picture enemyClimb = Paint(kEnemyClimbArt, kEnemyInks);
    set[kEnemyLeft] = enemyWalk;
    set[kEnemyLeft + 1] = enemyStand;
    set[kEnemyRight] = enemyWalk.Mirrored();
    set[kEnemyRight + 1] = enemyStand.Mirrored();
    set[kEnemyClimb] = enemyClimb;
    set[kEnemyClimb + 1] = MirroredClimb(enemyClimb);

    for (int i = kPlayerLeft; i < kPictureCount; ++i) {
        const Picture& figure = set[std::size_t(i)];
        const bool climbMirror = i == kPlayerClimb + 1 || i == kEnemyClimb + 1;
        if (figure.width != kFigureWidth - (climbMirror ? 1 : 0) ||
            figure.height != kFigureHeight) {
            throw std::logic_error("figure picture " + std::to_string(i) + " has the wrong size");
        }
    }
    return set;
}

}  // namespace

const PictureSet& Pictures() {
    static const PictureSet pictures = Build();
    return pictures;
}

}  // namespace grb
