#include "post_effect_painter.h"

#include <algorithm>
#include <cmath>

namespace app {
namespace {

// Share of the way from the centre to a corner where the darkening begins; inside the square
// of this half-size (in shares of the half view) nothing is darkened.
constexpr float kVignetteStart = 0.6f;

Uint8 ToByte(float v) {
    return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

PostEffectPainter::~PostEffectPainter() {
    if (vignette_) SDL_DestroyTexture(vignette_);
}

SDL_Texture* PostEffectPainter::Vignette(int w, int h, float strength) {
    const auto key = std::make_tuple(w, h, strength);
    if (vignette_ && key == vignetteKey_) return vignette_;
    if (vignette_) SDL_DestroyTexture(vignette_);
    vignette_ = nullptr;
    vignetteKey_ = key;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    const float diagonal = std::sqrt(2.0f);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h) * 2 - 1;
        for (int x = 0; x < w; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w) * 2 - 1;
            const float r = std::sqrt(u * u + v * v) / diagonal;
            const float t = std::clamp((r - kVignetteStart) / (1 - kVignetteStart), 0.0f, 1.0f);
            row[x] = static_cast<Uint32>(ToByte(strength * t * t * (3 - 2 * t))) << 24;
        }
    }
    vignette_ = SDL_CreateTextureFromSurface(sdl_, s);
    SDL_FreeSurface(s);
    if (vignette_) SDL_SetTextureBlendMode(vignette_, SDL_BLENDMODE_BLEND);
    return vignette_;
}

void PostEffectPainter::Draw(const SDL_Rect& area, const rt::PostProcessEffect& effect) {
    if (area.w <= 0 || area.h <= 0) return;

    // The grade: each channel multiplied a little towards the grade colour.
    const float k = std::clamp(effect.gradeStrength, 0.0f, 1.0f);
    if (k > 0) {
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_MOD);
        SDL_SetRenderDrawColor(sdl_, ToByte(1 - k + k * effect.grade.r),
                               ToByte(1 - k + k * effect.grade.g),
                               ToByte(1 - k + k * effect.grade.b), 255);
        SDL_RenderFillRect(sdl_, &area);
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    }

    const float strength = std::clamp(effect.vignette, 0.0f, 1.0f);
    if (strength <= 0) return;
    SDL_Texture* t = Vignette(area.w, area.h, strength);
    if (!t) return;
    // The band around the clear middle: top and bottom rows, then the sides between them.
    const int x0 = static_cast<int>(static_cast<float>(area.w) * (1 - kVignetteStart) * 0.5f);
    const int y0 = static_cast<int>(static_cast<float>(area.h) * (1 - kVignetteStart) * 0.5f);
    const SDL_Rect parts[] = {{0, 0, area.w, y0},
                              {0, area.h - y0, area.w, y0},
                              {0, y0, x0, area.h - 2 * y0},
                              {area.w - x0, y0, x0, area.h - 2 * y0}};
    for (const SDL_Rect& src : parts) {
        if (src.w <= 0 || src.h <= 0) continue;
        const SDL_Rect dst{area.x + src.x, area.y + src.y, src.w, src.h};
        SDL_RenderCopy(sdl_, t, &src, &dst);
    }
}

}  // namespace app
