// Draws a camera's post-processing effect over its view: the warm grade multiplies the view
// towards the grade colour, and the vignette darkens it towards the corners. Both are one
// multiplication of each pixel, so they are drawn in one pass: the clear middle of the view is
// multiplied by the grade colour alone, and the band around it by a mask that holds the grade
// and the vignette together, painted once per view size, strength and grade.
#pragma once

#include <SDL.h>

#include <functional>
#include <tuple>
#include <vector>

#include "platform/post_effect.h"

namespace app {

class PostEffectPainter {
public:
    explicit PostEffectPainter(SDL_Renderer* renderer) : sdl_(renderer) {}
    ~PostEffectPainter();
    PostEffectPainter(const PostEffectPainter&) = delete;
    PostEffectPainter& operator=(const PostEffectPainter&) = delete;

    /// Draws `effect` over the view in `area` (pixels), within `clip` when given.
    void Draw(const SDL_Rect& area, const rt::PostProcessEffect& effect,
              const SDL_Rect* clip = nullptr);
    /// The surface the software renderer draws on, when it is known: there the effect
    /// multiplies the pixels itself, far quicker than the renderer's blends.
    std::function<SDL_Surface*()> pixels;

private:
    SDL_Texture* Mask(int w, int h, float strength, SDL_Color grade);
    // The mask in `surface`'s byte order, one byte a channel.
    const std::vector<Uint8>& PixelMask(const SDL_PixelFormat& format, int w, int h,
                                        float strength, SDL_Color grade);
    bool MultiplyPixels(const SDL_Rect& area, float strength, SDL_Color grade,
                        const SDL_Rect* clip);

    SDL_Renderer* sdl_;
    SDL_Texture* mask_ = nullptr;
    std::tuple<int, int, float, Uint8, Uint8, Uint8> maskKey_{};
    std::vector<Uint8> pixelMask_;
    std::tuple<Uint32, int, int, float, Uint8, Uint8, Uint8> pixelMaskKey_{};
};

}  // namespace app
