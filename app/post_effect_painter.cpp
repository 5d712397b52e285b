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
    if (mask_) SDL_DestroyTexture(mask_);
}

// The mask's colour at each pixel of a `w` x `h` view: the grade times what the vignette lets
// through there.
template <class Put>
void PaintMask(int w, int h, float strength, SDL_Color grade, Put put) {
    const float diagonal = std::sqrt(2.0f);
    for (int y = 0; y < h; ++y) {
        const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h) * 2 - 1;
        for (int x = 0; x < w; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w) * 2 - 1;
            const float r = std::sqrt(u * u + v * v) / diagonal;
            const float t = std::clamp((r - kVignetteStart) / (1 - kVignetteStart), 0.0f, 1.0f);
            // What the vignette lets through, as the byte the darkening was drawn with.
            const float through = 1 - ToByte(strength * t * t * (3 - 2 * t)) / 255.0f;
            put(x, y, ToByte(grade.r / 255.0f * through), ToByte(grade.g / 255.0f * through),
                ToByte(grade.b / 255.0f * through));
        }
    }
}

SDL_Texture* PostEffectPainter::Mask(int w, int h, float strength, SDL_Color grade) {
    const auto key = std::make_tuple(w, h, strength, grade.r, grade.g, grade.b);
    if (mask_ && key == maskKey_) return mask_;
    if (mask_) SDL_DestroyTexture(mask_);
    mask_ = nullptr;
    maskKey_ = key;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    PaintMask(w, h, strength, grade, [s](int x, int y, Uint8 r, Uint8 g, Uint8 b) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        row[x] = 0xFF000000u | static_cast<Uint32>(r) << 16 | static_cast<Uint32>(g) << 8 | b;
    });
    mask_ = SDL_CreateTextureFromSurface(sdl_, s);
    SDL_FreeSurface(s);
    if (mask_) SDL_SetTextureBlendMode(mask_, SDL_BLENDMODE_MOD);
    return mask_;
}

const std::vector<Uint8>& PostEffectPainter::PixelMask(const SDL_PixelFormat& format, int w,
                                                       int h, float strength, SDL_Color grade) {
    const auto key = std::make_tuple(format.format, w, h, strength, grade.r, grade.g, grade.b);
    if (!pixelMask_.empty() && key == pixelMaskKey_) return pixelMask_;
    pixelMaskKey_ = key;
    pixelMask_.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 255);
    // Each channel's byte where the surface keeps it; the rest (alpha, padding) kept as it is.
    auto shiftOf = [](Uint32 mask) {
        int shift = 0;
        while (mask && !(mask & 1u)) {
            mask >>= 1;
            ++shift;
        }
        return shift / 8;
    };
    const int ri = shiftOf(format.Rmask), gi = shiftOf(format.Gmask), bi = shiftOf(format.Bmask);
    Uint8* out = pixelMask_.data();
    PaintMask(w, h, strength, grade, [&](int x, int y, Uint8 r, Uint8 g, Uint8 b) {
        Uint8* p = out + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                          static_cast<std::size_t>(x)) * 4;
        p[ri] = r;
        p[gi] = g;
        p[bi] = b;
    });
    return pixelMask_;
}

bool PostEffectPainter::MultiplyPixels(const SDL_Rect& area, float strength, SDL_Color grade,
                                       const SDL_Rect* clip) {
    if (!pixels) return false;
    // What the renderer has queued must be on the pixels first.
    SDL_RenderFlush(sdl_);
    SDL_Surface* s = pixels();
    if (!s || !s->format || s->format->BytesPerPixel != 4 || SDL_MUSTLOCK(s)) return false;
    const SDL_PixelFormat& f = *s->format;
    // Little-endian bytes of whole channels only.
    for (Uint32 m : {f.Rmask, f.Gmask, f.Bmask})
        if (m != 0xFFu && m != 0xFF00u && m != 0xFF0000u && m != 0xFF000000u) return false;
    const std::vector<Uint8>& mask = PixelMask(f, area.w, area.h, strength, grade);
    SDL_Rect r{0, 0, s->w, s->h};
    if (!SDL_IntersectRect(&r, &area, &r)) return true;
    if (clip && !SDL_IntersectRect(&r, clip, &r)) return true;
    const std::size_t n = static_cast<std::size_t>(r.w) * 4;
    for (int y = r.y; y < r.y + r.h; ++y) {
        Uint8* row = static_cast<Uint8*>(s->pixels) + y * s->pitch + r.x * 4;
        const Uint8* m = mask.data() + (static_cast<std::size_t>(y - area.y) *
                                            static_cast<std::size_t>(area.w) +
                                        static_cast<std::size_t>(r.x - area.x)) * 4;
        // (v * m + 255) / 256 keeps v where m is 255, and is v * m / 255 to within a level.
        for (std::size_t i = 0; i < n; ++i)
            row[i] = static_cast<Uint8>((static_cast<unsigned>(row[i]) * m[i] + 255u) >> 8);
    }
    return true;
}

void PostEffectPainter::Draw(const SDL_Rect& area, const rt::PostProcessEffect& effect,
                             const SDL_Rect* clip) {
    if (area.w <= 0 || area.h <= 0) return;

    // The grade: each channel multiplied a little towards the grade colour.
    const float k = std::clamp(effect.gradeStrength, 0.0f, 1.0f);
    const SDL_Color grade = k > 0 ? SDL_Color{ToByte(1 - k + k * effect.grade.r),
                                              ToByte(1 - k + k * effect.grade.g),
                                              ToByte(1 - k + k * effect.grade.b), 255}
                                  : SDL_Color{255, 255, 255, 255};
    const float strength = std::clamp(effect.vignette, 0.0f, 1.0f);
    if (k <= 0 && strength <= 0) return;
    if (MultiplyPixels(area, strength, grade, clip)) return;
    SDL_Texture* mask = strength > 0 ? Mask(area.w, area.h, strength, grade) : nullptr;
    // With the vignette, the band around the clear middle comes from the mask.
    const int x0 = mask ? static_cast<int>(static_cast<float>(area.w) * (1 - kVignetteStart) * 0.5f)
                        : 0;
    const int y0 = mask ? static_cast<int>(static_cast<float>(area.h) * (1 - kVignetteStart) * 0.5f)
                        : 0;
    if (k > 0) {
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_MOD);
        SDL_SetRenderDrawColor(sdl_, grade.r, grade.g, grade.b, 255);
        const SDL_Rect middle{area.x + x0, area.y + y0, area.w - 2 * x0, area.h - 2 * y0};
        if (middle.w > 0 && middle.h > 0) SDL_RenderFillRect(sdl_, &middle);
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    }
    if (!mask) return;
    // The band: top and bottom rows, then the sides between them.
    const SDL_Rect parts[] = {{0, 0, area.w, y0},
                              {0, area.h - y0, area.w, y0},
                              {0, y0, x0, area.h - 2 * y0},
                              {area.w - x0, y0, x0, area.h - 2 * y0}};
    for (const SDL_Rect& src : parts) {
        if (src.w <= 0 || src.h <= 0) continue;
        const SDL_Rect dst{area.x + src.x, area.y + src.y, src.w, src.h};
        SDL_RenderCopy(sdl_, mask, &src, &dst);
    }
}

}  // namespace app
