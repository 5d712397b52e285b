/*
 * Paints grey patterns in a unit square and finds them by texture name. Each pattern first lays a
 * base grey over the whole square, then adds shapes on top, so later fills cover earlier ones.
 * Most small shapes come with bounds that limit the pixels the painter visits, and those bounds
 * have to contain the whole shape. One map ties names to painters and serves both public
 * functions, so they agree on which names exist.
 */
#include "scenes/cosmetic_pictures.h"

#include <cmath>
#include <functional>
#include <map>

namespace scenes {
namespace {

using namespace rt::shapes;
using rt::Painter;
using Paint = std::function<void(Painter&)>;

rt::Color Grey(float v) {
    return {v, v, v, 1};
}

void Base(Painter& p, float v) {
    // The box is centred with half sides of 0.6, so it runs from -0.1 to 1.1 and its own edges
    // fall outside the square.
    p.Fill(RoundBox(0.5f, 0.5f, 0.6f, 0.6f, 0), Grey(v));
}

// A small shape's bounds, so the painter skips the pixels it cannot reach.
rt::PaintBounds Around(float x, float y, float r) {
    return {x - r, y - r, x + r, y + r};
}

// A fixed scatter of points, the same on every run.
float Scatter(unsigned& state) {
    // Unsigned arithmetic wraps on overflow, which the sequence relies on.
    state = state * 1664525u + 1013904223u;
    // Dropping the low 8 bits of a 32-bit state leaves 24, which a float holds exactly, so the
    // result is at least 0 and below 1.
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
}

void Felt(Painter& p) {
    Base(p, 0.9f);
    // The fixed starting state makes the flecks land in the same places each time.
    unsigned s = 7;
    for (int i = 0; i < 260; ++i) {
        // The order of the draws (x, y, then radius) is part of the pattern; swapping them gives a
        // different felt.
        const float x = Scatter(s), y = Scatter(s);
        const float r = 0.006f + 0.006f * Scatter(s);
        p.Fill(Circle(x, y, r), Grey(i % 2 ? 0.78f : 1.0f), Around(x, y, r + 0.01f));
    }
}

void Stripes(Painter& p) {
    Base(p, 1.0f);
    // Each stripe leans 1.2 to the right over its height, so the row has to start well left of the
    // square to fill the lower left corner. The step of 0.125 puts eight stripes in one width.
    for (int k = -10; k <= 10; ++k) {
        const float x = static_cast<float>(k) * 0.125f;
        p.Fill(Capsule(x, -0.1f, x + 1.2f, 1.1f, 0.03f), Grey(0.7f));
    }
}

void Diamonds(Painter& p) {
    Base(p, 0.96f);
    constexpr int n = 6;
    const float s = 1.0f / n;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n * 2; ++j) {
            // Keeping only even sums shifts neighbouring columns by half a diamond. Column 0 has
            // centres at 0, s and 2s, column 1 at s/2 and 3s/2.
            if ((i + j) % 2) continue;
            const float cx = static_cast<float>(i) * s, cy = static_cast<float>(j) * s * 0.5f;
            p.Fill(Polygon({{cx, cy - s * 0.5f},
                            {cx + s * 0.5f, cy},
                            {cx, cy + s * 0.5f},
                            {cx - s * 0.5f, cy}}),
                   Grey(0.7f), Around(cx, cy, s));
        }
}

void Checker(Painter& p) {
    Base(p, 1.0f);
    constexpr int n = 8;
    const float s = 1.0f / n;
    // The half side is half a cell, so the dark squares meet at their corners with no gap.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if ((i + j) % 2)
                p.Fill(RoundBox((static_cast<float>(i) + 0.5f) * s,
                                (static_cast<float>(j) + 0.5f) * s, s * 0.5f, s * 0.5f, 0),
                       Grey(0.68f),
                       Around((static_cast<float>(i) + 0.5f) * s,
                              (static_cast<float>(j) + 0.5f) * s, s));
}

void Dots(Painter& p) {
    Base(p, 0.95f);
    constexpr int n = 7;
    const float s = 1.0f / n;
    // Both loops include n, so dots are also centred on the far edges and are cut there.
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const float x = (static_cast<float>(i) + (j % 2 ? 0.5f : 0.0f)) * s;
            const float y = static_cast<float>(j) * s;
            p.Fill(Circle(x, y, s * 0.26f), Grey(0.62f), Around(x, y, s * 0.3f));
        }
}

