#include "sprites.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>

#include "font.h"

namespace app {

// ---------------------------------------------------------------------------------------------
// Painter

Painter::Painter(int width, int height, float unit)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      unit_(unit),
      rgba_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0.0f) {}

void Painter::Blend(int i, rt::Color c, float coverage) {
    const float a = c.a * coverage;
    if (a <= 0) return;
    float* p = &rgba_[static_cast<std::size_t>(i) * 4];
    const float keep = 1 - a;
    p[0] = c.r * a + p[0] * keep;
    p[1] = c.g * a + p[1] * keep;
    p[2] = c.b * a + p[2] * keep;
    p[3] = a + p[3] * keep;
}

void Painter::Fill(const Shape& shape, rt::Color color, Bounds b) {
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    const int x0 = static_cast<int>(std::clamp(std::floor(b.x0 * unit_) - 1, 0.0f, w));
    const int y0 = static_cast<int>(std::clamp(std::floor(b.y0 * unit_) - 1, 0.0f, h));
    const int x1 = static_cast<int>(std::clamp(std::ceil(b.x1 * unit_) + 1, 0.0f, w));
    const int y1 = static_cast<int>(std::clamp(std::ceil(b.y1 * unit_) + 1, 0.0f, h));
    for (int y = y0; y < y1; ++y) {
        const float uy = (static_cast<float>(y) + 0.5f) / unit_;
        for (int x = x0; x < x1; ++x) {
            const float ux = (static_cast<float>(x) + 0.5f) / unit_;
            const float coverage = std::clamp(0.5f - shape(ux, uy) * unit_, 0.0f, 1.0f);
            if (coverage > 0) Blend(y * width_ + x, color, coverage);
        }
    }
}

void Painter::Glow(float cx, float cy, float radius, rt::Color color) {
    const int x0 = std::max(0, static_cast<int>((cx - radius) * unit_));
    const int y0 = std::max(0, static_cast<int>((cy - radius) * unit_));
    const int x1 = std::min(width_, static_cast<int>((cx + radius) * unit_) + 1);
    const int y1 = std::min(height_, static_cast<int>((cy + radius) * unit_) + 1);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / unit_ - cx;
            const float dy = (static_cast<float>(y) + 0.5f) / unit_ - cy;
            const float t = 1 - std::sqrt(dx * dx + dy * dy) / radius;
            if (t > 0) Blend(y * width_ + x, color, t * t);
        }
    }
}

void Painter::VerticalGradient(rt::Color top, rt::Color bottom) {
    for (int y = 0; y < height_; ++y) {
        const float t = height_ > 1 ? static_cast<float>(y) / static_cast<float>(height_ - 1) : 0;
        const rt::Color c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t,
                          top.b + (bottom.b - top.b) * t, top.a + (bottom.a - top.a) * t};
        for (int x = 0; x < width_; ++x) {
            float* p = &rgba_[(static_cast<std::size_t>(y) * width_ + x) * 4];
            p[0] = c.r * c.a;
            p[1] = c.g * c.a;
            p[2] = c.b * c.a;
            p[3] = c.a;
        }
    }
}

void Painter::Stamp(const std::vector<float>& mask, int maskW, int maskH, int x, int y,
                    rt::Color color) {
    for (int my = 0; my < maskH; ++my) {
        const int py = y + my;
        if (py < 0 || py >= height_) continue;
        for (int mx = 0; mx < maskW; ++mx) {
            const int px = x + mx;
            if (px < 0 || px >= width_) continue;
            Blend(py * width_ + px, color, mask[static_cast<std::size_t>(my) * maskW + mx]);
        }
    }
}

SDL_Surface* Painter::ToSurface() const {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    for (int y = 0; y < height_; ++y) {
        auto* row = static_cast<Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
        for (int x = 0; x < width_; ++x) {
            const float* p = &rgba_[(static_cast<std::size_t>(y) * width_ + x) * 4];
            const float a = std::clamp(p[3], 0.0f, 1.0f);
            // Stored premultiplied; the surface wants straight alpha.
            auto channel = [a](float v) {
                const float straight = a > 0 ? v / a : 0;
                return static_cast<Uint8>(std::lround(std::clamp(straight, 0.0f, 1.0f) * 255));
            };
            row[x * 4 + 0] = channel(p[0]);
            row[x * 4 + 1] = channel(p[1]);
            row[x * 4 + 2] = channel(p[2]);
            row[x * 4 + 3] = static_cast<Uint8>(std::lround(a * 255));
        }
    }
    return s;
}

