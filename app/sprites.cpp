/*
 * Paints pictures on the processor and keeps them as textures for one SDL renderer. Each kind of
 * picture follows the same path: look in its map, and on a miss paint with a Painter, copy to a
 * surface, pass it through Upload and store the result. The cache owns its textures, so callers
 * must not destroy them, and it must itself be destroyed before its renderer, since SDL frees a
 * renderer's textures along with it. A failed texture is stored as nullptr, so that entry is not
 * painted again on each request.
 */
#include "sprites.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>

#include "font.h"
#include "scenes/game_pictures.h"

namespace app {

SDL_Surface* ToSurface(const Painter& painter) {
    const int w = painter.Width(), h = painter.Height();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    const std::vector<std::uint8_t> bytes = painter.ToRgba8();
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    // Copied row by row because SDL may pad a surface's rows, making `pitch` larger than `w` * 4,
    // while the painter's rows follow each other without gaps.
    for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch,
                    bytes.data() + static_cast<std::size_t>(y) * row, row);
    return s;
}

namespace {

void PaintLetter(Painter& p, const std::string& name, Font* font) {
    scenes::PaintLetterRing(p);
    if (!font || name.empty()) return;
    // toupper needs a value in unsigned char's range; a plain char may be negative.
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
            // Only the letter's alpha is kept, as coverage from 0 to 1; the colour comes from
            // Stamp. Alpha is the top byte of an ARGB8888 value, so 255 gives 1 and 51 gives 0.2.
            mask[static_cast<std::size_t>(y) * argb->w + x] =
                static_cast<float>(px32 >> 24) / 255.0f;
        }
    }
    // Half the space left over on each side centres the letter: 60 pixels wide in a picture of
    // 192, it starts at 66.
    p.Stamp(mask, argb->w, argb->h, (p.Width() - argb->w) / 2, (p.Height() - argb->h) / 2,
            rt::Color::White());
    SDL_FreeSurface(argb);
}

}  // namespace

SDL_Surface* PaintSprite(const std::string& name, int size, Font* font) {
    Painter p(size, size, static_cast<float>(size));
    if (!scenes::PaintGamePicture(name, p)) PaintLetter(p, name, font);
    return ToSurface(p);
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

// Takes over `surface` and frees it on every path, so callers can pass ToSurface's result straight
// in, nullptr included.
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
    // One number for the whole colour, alpha on top: red 255, green 200, blue 61, alpha 255 packs
    // to 0xFFFFC83D.
    const Uint32 packed = (static_cast<Uint32>(color.a) << 24) |
                          (static_cast<Uint32>(color.r) << 16) |
                          (static_cast<Uint32>(color.g) << 8) | color.b;
    const auto key = std::make_pair(radius, packed);
    if (auto it = discs_.find(key); it != discs_.end()) return it->second;
    // Many tints pass by (fades, dimming); an overfull cache starts again.
    if (discs_.size() > 512) {
        // Destroys every disc handed out so far, so a returned pointer must not be kept across
        // later Disc calls. It happens on a miss with 513 discs held.
        for (auto& [k, t] : discs_)
            if (t) SDL_DestroyTexture(t);
        discs_.clear();
    }
    const int size = radius * 2;
    // Scale 1 makes the painter's units pixels, so the circle is given by its radius directly;
    // Shadow below works in a unit square instead.
    Painter p(size, size, 1.0f);
    const float r = static_cast<float>(radius);
    p.Fill(shapes::Circle(r, r, r),
           {static_cast<float>(color.r) / 255.0f, static_cast<float>(color.g) / 255.0f,
            static_cast<float>(color.b) / 255.0f, static_cast<float>(color.a) / 255.0f});
    SDL_Texture* t = Upload(ToSurface(p));
    // Replaces the linear scaling set by Upload, so a disc drawn at its own size keeps its pixels
    // exactly.
    if (t) SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    discs_[key] = t;
    return t;
}

SDL_Texture* SpriteCache::Shadow(int strength) {
    // Values outside the range share the end entries, so at most 16 shadows are ever held.
    strength = std::clamp(strength, 1, 16);
    if (auto it = shadows_.find(strength); it != shadows_.end()) return it->second;
    constexpr int kSize = 64;
    Painter p(kSize, kSize, static_cast<float>(kSize));
    // Dark under the caster, fading out over the outer half so its edge is soft.
    const float a = static_cast<float>(strength) / 16.0f;
    for (int ring = 0; ring < 24; ++ring) {
        // Rings run from the rim inwards: `d` is 1 for ring 0 and 0.5 for ring 12.
        const float d = 1.0f - static_cast<float>(ring) / 24.0f;
        const float t = std::clamp((1.0f - d) / 0.5f, 0.0f, 1.0f);
        // A smooth step from 0 at the rim to `a` at half the radius. At ring 6, `d` is 0.75 and
        // `t` 0.5, so the target is half of `a`.
        const float target = a * t * t * (3 - 2 * t);
        // Each ring adds what the rings outside it have not yet reached.
        const float prev = ring == 0 ? 0.0f : [&] {
            const float pd = 1.0f - static_cast<float>(ring - 1) / 24.0f;
            const float pt = std::clamp((1.0f - pd) / 0.5f, 0.0f, 1.0f);
            return a * pt * pt * (3 - 2 * pt);
        }();
        // Painting `step` over `prev` gives prev + (1 - prev) * step, solved here for the target.
        // At strength 8, ring 6 wants 0.25 over 0.188, so it adds about 0.076. At strength 16
        // `prev` reaches 1 in the middle, where the division would be by zero.
        const float step = prev < 1 ? (target - prev) / (1 - prev) : 0;
        // Ring 0 and the rings inside half the radius add nothing and are skipped.
        if (step > 0) p.Fill(shapes::Circle(0.5f, 0.5f, 0.5f * d), {0, 0, 0, step});
    }
    SDL_Texture* t = Upload(ToSurface(p));
    shadows_[strength] = t;
    return t;
}

}  // namespace app