void Wood(Painter& p) {
    Base(p, 0.86f);
    for (int k = 0; k < 22; ++k) {
        const float y0 = static_cast<float>(k) / 22.0f;
        // A different phase per line keeps the grain lines from running in parallel.
        const float phase = static_cast<float>(k) * 1.7f;
        for (int i = 0; i < 16; ++i) {
            // Each line is 16 short capsules; one ends where the next begins, so the curve has no
            // breaks.
            const float a = static_cast<float>(i) / 16.0f, b = static_cast<float>(i + 1) / 16.0f;
            const float ya = y0 + 0.012f * std::sin(a * 9 + phase);
            const float yb = y0 + 0.012f * std::sin(b * 9 + phase);
            p.Fill(Capsule(a, ya, b, yb, k % 3 == 0 ? 0.006f : 0.003f),
                   Grey(k % 3 == 0 ? 0.66f : 0.76f),
                   {a - 0.02f, ya - 0.03f, b + 0.02f, ya + 0.03f});
        }
    }
}

void Planks(Painter& p) {
    Base(p, 0.9f);
    constexpr int rows = 6;
    for (int r = 0; r < rows; ++r) {
        const float y = static_cast<float>(r) / rows;
        p.Fill(RoundBox(0.5f, y, 0.6f, 0.006f, 0), Grey(0.55f));
        const float offset = r % 2 ? 0.33f : 0.0f;
        // Joints fall at 0 and 0.66 in even rows and at 0.33 and 0.99 in odd ones, so they don't
        // line up from one row to the next.
        for (float x = offset; x < 1.0f; x += 0.66f)
            p.Fill(RoundBox(x, y + 0.5f / rows, 0.006f, 0.5f / rows, 0), Grey(0.55f),
                   Around(x, y + 0.5f / rows, 0.5f / rows + 0.02f));
        p.Fill(RoundBox(0.5f, y + 0.25f / rows, 0.6f, 0.004f, 0), Grey(0.82f));
    }
}

void Tiles(Painter& p) {
    Base(p, 0.58f);
    constexpr int n = 6;
    const float s = 1.0f / n;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const float cx = (static_cast<float>(i) + 0.5f) * s;
            const float cy = (static_cast<float>(j) + 0.5f) * s;
            // A half side of 0.44 of a cell leaves 0.12 of a cell between tiles, where the darker
            // base shows as the joint.
            p.Fill(RoundBox(cx, cy, s * 0.44f, s * 0.44f, s * 0.08f),
                   Grey((i + j) % 3 == 0 ? 0.88f : 0.98f), Around(cx, cy, s));
        }
}

void Brick(Painter& p) {
    Base(p, 0.62f);
    constexpr int rows = 8;
    const float h = 1.0f / rows, w = 0.25f;
    for (int r = 0; r < rows; ++r) {
        const float cy = (static_cast<float>(r) + 0.5f) * h;
        const float offset = r % 2 ? w * 0.5f : 0.0f;
        // Starting a brick to the left of the square and ending past the right fills both edges
        // with cut bricks when odd rows shift by half a brick.
        for (float x = -w + offset; x < 1.0f + w; x += w)
            p.Fill(RoundBox(x + w * 0.5f, cy, w * 0.45f, h * 0.4f, 0.01f),
                   Grey(r % 3 == 0 ? 0.9f : 0.97f), Around(x + w * 0.5f, cy, w));
    }
}

void Waves(Painter& p) {
    Base(p, 0.97f);
    for (int k = 0; k < 9; ++k) {
        const float y0 = (static_cast<float>(k) + 0.5f) / 9.0f;
        for (int i = 0; i < 24; ++i) {
            const float a = static_cast<float>(i) / 24.0f, b = static_cast<float>(i + 1) / 24.0f;
            // Three whole periods across the square bring the line back to its starting height, so
            // the left and right edges meet when the texture repeats.
            const float ya = y0 + 0.03f * std::sin(a * 6.2832f * 3);
            const float yb = y0 + 0.03f * std::sin(b * 6.2832f * 3);
            // The bounds reach 0.06 from the middle line, more than the 0.03 swing plus the 0.014
            // radius.
            p.Fill(Capsule(a, ya, b, yb, 0.014f), Grey(0.66f),
                   {a - 0.03f, y0 - 0.06f, b + 0.03f, y0 + 0.06f});
        }
    }
}

