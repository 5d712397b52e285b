/*
 * Rasterises signed distance functions into a float buffer whose colours are already multiplied by
 * their alpha. A shape is a closure that gives the distance to its edge; Fill samples it at each
 * pixel centre, turns the distance into coverage and passes that to Blend, while Glow and Stamp
 * bring coverage of their own. VerticalGradient overwrites the buffer, so it belongs before the
 * calls that paint on top. ToRgba8 divides the alpha out again.
 */
#include "platform/painter.h"

#include <algorithm>
#include <cmath>

namespace rt {

// ---------------------------------------------------------------------------------------------
// Painter

Painter::Painter(int width, int height, float unit)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      unit_(unit),
      rgba_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0.0f) {}

// Source-over on premultiplied values: opaque red at coverage 0.5 over opaque white gives (1, 0.5,
// 0.5, 1). `i` counts pixels, not floats, and must be in range, so callers clip first.
void Painter::Blend(int i, Color c, float coverage) {
    const float a = c.a * coverage;
    if (a <= 0) return;
    float* p = &rgba_[static_cast<std::size_t>(i) * 4];
    const float keep = 1 - a;
    p[0] = c.r * a + p[0] * keep;
    p[1] = c.g * a + p[1] * keep;
    p[2] = c.b * a + p[2] * keep;
    p[3] = a + p[3] * keep;
}

void Painter::Fill(const Shape& shape, Color color, Bounds b) {
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    // One pixel wider than the bounds on each side, so the soft edge is not cut off. Clamping is
    // done in float because the default bounds of 1e9 units may not fit an int.
    const int x0 = static_cast<int>(std::clamp(std::floor(b.x0 * unit_) - 1, 0.0f, w));
    const int y0 = static_cast<int>(std::clamp(std::floor(b.y0 * unit_) - 1, 0.0f, h));
    const int x1 = static_cast<int>(std::clamp(std::ceil(b.x1 * unit_) + 1, 0.0f, w));
    const int y1 = static_cast<int>(std::clamp(std::ceil(b.y1 * unit_) + 1, 0.0f, h));
    for (int y = y0; y < y1; ++y) {
        const float uy = (static_cast<float>(y) + 0.5f) / unit_;
        for (int x = x0; x < x1; ++x) {
            const float ux = (static_cast<float>(x) + 0.5f) / unit_;
            // In pixels, coverage runs from 1 at half a pixel inside the edge to 0 at half a pixel
            // outside: an edge through the pixel centre gives 0.5.
            const float coverage = std::clamp(0.5f - shape(ux, uy) * unit_, 0.0f, 1.0f);
            if (coverage > 0) Blend(y * width_ + x, color, coverage);
        }
    }
}

void Painter::Glow(float cx, float cy, float radius, Color color) {
    const int x0 = std::max(0, static_cast<int>((cx - radius) * unit_));
    const int y0 = std::max(0, static_cast<int>((cy - radius) * unit_));
    const int x1 = std::min(width_, static_cast<int>((cx + radius) * unit_) + 1);
    const int y1 = std::min(height_, static_cast<int>((cy + radius) * unit_) + 1);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / unit_ - cx;
            const float dy = (static_cast<float>(y) + 0.5f) / unit_ - cy;
            // Squaring softens the falloff: halfway to the radius t is 0.5 and the coverage 0.25.
            const float t = 1 - std::sqrt(dx * dx + dy * dy) / radius;
            if (t > 0) Blend(y * width_ + x, color, t * t);
        }
    }
}