// ---------------------------------------------------------------------------------------------
// Shapes

namespace shapes {

using Shape = Painter::Shape;

Shape Circle(float cx, float cy, float r) {
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}

Shape Ellipse(float cx, float cy, float rx, float ry) {
    // Close enough to a true distance for the thin anti-aliased edge.
    return [=](float x, float y) {
        const float k = std::hypot((x - cx) / rx, (y - cy) / ry);
        return (k - 1) * std::min(rx, ry);
    };
}

Shape RoundBox(float cx, float cy, float hw, float hh, float r) {
    return [=](float x, float y) {
        const float qx = std::abs(x - cx) - hw + r;
        const float qy = std::abs(y - cy) - hh + r;
        return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) +
               std::min(std::max(qx, qy), 0.0f) - r;
    };
}

Shape Capsule(float ax, float ay, float bx, float by, float r) {
    return [=](float x, float y) {
        const float px = x - ax, py = y - ay, ex = bx - ax, ey = by - ay;
        const float len2 = ex * ex + ey * ey;
        const float t = len2 > 0 ? std::clamp((px * ex + py * ey) / len2, 0.0f, 1.0f) : 0;
        return std::hypot(px - ex * t, py - ey * t) - r;
    };
}

Shape Ring(float cx, float cy, float r, float halfThickness) {
    return
        [=](float x, float y) { return std::abs(std::hypot(x - cx, y - cy) - r) - halfThickness; };
}

Shape Polygon(std::vector<rt::Vec2> v) {
    return [v = std::move(v)](float x, float y) {
        const std::size_t n = v.size();
        if (n < 3) return 1e9f;
        float d = (x - v[0].x) * (x - v[0].x) + (y - v[0].y) * (y - v[0].y);
        float s = 1;
        for (std::size_t i = 0, j = n - 1; i < n; j = i, ++i) {
            const float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
            const float wx = x - v[i].x, wy = y - v[i].y;
            const float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
            const float bx = wx - ex * t, by = wy - ey * t;
            d = std::min(d, bx * bx + by * by);
            const bool c1 = y >= v[i].y, c2 = y<v[j].y, c3 = ex * wy> ey * wx;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
        }
        return s * std::sqrt(d);
    };
}

Shape HalfPlane(float px, float py, float nx, float ny) {
    const float len = std::hypot(nx, ny);
    nx /= len;
    ny /= len;
    return [=](float x, float y) { return (x - px) * nx + (y - py) * ny; };
}

Shape Sector(float cx, float cy, float r, float a0, float a1) {
    const float k = rt::Quat::kDegToRad;
    // Directions clockwise from the top on a y-down picture.
    const float d0x = std::sin(a0 * k), d0y = -std::cos(a0 * k);
    const float d1x = std::sin(a1 * k), d1y = -std::cos(a1 * k);
    return Intersect(Intersect(Circle(cx, cy, r), HalfPlane(cx, cy, d0y, -d0x)),
                     HalfPlane(cx, cy, -d1y, d1x));
}

Shape Union(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](float x, float y) {
        return std::min(a(x, y), b(x, y));
    };
}

Shape Intersect(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](float x, float y) {
        return std::max(a(x, y), b(x, y));
    };
}

Shape Subtract(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](float x, float y) {
        return std::max(a(x, y), -b(x, y));
    };
}

Shape Grow(Shape a, float amount) {
    return [a = std::move(a), amount](float x, float y) { return a(x, y) - amount; };
}

}  // namespace shapes

// ---------------------------------------------------------------------------------------------
// The pictures