void Rays(Painter& p) {
    Base(p, 1.0f);
    // Every other 15 degree slice is painted, twelve in all. The radius of 0.75 passes the
    // corners, which lie about 0.707 from the centre.
    for (int i = 0; i < 24; i += 2)
        p.Fill(Sector(0.5f, 0.5f, 0.75f, static_cast<float>(i) * 15.0f,
                      static_cast<float>(i + 1) * 15.0f),
               Grey(0.72f));
    // Covers the point where the slices meet.
    p.Fill(Circle(0.5f, 0.5f, 0.08f), Grey(1.0f));
}

void StarShape(Painter& p, float cx, float cy, float r, rt::Color c) {
    std::vector<rt::Vec2> pts;
    // Ten corners 36 degrees apart alternate between the full radius and 0.45 of it, which makes
    // five points. The first corner is at cy - r.
    for (int i = 0; i < 10; ++i) {
        const float a = static_cast<float>(i) * 36.0f * rt::Quat::kDegToRad;
        const float k = i % 2 == 0 ? r : r * 0.45f;
        pts.push_back({cx + std::sin(a) * k, cy - std::cos(a) * k});
    }
    p.Fill(Polygon(std::move(pts)), c, Around(cx, cy, r + 0.01f));
}

void Stars(Painter& p) {
    Base(p, 0.8f);
    constexpr int n = 5;
    const float s = 1.0f / n;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // Odd rows sit half a cell to the right of even ones.
            const float x = (static_cast<float>(i) + (j % 2 ? 1.0f : 0.5f)) * s;
            const float y = (static_cast<float>(j) + 0.5f) * s;
            StarShape(p, x, y, s * 0.32f, Grey(1.0f));
        }
}

void Weave(Painter& p) {
    Base(p, 0.62f);
    constexpr int n = 4;
    const float s = 1.0f / n;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const float x0 = static_cast<float>(i) * s, y0 = static_cast<float>(j) * s;
            // Neighbouring cells alternate direction, which gives the over and under look.
            const bool across = (i + j) % 2 == 0;
            for (int k = 0; k < 3; ++k) {
                // The three strands are centred at 1/6, 1/2 and 5/6 of the cell.
                const float t = (static_cast<float>(k) + 0.5f) * s / 3;
                const float cx = across ? x0 + s * 0.5f : x0 + t;
                const float cy = across ? y0 + t : y0 + s * 0.5f;
                const float hw = across ? s * 0.46f : s / 6 * 0.8f;
                const float hh = across ? s / 6 * 0.8f : s * 0.46f;
                p.Fill(RoundBox(cx, cy, hw, hh, 0.01f), Grey(k == 1 ? 0.9f : 0.98f),
                       Around(cx, cy, s));
            }
        }
}

const std::map<std::string, Paint>& Textures() {
    // Built on first use. A new texture needs its painter above and an entry here.
    static const std::map<std::string, Paint> textures{
        {"tex_felt", Felt},       {"tex_stripes", Stripes}, {"tex_diamond", Diamonds},
        {"tex_checker", Checker}, {"tex_dots", Dots},       {"tex_wood", Wood},
        {"tex_planks", Planks},   {"tex_tiles", Tiles},     {"tex_brick", Brick},
        {"tex_waves", Waves},     {"tex_rays", Rays},       {"tex_stars", Stars},
        {"tex_weave", Weave},
    };
    return textures;
}

}  // namespace

bool IsCosmeticTexture(const std::string& name) {
    return Textures().count(name) > 0;
}

bool PaintCosmeticTexture(const std::string& name, Painter& p) {
    const auto it = Textures().find(name);
    // An unknown name leaves the painter untouched.
    if (it == Textures().end()) return false;
    it->second(p);
    return true;
}

}  // namespace scenes
