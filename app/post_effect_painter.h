// Draws a camera's post-processing effect over its view: the warm grade multiplies the view
// towards the grade colour, and the vignette darkens it towards the corners. The vignette is
// painted once per view size and strength; each frame copies only the band around the clear
// middle of the view, so the centre costs nothing.
#pragma once

#include <SDL.h>

#include <tuple>

#include "platform/post_effect.h"

namespace app {

class PostEffectPainter {
public:
    explicit PostEffectPainter(SDL_Renderer* renderer) : sdl_(renderer) {}
    ~PostEffectPainter();
    PostEffectPainter(const PostEffectPainter&) = delete;
    PostEffectPainter& operator=(const PostEffectPainter&) = delete;

    /// Draws `effect` over the view in `area` (pixels).
    void Draw(const SDL_Rect& area, const rt::PostProcessEffect& effect);

private:
    SDL_Texture* Vignette(int w, int h, float strength);

    SDL_Renderer* sdl_;
    SDL_Texture* vignette_ = nullptr;
    std::tuple<int, int, float> vignetteKey_{};
};

}  // namespace app