namespace {

using namespace shapes;
using Shape = Painter::Shape;

constexpr rt::Color kGold = rt::Color::Hex(0xffc83d);
constexpr rt::Color kGoldDark = rt::Color::Hex(0xb37a12);
constexpr rt::Color kGoldMid = rt::Color::Hex(0xe3a526);
constexpr rt::Color kStarPale = rt::Color::Hex(0xfff3a8);
constexpr rt::Color kInk = rt::Color::Hex(0x14182b);
constexpr rt::Color kWhite = rt::Color::Hex(0xffffff);
constexpr rt::Color kRed = rt::Color::Hex(0xe8262c);
constexpr rt::Color kShade = rt::Color::Hex(0x000000, 0.35f);
constexpr std::array<rt::Color, 6> kOptionColors{
    rt::Color::Hex(0x2ecc40), rt::Color::Hex(0xe8262c), rt::Color::Hex(0x1f6fe5),
    rt::Color::Hex(0xffd21f), rt::Color::Hex(0xff5fa8), rt::Color::Hex(0xf4f4f4)};

rt::Color WithAlpha(rt::Color c, float a) {
    return {c.r, c.g, c.b, c.a * a};
}

// Draws a shape with a darker outline and a soft drop shadow, the look of every icon.
void Outlined(Painter& p, const Shape& s, rt::Color fill, rt::Color outline, float width = 0.03f) {
    p.Fill([&s](float x, float y) { return s(x, y - 0.025f) - 0.02f; }, WithAlpha(kShade, 0.8f));
    p.Fill(Grow(s, width), outline);
    p.Fill(s, fill);
}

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
    p.Fill(Circle(0.5f, 0.53f, 0.46f), WithAlpha(kShade, 0.8f));
    p.Fill(Circle(0.5f, 0.5f, 0.47f), kGoldDark);
    p.Fill(Circle(0.5f, 0.5f, 0.41f), kGold);
    p.Fill(Ring(0.5f, 0.5f, 0.35f, 0.016f), kGoldMid);
    // The peso sign: a P with two bars across.
    const Shape stem = Capsule(0.43f, 0.31f, 0.43f, 0.70f, 0.045f);
    const Shape bowl = Intersect(Ring(0.43f, 0.425f, 0.095f, 0.045f), HalfPlane(0.43f, 0, -1, 0));
    const Shape bars = Union(Capsule(0.34f, 0.385f, 0.62f, 0.385f, 0.016f),
                             Capsule(0.34f, 0.465f, 0.62f, 0.465f, 0.016f));
    p.Fill(Union(Union(stem, bowl), bars), kGoldDark);
    p.Fill(Ellipse(0.36f, 0.3f, 0.12f, 0.06f), WithAlpha(kWhite, 0.35f));
}

void PaintStar(Painter& p) {
    const Shape star = StarShape(0.5f, 0.53f, 0.47f, 0.21f);
    Outlined(p, star, kStarPale, kGoldMid, 0.035f);
    p.Fill(Intersect(star, Circle(0.42f, 0.42f, 0.12f)), WithAlpha(kWhite, 0.55f));
}

void PaintGift(Painter& p) {
    const rt::Color ribbon = rt::Color::Hex(0xffd21f);
    const rt::Color ribbonDark = rt::Color::Hex(0xc79a00);
    Outlined(p, RoundBox(0.5f, 0.66f, 0.34f, 0.26f, 0.04f), kRed, rt::Color::Hex(0x8c1216));
    Outlined(p, RoundBox(0.5f, 0.39f, 0.41f, 0.09f, 0.04f), rt::Color::Hex(0xff4d52),
             rt::Color::Hex(0x8c1216));
    p.Fill(RoundBox(0.5f, 0.64f, 0.065f, 0.28f, 0.01f), ribbon);
    const Shape bow =
        Union(Ellipse(0.37f, 0.22f, 0.14f, 0.085f), Ellipse(0.63f, 0.22f, 0.14f, 0.085f));
    Outlined(p, bow, ribbon, ribbonDark, 0.025f);
    p.Fill(Union(Ellipse(0.37f, 0.22f, 0.06f, 0.03f), Ellipse(0.63f, 0.22f, 0.06f, 0.03f)),
           ribbonDark);
    Outlined(p, Circle(0.5f, 0.26f, 0.06f), ribbon, ribbonDark, 0.02f);
}

