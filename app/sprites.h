// The game's pictures as textures: each painted once, on first use, by the game's own
// painting code (scenes/game_pictures.h) or, for a name without a picture, as its first letter
// in a ring; and the rounded corners and soft shadows the renderer draws with.
#pragma once

#include <SDL.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/painter.h"

namespace app {

class Font;

/// The runtime's painter and shapes, by their short names in the program.
using rt::PaintBounds;
using rt::Painter;
namespace shapes = rt::shapes;

/// A new RGBA32 surface of the painter's picture; the caller frees it.
SDL_Surface* ToSurface(const Painter& painter);

/// Paints the sprite `name` on a transparent square of `size` pixels; the caller frees it.
/// `font` draws the first letter of names without a picture (a blank ring without one).
SDL_Surface* PaintSprite(const std::string& name, int size, Font* font);

/// Sprite textures for one renderer, painted on first use.
class SpriteCache {
public:
    /// Side of a sprite's texture in pixels.
    static constexpr int kSpriteSize = 192;

    /// Textures are made in `textureFormat`, best the output's own.
    SpriteCache(SDL_Renderer* renderer, Font* font,
                Uint32 textureFormat = SDL_PIXELFORMAT_ARGB8888);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    /// The texture of a sprite name (linear scaling, alpha blending); nullptr on failure.
    SDL_Texture* Get(const std::string& name);
    /// An anti-aliased disc of `radius` pixels in an opaque colour (its quarters make rounded
    /// corners); the colour is painted in so drawing it needs no tinting.
    SDL_Texture* Disc(int radius, SDL_Color color);
    /// A soft round shadow, black fading to clear at the rim, at one of 16 strengths (1..16).
    SDL_Texture* Shadow(int strength);

private:
    SDL_Texture* Upload(SDL_Surface* surface);
    SDL_Renderer* renderer_;
    Font* font_;
    Uint32 format_;
    std::map<std::string, SDL_Texture*> sprites_;
    std::map<std::pair<int, Uint32>, SDL_Texture*> discs_;
    std::map<int, SDL_Texture*> shadows_;
};

}  // namespace app
