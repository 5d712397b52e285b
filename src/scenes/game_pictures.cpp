// The game's pictures, painted by code: coins, stars, the gift, the switches' icons, dice and
// their pips, the wheel, the colour tokens and the rest, as anti-aliased shapes on a
// transparent square. No image files needed.
#include "scenes/game_pictures.h"

#include "scenes/cosmetic_pictures.h"

#include <array>
#include <cmath>
#include <functional>
#include <map>

namespace scenes {

namespace {

using namespace rt::shapes;
using rt::Painter;
using Shape = Painter::Shape;

constexpr rt::Color kGold = rt::Color::Hex(0xffc83d);
constexpr rt::Color kGoldDark = rt::Color::Hex(0xb37a12);
constexpr rt::Color kGoldMid = rt::Color::Hex(0xe3a526);
constexpr rt::Color kStarPale = rt::Color::Hex(0xfff3a8);
constexpr rt::Color kInk = rt::Color::Hex(0x14182b);
constexpr rt::Color kWhite = rt::Color::Hex(0xffffff);
constexpr rt::Color kRed = rt::Color::Hex(0xe8262c);
// The alpha is part of the constant, so WithAlpha(kShade, 0.8f) gives a shadow of 0.35 * 0.8 =
// 0.28 opacity, not 0.8.
constexpr rt::Color kShade = rt::Color::Hex(0x000000, 0.35f);
// The index is the option number. The names in Pictures() and the cases of SymbolShape follow this
// same order, so a change here has to be made in all three places.
constexpr std::array<rt::Color, 6> kOptionColors{
    rt::Color::Hex(0x2ecc40), rt::Color::Hex(0xe8262c), rt::Color::Hex(0x1f6fe5),
    rt::Color::Hex(0xffd21f), rt::Color::Hex(0xff5fa8), rt::Color::Hex(0xf4f4f4)};

// Multiplies the alpha the colour already has instead of replacing it, so a translucent colour
// only gets fainter for an `a` below 1.
rt::Color WithAlpha(rt::Color c, float a) {
    return {c.r, c.g, c.b, c.a * a};
}

// Draws a shape with a darker outline and a soft drop shadow, the look of every icon.
void Outlined(Painter& p, const Shape& s, rt::Color fill, rt::Color outline, float width = 0.03f) {
    // Shapes are distance functions, negative inside, and y grows downward. Sampling at y - 0.025
    // moves the shape down by that much, and subtracting 0.02 swells it. The shadow therefore
    // reaches 0.045 below the shape and shows 0.015 beyond the default 0.03 outline.
    p.Fill([&s](float x, float y) { return s(x, y - 0.025f) - 0.02f; }, WithAlpha(kShade, 0.8f));
    // The outline is the whole shape grown by `width` and then covered by the fill, so only its
    // outer band stays visible. An icon needs that much free room inside the unit square, plus the
    // shadow's room at the bottom.
    p.Fill(Grow(s, width), outline);
    p.Fill(s, fill);
}

// A five-pointed star whose ten corners alternate between the two radii every 36 degrees,
// clockwise from straight up. Corner 0 is the top tip at (cx, cy - outer), and corner 5, at 180
// degrees, is the notch at the bottom, cy + inner.
Shape StarShape(float cx, float cy, float outer, float inner) {
    std::vector<rt::Vec2> pts;
    for (int i = 0; i < 10; ++i) {
        const float a = static_cast<float>(i) * 36.0f * rt::Quat::kDegToRad;
        const float r = i % 2 == 0 ? outer : inner;
        pts.push_back({cx + std::sin(a) * r, cy - std::cos(a) * r});
    }
    return Polygon(std::move(pts));
}

void PaintCoin(Painter& p) {
    // The shadow circle is smaller than the coin but sits 0.03 lower. It ends at 0.99 where the
    // coin ends at 0.97, which leaves a thin crescent at the bottom and still fits the square.
    p.Fill(Circle(0.5f, 0.53f, 0.46f), WithAlpha(kShade, 0.8f));
    p.Fill(Circle(0.5f, 0.5f, 0.47f), kGoldDark);
    p.Fill(Circle(0.5f, 0.5f, 0.41f), kGold);
    p.Fill(Ring(0.5f, 0.5f, 0.35f, 0.016f), kGoldMid);
    // The peso sign: a P with two bars across.
    const Shape stem = Capsule(0.43f, 0.31f, 0.43f, 0.70f, 0.045f);
    // The half plane runs along the stem's centre line and drops the ring's left half, so the bowl
    // bulges only to the right.
    const Shape bowl = Intersect(Ring(0.43f, 0.425f, 0.095f, 0.045f), HalfPlane(0.43f, 0, -1, 0));
    // The bars lie 0.04 above and below the bowl's centre at 0.425, and stick out past the stem on
    // the left and the bowl on the right.
    const Shape bars = Union(Capsule(0.34f, 0.385f, 0.62f, 0.385f, 0.016f),
                             Capsule(0.34f, 0.465f, 0.62f, 0.465f, 0.016f));
    p.Fill(Union(Union(stem, bowl), bars), kGoldDark);
    p.Fill(Ellipse(0.36f, 0.3f, 0.12f, 0.06f), WithAlpha(kWhite, 0.35f));
}

void PaintStar(Painter& p) {
    const Shape star = StarShape(0.5f, 0.53f, 0.47f, 0.21f);
    Outlined(p, star, kStarPale, kGoldMid, 0.035f);
    // The shine is cut to the star, since its circle would otherwise spill into the notch between
    // the top and left tips.
    p.Fill(Intersect(star, Circle(0.42f, 0.42f, 0.12f)), WithAlpha(kWhite, 0.55f));
}

void PaintGift(Painter& p) {
    const rt::Color ribbon = rt::Color::Hex(0xffd21f);
    const rt::Color ribbonDark = rt::Color::Hex(0xc79a00);
    Outlined(p, RoundBox(0.5f, 0.66f, 0.34f, 0.26f, 0.04f), kRed, rt::Color::Hex(0x8c1216));
    // The lid spans 0.30 to 0.48 in height and the box starts at 0.40, so the lid has to be
    // painted second to hide the box's top edge. It also overhangs the box by 0.07 on each side.
    Outlined(p, RoundBox(0.5f, 0.39f, 0.41f, 0.09f, 0.04f), rt::Color::Hex(0xff4d52),
             rt::Color::Hex(0x8c1216));
    p.Fill(RoundBox(0.5f, 0.64f, 0.065f, 0.28f, 0.01f), ribbon);
    const Shape bow =
        Union(Ellipse(0.37f, 0.22f, 0.14f, 0.085f), Ellipse(0.63f, 0.22f, 0.14f, 0.085f));
    Outlined(p, bow, ribbon, ribbonDark, 0.025f);
    p.Fill(Union(Ellipse(0.37f, 0.22f, 0.06f, 0.03f), Ellipse(0.63f, 0.22f, 0.06f, 0.03f)),
           ribbonDark);
    // The two loops overlap slightly in the middle, from 0.49 to 0.51, and the knot goes on last
    // to cover the join.
    Outlined(p, Circle(0.5f, 0.26f, 0.06f), ribbon, ribbonDark, 0.02f);
}

Shape NoteShape() {
    const Shape heads =
        Union(Ellipse(0.33f, 0.74f, 0.12f, 0.09f), Ellipse(0.71f, 0.66f, 0.12f, 0.09f));
    const Shape stems = Union(Capsule(0.435f, 0.73f, 0.435f, 0.27f, 0.03f),
                              Capsule(0.815f, 0.65f, 0.815f, 0.19f, 0.03f));
    // The beam's ends at 0.405 and 0.845 are the outer edges of the two stems, 0.435 - 0.03 and
    // 0.815 + 0.03, and it is deep enough there to swallow their round tops. Moving a stem means
    // moving the beam with it.
    const Shape beam =
        Polygon({{0.405f, 0.22f}, {0.845f, 0.12f}, {0.845f, 0.25f}, {0.405f, 0.35f}});
    // The parts are joined before they are outlined, so the outline follows the whole note and
    // draws no lines where the parts overlap.
    return Union(Union(heads, stems), beam);
}

Shape SpeakerShape() {
    const Shape box = RoundBox(0.22f, 0.5f, 0.1f, 0.12f, 0.02f);
    const Shape cone = Polygon({{0.28f, 0.38f}, {0.52f, 0.18f}, {0.52f, 0.82f}, {0.28f, 0.62f}});
    return Union(box, cone);
}

Shape Slash() {
    return Capsule(0.16f, 0.16f, 0.84f, 0.84f, 0.055f);
}

void PaintMusic(Painter& p, bool on) {
    Outlined(p, NoteShape(), on ? kWhite : rt::Color::Hex(0xa9aec4), kInk, 0.025f);
    if (!on) Outlined(p, Slash(), kRed, kInk, 0.025f);
}

// The two states differ in shape as well as colour: on adds sound waves, off greys the speaker and
// puts a red cross in the space where the waves would be.
void PaintSfx(Painter& p, bool on) {
    Shape speaker = SpeakerShape();
    if (on) {
        // Together the two half planes keep the points where |y - 0.5| is less than x - 0.56, a
        // right angle opening to the right. It cuts the full rings below down to arcs in front of
        // the cone.
        const Shape wedge =
            Intersect(HalfPlane(0.56f, 0.5f, -1, 1.0f), HalfPlane(0.56f, 0.5f, -1, -1.0f));
        const Shape waves = Intersect(
            Union(Ring(0.54f, 0.5f, 0.15f, 0.035f), Ring(0.54f, 0.5f, 0.3f, 0.035f)), wedge);
        Outlined(p, Union(speaker, waves), kWhite, kInk, 0.025f);
    } else {
        Outlined(p, speaker, rt::Color::Hex(0xa9aec4), kInk, 0.025f);
        const Shape cross = Union(Capsule(0.64f, 0.36f, 0.88f, 0.64f, 0.045f),
                                  Capsule(0.64f, 0.64f, 0.88f, 0.36f, 0.045f));
        Outlined(p, cross, kRed, kInk, 0.025f);
    }
}

void PaintInfo(Painter& p) {
    const Shape glyph =
        Union(Circle(0.5f, 0.29f, 0.065f), Capsule(0.5f, 0.45f, 0.5f, 0.73f, 0.058f));
    Outlined(p, Union(Ring(0.5f, 0.5f, 0.42f, 0.045f), glyph), kWhite, kInk, 0.02f);
}

void PaintBack(Painter& p) {
    const Shape head = Polygon({{0.22f, 0.5f}, {0.48f, 0.27f}, {0.48f, 0.73f}});
    const Shape shaft = Capsule(0.42f, 0.5f, 0.76f, 0.5f, 0.07f);
    Outlined(p, Union(head, shaft), kWhite, kInk, 0.025f);
}

// Walks the nine places of a 3 by 3 grid, with i % 3 as the column and i / 3 as the row, and asks
// DiePipAt which ones are filled. A face outside one to six paints nothing.
void PaintPips(Painter& p, int n, rt::Color pip) {
    constexpr std::array<float, 3> kAt{0.26f, 0.5f, 0.74f};
    constexpr float r = 0.085f;
    for (int i = 0; i < 9; ++i) {
        if (!DiePipAt(n, i)) continue;
        const float x = kAt[static_cast<std::size_t>(i % 3)],
                    y = kAt[static_cast<std::size_t>(i / 3)];
        // The last argument is a box around this pip, 0.01 wider than the circle on each side to
        // leave room for its soft edge. It has to grow with the radius.
        p.Fill(Circle(x, y, r), pip, {x - r - 0.01f, y - r - 0.01f, x + r + 0.01f, y + r + 0.01f});
    }
}

void PaintDie(Painter& p, int n) {
    Outlined(p, RoundBox(0.5f, 0.5f, 0.42f, 0.42f, 0.1f), rt::Color::Hex(0xf4f4f4),
             rt::Color::Hex(0x9aa0b8), 0.025f);
    PaintPips(p, n, kInk);
}

void PaintColorDie(Painter& p) {
    // A cube seen from a corner: the top and two sides in three of the option colours.
    const rt::Vec2 c{0.5f, 0.52f};
    const float s = 0.4f;
    // The six outer corners form a nearly regular hexagon, 0.87 standing for the cosine of 30
    // degrees. With s = 0.4, `left` is at (0.152, 0.32) and `bl` at (0.152, 0.72). The centre `c`
    // is the cube's nearest corner, shared by all three visible faces.
    const rt::Vec2 top{c.x, c.y - s}, left{c.x - s * 0.87f, c.y - s * 0.5f},
        right{c.x + s * 0.87f, c.y - s * 0.5f}, bottom{c.x, c.y + s},
        bl{c.x - s * 0.87f, c.y + s * 0.5f}, br{c.x + s * 0.87f, c.y + s * 0.5f};
    const Shape cube = Polygon({top, right, br, bottom, bl, left});
    p.Fill(Grow(cube, 0.04f), kInk);
    p.Fill(Polygon({top, right, c, left}), kOptionColors[1]);
    p.Fill(Polygon({left, c, bottom, bl}), kOptionColors[0]);
    p.Fill(Polygon({c, right, br, bottom}), kOptionColors[2]);
    // The three inner edges come after the faces, as they cover the seams where the colours meet.
    for (auto [a, b] : {std::pair{c, bottom}, std::pair{c, left}, std::pair{c, right}})
        p.Fill(Capsule(a.x, a.y, b.x, b.y, 0.012f), kInk);
}

void PaintWheel(Painter& p) {
    const float cx = 0.5f, cy = 0.53f, r = 0.4f;
    p.Fill(Circle(cx, cy + 0.02f, 0.46f), WithAlpha(kShade, 0.8f));
    p.Fill(Circle(cx, cy, 0.46f), kGoldDark);
    // Twelve sectors of 30 degrees take the six colours twice round, so sectors 0 and 6, opposite
    // each other, are both green.
    for (int i = 0; i < 12; ++i)
        p.Fill(Sector(cx, cy, r, static_cast<float>(i) * 30, static_cast<float>(i + 1) * 30),
               kOptionColors[static_cast<std::size_t>(i % 6)]);
    for (int i = 0; i < 12; ++i) {
        const float a = (static_cast<float>(i) * 30) * rt::Quat::kDegToRad;
        p.Fill(Capsule(cx, cy, cx + std::sin(a) * r, cy - std::cos(a) * r, 0.006f),
               WithAlpha(kInk, 0.6f));
        // Adding 0.26 radians, about half of 30 degrees, puts each dot midway between two
        // dividers. At radius 0.435 and 0.02 in size it stays on the gold rim between 0.4 and
        // 0.46.
        const float bx = cx + std::sin(a + 0.26f) * 0.435f, by = cy - std::cos(a + 0.26f) * 0.435f;
        p.Fill(Circle(bx, by, 0.02f), kStarPale);
    }
    p.Fill(Circle(cx, cy, 0.08f), kGold);
    p.Fill(Circle(cx, cy, 0.035f), kGoldDark);
    // Painted last, so that the pointer lies over the rim. The coloured sectors begin at y = 0.13
    // and the tip reaches 0.17, just inside them.
    Outlined(p, Polygon({{0.43f, 0.02f}, {0.57f, 0.02f}, {0.5f, 0.17f}}), kWhite, kInk, 0.02f);
}

void PaintBulb(Painter& p) {
    p.Glow(0.5f, 0.5f, 0.5f, WithAlpha(rt::Color::Hex(0xffb347), 0.9f));
    p.Fill(Circle(0.5f, 0.5f, 0.22f), rt::Color::Hex(0xffc15a));
    p.Fill(Circle(0.46f, 0.46f, 0.11f), rt::Color::Hex(0xfff4d0));
}

void PaintTrophy(Painter& p) {
    // The lower half of the circle meets the box exactly at y = 0.3 with the same half width of
    // 0.3, which gives a cup with straight sides and a round bottom.
    const Shape cup = Union(Intersect(Circle(0.5f, 0.3f, 0.3f), HalfPlane(0.5f, 0.3f, 0, -1)),
                            RoundBox(0.5f, 0.22f, 0.3f, 0.08f, 0.02f));
    const Shape handles = Union(Ring(0.2f, 0.36f, 0.1f, 0.03f), Ring(0.8f, 0.36f, 0.1f, 0.03f));
    const Shape foot =
        Union(RoundBox(0.5f, 0.7f, 0.05f, 0.1f, 0.02f), RoundBox(0.5f, 0.84f, 0.22f, 0.06f, 0.03f));
    Outlined(p, Union(Union(cup, Intersect(handles, HalfPlane(0.5f, 0.48f, 0, 1))), foot), kGold,
             kGoldDark, 0.03f);
    p.Fill(StarShape(0.5f, 0.36f, 0.12f, 0.055f), kGoldDark);
}

void PaintCheck(Painter& p) {
    const Shape tick = Union(Capsule(0.2f, 0.52f, 0.42f, 0.74f, 0.07f),
                             Capsule(0.42f, 0.74f, 0.82f, 0.26f, 0.07f));
    Outlined(p, tick, kWhite, kInk, 0.025f);
}

void PaintClose(Painter& p) {
    const Shape x = Union(Capsule(0.24f, 0.24f, 0.76f, 0.76f, 0.07f),
                          Capsule(0.24f, 0.76f, 0.76f, 0.24f, 0.07f));
    Outlined(p, x, kWhite, kInk, 0.025f);
}

void PaintLock(Painter& p) {
    // The ring is cut at y = 0.5, while the body starts at 0.43, so the cut ends stay hidden
    // inside the body.
    const Shape shackle = Intersect(Ring(0.5f, 0.4f, 0.19f, 0.05f), HalfPlane(0.5f, 0.5f, 0, 1));
    const Shape body = RoundBox(0.5f, 0.65f, 0.3f, 0.22f, 0.05f);
    Outlined(p, Union(shackle, body), kGold, kGoldDark, 0.03f);
    p.Fill(Union(Circle(0.5f, 0.62f, 0.05f), Capsule(0.5f, 0.62f, 0.5f, 0.74f, 0.025f)), kGoldDark);
}

void PaintPlay(Painter& p) {
    Outlined(p, Polygon({{0.3f, 0.18f}, {0.84f, 0.5f}, {0.3f, 0.82f}}), kWhite, kInk, 0.03f);
}

void PaintPointer(Painter& p) {
    Outlined(p, Polygon({{0.2f, 0.12f}, {0.8f, 0.12f}, {0.5f, 0.9f}}), kGold, kGoldDark, 0.035f);
}

// A round token in one of the option colours with a gold rim: the colour a result names.
void PaintColorToken(Painter& p, rt::Color c) {
    p.Fill(Circle(0.5f, 0.53f, 0.46f), WithAlpha(kShade, 0.8f));
    p.Fill(Circle(0.5f, 0.5f, 0.47f), kGoldDark);
    p.Fill(Circle(0.5f, 0.5f, 0.42f), kGold);
    p.Fill(Circle(0.5f, 0.5f, 0.35f), c);
    p.Fill(Ring(0.5f, 0.5f, 0.35f, 0.012f), WithAlpha(kInk, 0.5f));
    p.Fill(Ellipse(0.4f, 0.34f, 0.13f, 0.07f), WithAlpha(kWhite, 0.35f));
}

// The colour-blind aid's symbols, one per option colour in option order: each a dark shape
// in a pale rim, so it reads on every colour and is told apart by its outline alone.
Shape SymbolShape(int option) {
    // The cases follow the order of kOptionColors. The default draws option 5 and also catches
    // every number out of range.
    switch (option) {
        case 0:  // green: a triangle
            return Polygon({{0.5f, 0.16f}, {0.86f, 0.8f}, {0.14f, 0.8f}});
        case 1:  // red: a disc
            return Circle(0.5f, 0.5f, 0.33f);
        case 2:  // blue: a square
            return RoundBox(0.5f, 0.5f, 0.29f, 0.29f, 0.03f);
        case 3:  // yellow: a star
            return StarShape(0.5f, 0.52f, 0.4f, 0.17f);
        case 4:  // pink: a cross
            return Union(RoundBox(0.5f, 0.5f, 0.34f, 0.1f, 0.02f),
                         RoundBox(0.5f, 0.5f, 0.1f, 0.34f, 0.02f));
        default:  // white: a ring
            return Ring(0.5f, 0.5f, 0.27f, 0.085f);
    }
}

void PaintSymbol(Painter& p, int option) {
    const Shape s = SymbolShape(option);
    p.Fill(Grow(s, 0.06f), WithAlpha(kWhite, 0.9f));
    p.Fill(s, kInk);
}

using Paint = std::function<void(Painter&)>;

// The table is built on the first call and kept for the rest of the run, so the reference returned
// stays valid.
const std::map<std::string, Paint>& Pictures() {
    static const std::map<std::string, Paint> pictures = [] {
        std::map<std::string, Paint> m;
        m["coin"] = PaintCoin;
        m["star"] = PaintStar;
        m["gift"] = PaintGift;
        m["music_on"] = [](Painter& p) { PaintMusic(p, true); };
        m["music_off"] = [](Painter& p) { PaintMusic(p, false); };
        m["sfx_on"] = [](Painter& p) { PaintSfx(p, true); };
        m["sfx_off"] = [](Painter& p) { PaintSfx(p, false); };
        m["info"] = PaintInfo;
        m["back"] = PaintBack;
        m["circle"] = [](Painter& p) { p.Fill(Circle(0.5f, 0.5f, 0.5f), kWhite); };
        m["rounded"] = [](Painter& p) { p.Fill(RoundBox(0.5f, 0.5f, 0.5f, 0.5f, 0.18f), kWhite); };
        for (int n = 1; n <= 6; ++n) {
            // The face number is captured by value because the painter runs long after the loop
            // has ended; a reference would dangle.
            m["dice_" + std::to_string(n)] = [n](Painter& p) { PaintDie(p, n); };
            // Pips alone, painted over a die's coloured face.
            m["pips_" + std::to_string(n)] = [n](Painter& p) { PaintPips(p, n, kInk); };
        }
        m["dice_color"] = PaintColorDie;
        m["wheel"] = PaintWheel;
        m["bulb"] = PaintBulb;
        m["trophy"] = PaintTrophy;
        m["check"] = PaintCheck;
        m["close"] = PaintClose;
        m["lock"] = PaintLock;
        m["play"] = PaintPlay;
        m["pointer"] = PaintPointer;
        const std::array<const char*, 6> colourNames{"green",  "red",  "blue",
                                                     "yellow", "pink", "white"};
        for (std::size_t i = 0; i < 6; ++i) {
            const rt::Color c = kOptionColors[i];
            // The "roleta_" and "color_" names paint the same token, so a change to
            // PaintColorToken shows under both.
            m[std::string("roleta_") + colourNames[i]] = [c](Painter& p) { PaintColorToken(p, c); };
            const int option = static_cast<int>(i);
            m[std::string("symbol_") + colourNames[i]] = [option](Painter& p) {
                PaintSymbol(p, option);
            };
            m[std::string("color_") + colourNames[i]] = [c](Painter& p) { PaintColorToken(p, c); };
        }
        return m;
    }();
    return pictures;
}

}  // namespace

// Row 0 is an empty face, which lets n index the table directly. Face 2 has pips at places 0 and
// 8, the top left and bottom right corners.
bool DiePipAt(int n, int place) {
    // Rows of three places, top left first, for faces one to six.
    constexpr std::array<std::array<bool, 9>, 7> kPlaces{{
        {},
        {{false, false, false, false, true, false, false, false, false}},
        {{true, false, false, false, false, false, false, false, true}},
        {{true, false, false, false, true, false, false, false, true}},
        {{true, false, true, false, false, false, true, false, true}},
        {{true, false, true, false, true, false, true, false, true}},
        {{true, false, true, true, false, true, true, false, true}},
    }};
    // This has to come before the casts, which would turn a negative number into a huge index.
    if (n < 0 || n > 6 || place < 0 || place > 8) return false;
    return kPlaces[static_cast<std::size_t>(n)][static_cast<std::size_t>(place)];
}

// Checks the same two sources as PaintGamePicture, so a new source of pictures has to be added to
// both.
bool HasGamePicture(const std::string& name) {
    // The shop's textures are pictures too, though they fill their square edge to edge.
    return Pictures().count(name) > 0 || IsCosmeticTexture(name);
}

// Lists only the names in Pictures(), in the map's alphabetical order; the shop's textures are
// left out although HasGamePicture accepts them.
std::vector<std::string> GamePictureNames() {
    std::vector<std::string> names;
    for (auto& [name, paint] : Pictures()) names.push_back(name);
    return names;
}

// A name in the table wins over a shop texture of the same name. For any other name the result is
// whatever PaintCosmeticTexture reports.
bool PaintGamePicture(const std::string& name, Painter& p) {
    auto it = Pictures().find(name);
    if (it == Pictures().end()) return PaintCosmeticTexture(name, p);
    it->second(p);
    return true;
}

// Has no entry in Pictures(), so GamePictureNames does not list it and callers reach it through
// this function.
void PaintLetterRing(Painter& p) {
    Outlined(p, Ring(0.5f, 0.5f, 0.42f, 0.04f), kWhite, kInk, 0.02f);
}

}  // namespace scenes