Shape NoteShape() {
    const Shape heads =
        Union(Ellipse(0.33f, 0.74f, 0.12f, 0.09f), Ellipse(0.71f, 0.66f, 0.12f, 0.09f));
    const Shape stems = Union(Capsule(0.435f, 0.73f, 0.435f, 0.27f, 0.03f),
                              Capsule(0.815f, 0.65f, 0.815f, 0.19f, 0.03f));
    const Shape beam =
        Polygon({{0.405f, 0.22f}, {0.845f, 0.12f}, {0.845f, 0.25f}, {0.405f, 0.35f}});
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

void PaintSfx(Painter& p, bool on) {
    Shape speaker = SpeakerShape();
    if (on) {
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

void PaintPips(Painter& p, int n, rt::Color pip) {
    constexpr std::array<float, 3> kAt{0.26f, 0.5f, 0.74f};
    constexpr float r = 0.085f;
    for (int i = 0; i < 9; ++i) {
        if (!DiePipAt(n, i)) continue;
        const float x = kAt[static_cast<std::size_t>(i % 3)],
                    y = kAt[static_cast<std::size_t>(i / 3)];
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
    const rt::Vec2 top{c.x, c.y - s}, left{c.x - s * 0.87f, c.y - s * 0.5f},
        right{c.x + s * 0.87f, c.y - s * 0.5f}, bottom{c.x, c.y + s},
        bl{c.x - s * 0.87f, c.y + s * 0.5f}, br{c.x + s * 0.87f, c.y + s * 0.5f};
    const Shape cube = Polygon({top, right, br, bottom, bl, left});
    p.Fill(Grow(cube, 0.04f), kInk);
    p.Fill(Polygon({top, right, c, left}), kOptionColors[1]);
    p.Fill(Polygon({left, c, bottom, bl}), kOptionColors[0]);
    p.Fill(Polygon({c, right, br, bottom}), kOptionColors[2]);
    for (auto [a, b] : {std::pair{c, bottom}, std::pair{c, left}, std::pair{c, right}})
        p.Fill(Capsule(a.x, a.y, b.x, b.y, 0.012f), kInk);
}

void PaintWheel(Painter& p) {
    const float cx = 0.5f, cy = 0.53f, r = 0.4f;
    p.Fill(Circle(cx, cy + 0.02f, 0.46f), WithAlpha(kShade, 0.8f));
    p.Fill(Circle(cx, cy, 0.46f), kGoldDark);
    for (int i = 0; i < 12; ++i)
        p.Fill(Sector(cx, cy, r, static_cast<float>(i) * 30, static_cast<float>(i + 1) * 30),
               kOptionColors[static_cast<std::size_t>(i % 6)]);
    for (int i = 0; i < 12; ++i) {
        const float a = (static_cast<float>(i) * 30) * rt::Quat::kDegToRad;
        p.Fill(Capsule(cx, cy, cx + std::sin(a) * r, cy - std::cos(a) * r, 0.006f),
               WithAlpha(kInk, 0.6f));
        const float bx = cx + std::sin(a + 0.26f) * 0.435f, by = cy - std::cos(a + 0.26f) * 0.435f;
        p.Fill(Circle(bx, by, 0.02f), kStarPale);
    }
    p.Fill(Circle(cx, cy, 0.08f), kGold);
    p.Fill(Circle(cx, cy, 0.035f), kGoldDark);
    Outlined(p, Polygon({{0.43f, 0.02f}, {0.57f, 0.02f}, {0.5f, 0.17f}}), kWhite, kInk, 0.02f);
}

void PaintBulb(Painter& p) {
    p.Glow(0.5f, 0.5f, 0.5f, WithAlpha(rt::Color::Hex(0xffb347), 0.9f));
    p.Fill(Circle(0.5f, 0.5f, 0.22f), rt::Color::Hex(0xffc15a));
    p.Fill(Circle(0.46f, 0.46f, 0.11f), rt::Color::Hex(0xfff4d0));
}

void PaintTrophy(Painter& p) {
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

void PaintLetter(Painter& p, const std::string& name, Font* font) {
    Outlined(p, Ring(0.5f, 0.5f, 0.42f, 0.04f), kWhite, kInk, 0.02f);
    if (!font || name.empty()) return;
    std::string letter(1, static_cast<char>(std::toupper(static_cast<unsigned char>(name[0]))));
    const int px = p.Width() / 2;
    SDL_Surface* s = font->RenderSurface(letter, px, true);
    if (!s) return;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!argb) return;
    std::vector<float> mask(static_cast<std::size_t>(argb->w) * argb->h);
    for (int y = 0; y < argb->h; ++y) {
        const auto* row =
            static_cast<const Uint8*>(argb->pixels) + static_cast<std::ptrdiff_t>(y) * argb->pitch;
        for (int x = 0; x < argb->w; ++x) {
            Uint32 px32 = 0;
            std::memcpy(&px32, row + x * 4, 4);
            mask[static_cast<std::size_t>(y) * argb->w + x] =
                static_cast<float>(px32 >> 24) / 255.0f;
        }
    }
    p.Stamp(mask, argb->w, argb->h, (p.Width() - argb->w) / 2, (p.Height() - argb->h) / 2, kWhite);
    SDL_FreeSurface(argb);
}

using Paint = std::function<void(Painter&)>;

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
            m[std::string("roleta_") + colourNames[i]] = [c](Painter& p) { PaintColorToken(p, c); };
            m[std::string("color_") + colourNames[i]] = [c](Painter& p) { PaintColorToken(p, c); };
        }
        return m;
    }();
    return pictures;
}

}  // namespace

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
    if (n < 0 || n > 6 || place < 0 || place > 8) return false;
    return kPlaces[static_cast<std::size_t>(n)][static_cast<std::size_t>(place)];
}