void Painter::VerticalGradient(Color top, Color bottom) {
    for (int y = 0; y < height_; ++y) {
        // The last row gets exactly `bottom`; a picture one row high takes `top`, which avoids
        // dividing by zero.
        const float t = height_ > 1 ? static_cast<float>(y) / static_cast<float>(height_ - 1) : 0;
        const Color c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t,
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

// `mask` holds maskW * maskH values row by row. Parts beyond the picture are skipped, so a mask
// may hang over any edge.
void Painter::Stamp(const std::vector<float>& mask, int maskW, int maskH, int x, int y,
                    Color color) {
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

std::vector<std::uint8_t> Painter::ToRgba8() const {
    std::vector<std::uint8_t> out(rgba_.size());
    for (std::size_t i = 0; i < rgba_.size(); i += 4) {
        const float* p = &rgba_[i];
        const float a = std::clamp(p[3], 0.0f, 1.0f);
        // Stored premultiplied; the bytes are straight alpha.
        auto channel = [a](float v) {
            // A stored red of 0.5 at alpha 0.5 becomes the bytes 255 and 128. Fully transparent
            // pixels come out black instead of dividing by zero.
            const float straight = a > 0 ? v / a : 0;
            return static_cast<std::uint8_t>(std::lround(std::clamp(straight, 0.0f, 1.0f) * 255));
        };
        out[i + 0] = channel(p[0]);
        out[i + 1] = channel(p[1]);
        out[i + 2] = channel(p[2]);
        out[i + 3] = static_cast<std::uint8_t>(std::lround(a * 255));
    }
    return out;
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
        // k is 1 on the edge. The result is exact along the short axis and too small along the
        // long one: with radii 4 and 2, a point 2 beyond the long end measures 1.
        const float k = std::hypot((x - cx) / rx, (y - cy) / ry);
        return (k - 1) * std::min(rx, ry);
    };
}

Shape RoundBox(float cx, float cy, float hw, float hh, float r) {
    return [=](float x, float y) {
        // Measures to the box shrunk by r, then takes r off, which rounds the corners. With half
        // extents 2, r 0.5 and a point 3 to the right of the centre, qx is 1.5 and the result 1.
        // The second term counts only inside the shrunk box.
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
        // The nearest point of the segment, as a fraction from a to b; coinciding ends leave 0 and
        // so a circle.
        const float t = len2 > 0 ? std::clamp((px * ex + py * ey) / len2, 0.0f, 1.0f) : 0;
        return std::hypot(px - ex * t, py - ey * t) - r;
    };
}

Shape Ring(float cx, float cy, float r, float halfThickness) {
    return
        [=](float x, float y) { return std::abs(std::hypot(x - cx, y - cy) - r) - halfThickness; };
}

Shape Polygon(std::vector<Vec2> v) {
    return [v = std::move(v)](float x, float y) {
        const std::size_t n = v.size();
        // Fewer than three points enclose nothing, so the distance is far outside and no pixel is
        // painted.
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
            // The sign flips at each edge that a horizontal ray from the point crosses, so an odd
            // number of crossings ends negative, inside. Either winding order of the points works.
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
        }
        return s * std::sqrt(d);
    };
}

Shape HalfPlane(float px, float py, float nx, float ny) {
    // The normal is brought to length 1 so that the result is a distance; it must not be zero.
    const float len = std::hypot(nx, ny);
    nx /= len;
    ny /= len;
    return [=](float x, float y) { return (x - px) * nx + (y - py) * ny; };
}

Shape Sector(float cx, float cy, float r, float a0, float a1) {
    const float k = Quat::kDegToRad;
    // Directions clockwise from the top on a y-down picture.
    const float d0x = std::sin(a0 * k), d0y = -std::cos(a0 * k);
    const float d1x = std::sin(a1 * k), d1y = -std::cos(a1 * k);
    // From 0 to 90 degrees the first half plane keeps the right side and the second the upper one,
    // leaving the upper right quarter. Both must hold, so a slice spans at most 180 degrees.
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

// Negating b swaps its inside and outside, so this intersects a with everything outside b.
Shape Subtract(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](float x, float y) {
        return std::max(a(x, y), -b(x, y));
    };
}

Shape Grow(Shape a, float amount) {
    return [a = std::move(a), amount](float x, float y) { return a(x, y) - amount; };
}

}  // namespace shapes

}  // namespace rt
