// Pictures of a frame without a window: the frame is drawn by the software renderer onto a
// surface, for the README pictures, the share sheet and the renderer's tests.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/runtime.h"

namespace app {

/// Draws the runtime's current frame at `width` x `height` pixels onto a new ARGB8888 surface;
/// the caller frees it. nullptr when SDL cannot make the surface or the renderer.
SDL_Surface* RenderFrameToSurface(rt::Runtime& runtime, int width, int height);

/// Draws the current frame at `width` x `height` pixels and writes it as a PNG file.
/// Returns false (with a warning in the log) when the picture cannot be made or written.
bool SaveScreenshot(rt::Runtime& runtime, const std::string& pngPath, int width, int height);

}  // namespace app
