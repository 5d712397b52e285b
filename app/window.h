// The game window: opens it, runs the frame loop at 60 frames a second, draws each frame
// through the runtime's drawing phase, and turns mouse, touch and keys into the UI input.
#pragma once

#include <functional>
#include <string>

#include "platform/runtime.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace app {

struct WindowOptions {
    /// Size of the window in screen units when not full screen.
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::string title = "Saravento";
    /// Called when the player presses Escape; with none set, Escape closes the window.
    std::function<void()> onEscape;
    /// Called with a table key: '0' to '9', '\n' (Enter), ' ' (Space), 'r'; true when it did
    /// something. Enter that did nothing ends the edit of the focused field.
    std::function<bool(char)> onKey;
    /// Called when any other key is pressed (letters, arrows, F-keys but F11).
    std::function<void()> onOtherKey;
    /// Stops after this many frames; 0 runs until the window is closed.
    int maxFrames = 0;
    /// Called after every frame has been shown, with the frame's number from 1.
    std::function<void(int frame)> afterFrame;
    /// A line the window keeps showing over the game while it is not empty (asked each frame).
    std::function<std::string()> notice;
    /// Set, the frame is drawn with the software renderer into an ARGB8888 picture of
    /// `frameSize`'s pixels (asked each frame) and handed to `present` instead of the window
    /// (the browser's canvas, whose pixels are its own).
    std::function<void(int& width, int& height)> frameSize;
    std::function<void(const SDL_Surface& frame)> present;
};

class Renderer;

/// Draws `text` (nothing when it is empty) as a small strip at the foot of the layout the
/// renderer last drew, over the game. The window draws it every frame while the notice lasts:
/// it is not in a scene, so it takes no taps and no scene load takes it away.
void DrawNotice(SDL_Renderer* sdl, Renderer& renderer, const std::string& text);

/// Runs the game in a window until it is closed; returns 0, or 1 when no window could open.
int RunWindow(rt::Runtime& runtime, const WindowOptions& options = {});

}  // namespace app
