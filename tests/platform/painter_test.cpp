// The painter: anti-aliased coverage that adds up to the shape's area, straight-alpha bytes
// from its premultiplied buffer, blending order, glows, gradients and masks clipped at the
// picture's edges, and the shapes' signed distances.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "platform/painter.h"

namespace {

using rt::Color;
using rt::Painter;
namespace shapes = rt::shapes;

struct Px {
    int r, g, b, a;
};

Px At(const std::vector<std::uint8_t>& bytes, int width, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    return {bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]};
}

TEST(PainterTest, CoverageOfACircleAddsUpToItsAreaWithSoftEdges) {
    Painter p(64, 64, 1.0f);
    p.Fill(shapes::Circle(32, 32, 20), Color::Hex(0xff0000));
    const std::vector<std::uint8_t> px = p.ToRgba8();
    double alpha = 0;
    int partial = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const Px c = At(px, 64, x, y);
            alpha += c.a / 255.0;
            if (c.a > 0 && c.a < 255) ++partial;
            // Straight alpha: an edge pixel is still full red, only less opaque.
            if (c.a > 0) {
                EXPECT_EQ(c.r, 255) << x << "," << y;
            }
        }
    EXPECT_NEAR(alpha, std::numbers::pi * 20 * 20, 4.0);
    EXPECT_GT(partial, 60);  // an anti-aliased rim all round
    EXPECT_EQ(At(px, 64, 32, 32).a, 255);
    EXPECT_EQ(At(px, 64, 0, 0).a, 0);
}

TEST(PainterTest, LaterFillsBlendOverEarlierOnesAndBoundsLimitThem) {
    Painter p(8, 8, 8.0f);  // one unit is the whole square
    p.Fill(shapes::RoundBox(0.5f, 0.5f, 0.5f, 0.5f, 0), Color::Hex(0x0000ff));
    p.Fill(shapes::RoundBox(0.5f, 0.5f, 0.5f, 0.5f, 0), Color::Hex(0xff0000, 0.5f),
           {0, 0, 0.4f, 1});
    const std::vector<std::uint8_t> px = p.ToRgba8();
    const Px left = At(px, 8, 0, 4), right = At(px, 8, 7, 4);
    EXPECT_EQ(left.a, 255);
    EXPECT_NEAR(left.r, 128, 1);
    EXPECT_NEAR(left.b, 128, 1);
    // Past the bounds (and the pixel of slack round them) the half red never reached.
    EXPECT_EQ(right.r, 0);
    EXPECT_EQ(right.b, 255);
}

TEST(PainterTest, GlowGradientAndStampAreClippedToThePicture) {
    Painter glow(21, 21, 1.0f);
    glow.Glow(10.5f, 10.5f, 10, Color::Hex(0xffffff));
    const std::vector<std::uint8_t> g = glow.ToRgba8();
    EXPECT_GT(At(g, 21, 10, 10).a, 240);
    EXPECT_LT(At(g, 21, 15, 10).a, At(g, 21, 12, 10).a);
    EXPECT_EQ(At(g, 21, 0, 0).a, 0);

    Painter grad(2, 11, 1.0f);
    grad.VerticalGradient(Color::Hex(0x000000), Color::Hex(0xffffff));
    const std::vector<std::uint8_t> v = grad.ToRgba8();
    EXPECT_EQ(At(v, 2, 0, 0).r, 0);
    EXPECT_NEAR(At(v, 2, 1, 5).r, 128, 1);
    EXPECT_EQ(At(v, 2, 0, 10).r, 255);

    // A mask half off the top left corner: only its in-picture quarter lands.
    Painter stamp(4, 4, 1.0f);
    const std::vector<float> mask(4 * 4, 1.0f);
    stamp.Stamp(mask, 4, 4, -2, -2, Color::Hex(0x00ff00));
    const std::vector<std::uint8_t> s = stamp.ToRgba8();
    int covered = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) covered += At(s, 4, x, y).a == 255 ? 1 : 0;
    EXPECT_EQ(covered, 4);
    EXPECT_EQ(At(s, 4, 1, 1).g, 255);
    EXPECT_EQ(At(s, 4, 2, 2).a, 0);
}

TEST(PainterTest, ShapesAreSignedDistances) {
    struct Case {
        const char* what;
        Painter::Shape shape;
        float x, y, distance;
    };
    const std::vector<Case> cases = {
        {"circle centre", shapes::Circle(0, 0, 2), 0, 0, -2},
        {"circle outside", shapes::Circle(0, 0, 2), 5, 0, 3},
        {"box side", shapes::RoundBox(0, 0, 2, 1, 0), 0, 3, 2},
        {"box corner", shapes::RoundBox(0, 0, 1, 1, 0), 4, 5, 5},
        {"capsule", shapes::Capsule(0, 0, 10, 0, 1), 5, 3, 2},
        {"ring", shapes::Ring(0, 0, 5, 1), 0, 0, 4},
        {"half plane", shapes::HalfPlane(0, 0, 0, 2), 7, 3, 3},
        {"union", shapes::Union(shapes::Circle(0, 0, 1), shapes::Circle(10, 0, 1)), 8, 0, 1},
        {"intersect", shapes::Intersect(shapes::Circle(0, 0, 3), shapes::Circle(4, 0, 3)), 2, 0,
         -1},
        {"subtract", shapes::Subtract(shapes::Circle(0, 0, 3), shapes::Circle(0, 0, 1)), 0, 0, 1},
        {"grow", shapes::Grow(shapes::Circle(0, 0, 1), 2), 4, 0, 1},
        {"square polygon", shapes::Polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}), 2, 1, -1},
        {"polygon outside", shapes::Polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}), 7, 2, 3},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.shape(c.x, c.y), c.distance, 1e-4f) << c.what;
    // A quarter sector from the top clockwise covers the upper right, not the upper left.
    const Painter::Shape quarter = shapes::Sector(0, 0, 5, 0, 90);
    EXPECT_LT(quarter(2, -2), 0);
    EXPECT_GT(quarter(-2, -2), 0);
    EXPECT_GT(quarter(2, 2), 0);
}

}  // namespace