bool HasOwnPicture(const std::string& name) {
    return Pictures().count(name) > 0;
}

std::vector<std::string> SpriteNames() {
    std::vector<std::string> names;
    for (auto& [name, paint] : Pictures()) names.push_back(name);
    return names;
}

SDL_Surface* PaintSprite(const std::string& name, int size, Font* font) {
    Painter p(size, size, static_cast<float>(size));
    if (auto it = Pictures().find(name); it != Pictures().end())
        it->second(p);
    else
        PaintLetter(p, name, font);
    return p.ToSurface();
}

// ---------------------------------------------------------------------------------------------
// SpriteCache

SpriteCache::SpriteCache(SDL_Renderer* renderer, Font* font, Uint32 textureFormat)
    : renderer_(renderer), font_(font), format_(textureFormat) {}

SpriteCache::~SpriteCache() {
    for (auto& [name, t] : sprites_)
        if (t) SDL_DestroyTexture(t);
    for (auto& [key, t] : discs_)
        if (t) SDL_DestroyTexture(t);
    for (auto& [key, t] : shadows_)
        if (t) SDL_DestroyTexture(t);
}

SDL_Texture* SpriteCache::Upload(SDL_Surface* surface) {
    if (!surface || !renderer_) {
        if (surface) SDL_FreeSurface(surface);
        return nullptr;
    }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, format_, 0);
    SDL_FreeSurface(surface);
    if (!converted) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, converted);
    SDL_FreeSurface(converted);
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
    return t;
}

SDL_Texture* SpriteCache::Get(const std::string& name) {
    if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
    SDL_Texture* t = Upload(PaintSprite(name, kSpriteSize, font_));
    sprites_[name] = t;
    return t;
}

SDL_Texture* SpriteCache::Disc(int radius, SDL_Color color) {
    radius = std::max(1, radius);
    const Uint32 packed = (static_cast<Uint32>(color.a) << 24) |
                          (static_cast<Uint32>(color.r) << 16) |
                          (static_cast<Uint32>(color.g) << 8) | color.b;
    const auto key = std::make_pair(radius, packed);
    if (auto it = discs_.find(key); it != discs_.end()) return it->second;
    // Many tints pass by (fades, dimming); an overfull cache starts again.
    if (discs_.size() > 512) {
        for (auto& [k, t] : discs_)
            if (t) SDL_DestroyTexture(t);
        discs_.clear();
    }
    const int size = radius * 2;
    Painter p(size, size, 1.0f);
    const float r = static_cast<float>(radius);
    p.Fill(Circle(r, r, r),
           {static_cast<float>(color.r) / 255.0f, static_cast<float>(color.g) / 255.0f,
            static_cast<float>(color.b) / 255.0f, static_cast<float>(color.a) / 255.0f});
    SDL_Texture* t = Upload(p.ToSurface());
    if (t) SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    discs_[key] = t;
    return t;
}

SDL_Texture* SpriteCache::Shadow(int strength) {
    strength = std::clamp(strength, 1, 16);
    if (auto it = shadows_.find(strength); it != shadows_.end()) return it->second;
    constexpr int kSize = 64;
    Painter p(kSize, kSize, static_cast<float>(kSize));
    // Dark under the caster, fading out over the outer half so its edge is soft.
    const float a = static_cast<float>(strength) / 16.0f;
    for (int ring = 0; ring < 24; ++ring) {
        const float d = 1.0f - static_cast<float>(ring) / 24.0f;
        const float t = std::clamp((1.0f - d) / 0.5f, 0.0f, 1.0f);
        const float target = a * t * t * (3 - 2 * t);
        // Each ring adds what the rings outside it have not yet reached.
        const float prev = ring == 0 ? 0.0f : [&] {
            const float pd = 1.0f - static_cast<float>(ring - 1) / 24.0f;
            const float pt = std::clamp((1.0f - pd) / 0.5f, 0.0f, 1.0f);
            return a * pt * pt * (3 - 2 * pt);
        }();
        const float step = prev < 1 ? (target - prev) / (1 - prev) : 0;
        if (step > 0) p.Fill(Circle(0.5f, 0.5f, 0.5f * d), {0, 0, 0, step});
    }
    SDL_Texture* t = Upload(p.ToSurface());
    shadows_[strength] = t;
    return t;
}

}  // namespace app
