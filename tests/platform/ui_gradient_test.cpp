/*
 * Checks how far a two-colour blend has run at a point of a rectangle, and which colour that
 * gives. A table sets the angle and the ratio flag on a fresh gradient and asks for the share. A
 * second test reads the blended colours themselves. The gradient is used as a plain object here,
 * with no runtime or scene.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui_gradient.h"

namespace {

struct Case {
    const char* what;
    float angle;
    bool ignoreRatio;
    rt::Vec2 point;
    float share;
};

}  // namespace

TEST(UIGradient, TheBlendRunsAcrossTheWholeImageAlongItsAngle) {
    // A wide image, 400 x 100, at (100, 50): its centre is (300, 100).
    const rt::Rect r{100, 50, 400, 100};
    // Screen y grows downwards, so 45 degrees points along (1, -1). The point (250, 50) lies (-50,
    // -50) from the centre, and -50 + 50 = 0 puts it on the half-way line.
    const std::vector<Case> cases{
        {"left to right: the left edge has the first colour", 0, false, {100, 100}, 0},
        {"left to right: the right edge has the second", 0, false, {500, 100}, 1},
        {"left to right: the middle is half way", 0, false, {300, 70}, 0.5f},
        {"bottom to top: the bottom edge has the first colour", 90, false, {200, 150}, 0},
        {"bottom to top: the top edge has the second", 90, false, {450, 50}, 1},
        {"top to bottom", -90, false, {300, 50}, 0},
        {"45 degrees on the screen: the bottom left corner is first", 45, false, {100, 150}, 0},
        {"45 degrees on the screen: the top right corner is last", 45, false, {500, 50}, 1},
        // On the screen the half-way line of a 45-degree blend leaves the wide image's top edge
        // 50 units left of the centre; with the ratio ignored it runs corner to corner.
        {"45 degrees on the screen has its middle off the diagonal", 45, false, {250, 50}, 0.5f},
        {"45 degrees in the image's own shape: its other diagonal is the middle",
         45,
         true,
         {100, 50},
         0.5f},
        {"a point beyond the image keeps the end colour", 0, false, {900, 100}, 1},
    };
    for (const Case& c : cases) {
        rt::UIGradient g;
        g.m_angle = c.angle;
        g.m_ignoreRatio = c.ignoreRatio;
        EXPECT_NEAR(g.ShareAt(r, c.point), c.share, 1e-4f) << c.what;
    }
}

TEST(UIGradient, ColoursBlendFromTheFirstToTheSecond) {
    rt::UIGradient g;
    g.m_color1 = rt::Color{1, 0, 0, 1};
    g.m_color2 = rt::Color{0, 0, 1, 0.5f};
    const rt::Rect r{0, 0, 100, 100};
    EXPECT_EQ(g.ColorAt(r, {0, 50}), (rt::Color{1, 0, 0, 1}));
    EXPECT_EQ(g.ColorAt(r, {100, 50}), (rt::Color{0, 0, 1, 0.5f}));
    // The angle is left at its default, which runs left to right, so y = 10 has no effect. Alpha
    // goes half way from 1 to 0.5: 0.75.
    const rt::Color mid = g.ColorAt(r, {50, 10});
    EXPECT_NEAR(mid.r, 0.5f, 1e-5f);
    EXPECT_NEAR(mid.b, 0.5f, 1e-5f);
    EXPECT_NEAR(mid.a, 0.75f, 1e-5f);
}
