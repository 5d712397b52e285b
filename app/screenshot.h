// Pictures of a frame without a window: the frame is drawn by the software renderer onto a
// surface, for the README pictures, the share sheet and the renderer's tests.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime.h"

namespace app {

/// Draws the runtime's current frame at `width` x `height` pixels onto a new ARGB8888 surface;
/// the caller frees it. nullptr when SDL cannot make the surface or the renderer.
SDL_Surface* RenderFrameToSurface(rt::Runtime& runtime, int width, int height);

/// How the picture reaches its path.
enum class PictureTarget {
    /// A file of the data folder: always a new file renamed into place, never written through
    /// a link that stands at the path.
    DataFolder,
    /// A path the player named: a device, a pipe or a link is written through as named; a
    /// file is replaced as in the data folder.
    AsNamed,
};

/// Writes `bytes` to a path the player named, as a picture AsNamed is written. False with the
/// reason in `error` when a step fails.
bool WriteAsNamed(const std::string& path, const std::vector<std::uint8_t>& bytes,
                  std::string& error);

/// Draws the current frame at `width` x `height` pixels and writes it as a PNG file: the
/// whole picture is made first, then written, synced and renamed over the old file, so a
/// full disk leaves the old picture rather than half of a new one. Returns false (with a
/// warning in the log naming the path and why) when the picture cannot be made or written.
bool SaveScreenshot(rt::Runtime& runtime, const std::string& pngPath, int width, int height,
                    PictureTarget target = PictureTarget::DataFolder);

}  // namespace app
