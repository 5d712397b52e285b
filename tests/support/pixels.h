// Reading pictures the renderer drew: pixels as floats, and which option colour a pixel shows.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/math.h"
#include "platform/render.h"
#include "platform/scene_object.h"
#include "platform/ui.h"
#include "renderer.h"

namespace testing_support {

/// The six option colours in option order: green, red, blue, yellow, pink, white.
inline constexpr std::array<rt::Color, 6> kOptionColors{
    rt::Color::Hex(0x2ecc40), rt::Color::Hex(0xe8262c), rt::Color::Hex(0x1f6fe5),
    rt::Color::Hex(0xffd21f), rt::Color::Hex(0xff5fa8), rt::Color::Hex(0xf4f4f4)};

struct Rgb {
    float r = 0, g = 0, b = 0;
    float Saturation() const { return std::max({r, g, b}) - std::min({r, g, b}); }
    float Luminance() const { return 0.3f * r + 0.59f * g + 0.11f * b; }
};

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

/// The pixel at (x, y) of a 32-bit surface, clamped to its edges.
inline Rgb PixelAt(SDL_Surface* s, int x, int y) {
    x = std::clamp(x, 0, s->w - 1);
    y = std::clamp(y, 0, s->h - 1);
    Uint32 raw = 0;
    std::memcpy(&raw, static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4, 4);
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRGBA(raw, s->format, &r, &g, &b, &a);
    return {r / 255.0f, g / 255.0f, b / 255.0f};
}

/// The option colour whose hue is nearest, judged on colour direction so shading does not matter.
inline int NearestOption(Rgb p) {
    const float m = std::max({p.r, p.g, p.b, 1e-3f});
    int best = -1;
    float bestD = 1e9f;
    for (int i = 0; i < 6; ++i) {
        const rt::Color c = kOptionColors[static_cast<std::size_t>(i)];
        const float cm = std::max({c.r, c.g, c.b});
        const float d = std::pow(p.r / m - c.r / cm, 2.0f) + std::pow(p.g / m - c.g / cm, 2.0f) +
                        std::pow(p.b / m - c.b / cm, 2.0f);
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return best;
}

inline float Distance(Rgb p, rt::Color c) {
    return std::sqrt((p.r - c.r) * (p.r - c.r) + (p.g - c.g) * (p.g - c.g) +
                     (p.b - c.b) * (p.b - c.b));
}

/// Where a world point lands on a w x h picture, by a plain pinhole camera fitted to the
/// letterboxed 16:9 area the renderer draws into.
inline SDL_FPoint ProjectToPicture(const rt::Camera& cam, rt::Vec3 world, int w, int h) {
    const app::Letterbox l = app::FitReference(w, h);
    const rt::Rect vp = cam.viewport.w > 0 && cam.viewport.h > 0
                            ? cam.viewport
                            : rt::Rect{0, 0, rt::kReferenceWidth, rt::kReferenceHeight};
    const rt::Vec3 v = cam.Object().Rotation().Inverse() * (world - cam.Object().Position());
    const float f = vp.h * l.scale * 0.5f / std::tan(cam.fieldOfView * 0.5f * 3.14159265f / 180.0f);
    return {l.offsetX + (vp.x + vp.w * 0.5f) * l.scale + v.x / v.z * f,
            l.offsetY + (vp.y + vp.h * 0.5f) * l.scale - v.y / v.z * f};
}

}  // namespace testing_support
