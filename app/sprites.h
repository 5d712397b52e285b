// The game's pictures, painted by code: coins, stars, the gift, the switches' icons, dice
// pips and the rest, as anti-aliased shapes on a transparent square. No image files needed.
#pragma once

#include <SDL.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/math.h"

namespace app {

class Font;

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
    void Fill(const Shape& shape, rt::Color color, Bounds bounds = {});
    /// A radial glow: `color` at the centre fading to nothing at `radius` units.
    void Glow(float cx, float cy, float radius, rt::Color color);
    /// Each row from `top` to `bottom` colour.
    void VerticalGradient(rt::Color top, rt::Color bottom);
    /// Blends a coverage mask (0..1 per pixel) in `color` with its top left at pixel (x, y).
    void Stamp(const std::vector<float>& mask, int maskW, int maskH, int x, int y, rt::Color color);
    /// A new RGBA32 surface of the picture; the caller frees it.
    SDL_Surface* ToSurface() const;

private:
    void Blend(int i, rt::Color c, float coverage);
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
Painter::Shape Polygon(std::vector<rt::Vec2> points);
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

/// Whether a die face showing `n` (1..6) has a pip at `place` (0..8: rows of three from
/// the top left).
bool DiePipAt(int n, int place);
/// Whether a sprite name has a picture of its own; other names draw their first letter.
bool HasOwnPicture(const std::string& name);
/// Paints the sprite `name` on a transparent square of `size` pixels; the caller frees it.
/// `font` draws the first letter of unknown names (a blank ring without one).
SDL_Surface* PaintSprite(const std::string& name, int size, Font* font);
/// The names that have pictures of their own.
std::vector<std::string> SpriteNames();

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
