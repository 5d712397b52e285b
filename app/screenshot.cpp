#include "screenshot.h"

#include <SDL_image.h>

#include "platform/log.h"
#include "renderer.h"

namespace app {

SDL_Surface* RenderFrameToSurface(rt::Runtime& runtime, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        rt::Log::Warning(std::string("Screenshot: no surface: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    if (!sdl) {
        rt::Log::Warning(std::string("Screenshot: no software renderer: ") + SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    {
        Renderer renderer(sdl, surface->format->format);
        renderer.DrawFrame(runtime);
        SDL_RenderPresent(sdl);
    }
    SDL_DestroyRenderer(sdl);
    return surface;
}

bool SaveScreenshot(rt::Runtime& runtime, const std::string& pngPath, int width, int height) {
    SDL_Surface* surface = RenderFrameToSurface(runtime, width, height);
    if (!surface) return false;
    const bool ok = IMG_SavePNG(surface, pngPath.c_str()) == 0;
    if (!ok) rt::Log::Warning("Screenshot: could not write " + pngPath + ": " + IMG_GetError());
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace app
