// A painter of anti-aliased shapes into a float RGBA buffer, and the shapes it paints: signed
// distance functions that can be joined, cut and grown. The game's pictures, the camera's
// backdrop and the soft shadows are all painted with it; the program turns the buffer into
// its textures.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/math.h"

namespace rt {

/// The area a shape can touch, in painter units, to skip the pixels it cannot reach.
struct PaintBounds {
    float x0 = -1e9f, y0 = -1e9f, x1 = 1e9f, y1 = 1e9f;
};

/// Paints anti-aliased shapes into a float RGBA buffer; shapes are signed distances in units
/// of `unit` pixels (a sprite uses its side as the unit, so shapes lie in 0..1), y down.
class Painter {
public:
    /// Signed distance to a shape's edge in units: negative inside.
    using Shape = std::function<float(float x, float y)>;
    using Bounds = PaintBounds;

    Painter(int width, int height, float unit);
    int Width() const { return width_; }
    int Height() const { return height_; }

    /// Covers the shape with a colour, blended over what is there.
    void Fill(const Shape& shape, Color color, Bounds bounds = {});
    /// A radial glow: `color` at the centre fading to nothing at `radius` units.
    void Glow(float cx, float cy, float radius, Color color);
    /// Each row from `top` to `bottom` colour.
    void VerticalGradient(Color top, Color bottom);
    /// Blends a coverage mask (0..1 per pixel) in `color` with its top left at pixel (x, y).
    void Stamp(const std::vector<float>& mask, int maskW, int maskH, int x, int y, Color color);
    /// The picture as 8-bit straight-alpha R, G, B, A bytes, rows top first with no padding.
    std::vector<std::uint8_t> ToRgba8() const;

private:
    void Blend(int i, Color c, float coverage);
    int width_;
    int height_;
    float unit_;
    std::vector<float> rgba_;  // premultiplied
};

/// Shapes as signed distances, for Painter::Fill.
namespace shapes {
Painter::Shape Circle(float cx, float cy, float r);
Painter::Shape Ellipse(float cx, float cy, float rx, float ry);
/// A rectangle of half extents (hw, hh) with corner radius r.
Painter::Shape RoundBox(float cx, float cy, float hw, float hh, float r);
Painter::Shape Capsule(float ax, float ay, float bx, float by, float r);
Painter::Shape Ring(float cx, float cy, float r, float halfThickness);
Painter::Shape Polygon(std::vector<Vec2> points);
/// Points with a positive distance along the normal (nx, ny) from (px, py) are outside.
Painter::Shape HalfPlane(float px, float py, float nx, float ny);
/// A pie slice of a circle from angle a0 to a1, in degrees clockwise from the top.
Painter::Shape Sector(float cx, float cy, float r, float a0, float a1);
Painter::Shape Union(Painter::Shape a, Painter::Shape b);
Painter::Shape Intersect(Painter::Shape a, Painter::Shape b);
Painter::Shape Subtract(Painter::Shape a, Painter::Shape b);
/// The shape grown by `amount` units (negative shrinks).
Painter::Shape Grow(Painter::Shape a, float amount);
}  // namespace shapes

}  // namespace rt
