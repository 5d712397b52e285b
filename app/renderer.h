// Draws a runtime's frame with an SDL_Renderer: each live camera's view of the 3D tables
// (projected, shaded, sorted faces with soft shadows), then the canvases in drawing order.
// The 1920 x 1080 reference layout is scaled to fit the output and centred, with bars on the
// sides that do not match its shape, so nothing is cut off or stretched.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "font.h"
#include "platform/math.h"
#include "platform/render.h"
#include "platform/runtime.h"
#include "platform/ui.h"
#include "platform/ui_gradient.h"
#include "post_effect_painter.h"
#include "sprites.h"

namespace app {

namespace render {
struct Solid;
struct Face;
}  // namespace render

/// Where the reference layout sits on an output of a given pixel size.
struct Letterbox {
    /// Output pixels per reference unit.
    float scale = 1;
    /// Pixel position of the layout's top left corner.
    float offsetX = 0;
    float offsetY = 0;
    int outputWidth = 0;
    int outputHeight = 0;

    /// A pixel position to reference units (may fall outside 0..1920 on the bars).
    rt::Vec2 ToReference(float px, float py) const;
    /// A reference position to pixels.
    rt::Vec2 ToPixels(rt::Vec2 reference) const;
    /// A reference rect to pixels.
    SDL_FRect ToPixels(const rt::Rect& reference) const;
    /// The layout's area in whole pixels.
    SDL_Rect Area() const;
};

/// Fits the reference layout into `width` x `height` pixels, centred.
Letterbox FitReference(int width, int height);

class Renderer {
public:
    /// What the last frame drew, for tests and the benchmark.
    struct Stats {
        int cameras = 0;
        int meshes = 0;
        int triangles = 0;
        int elements = 0;
        int textLines = 0;
    };

    /// Draws with `renderer`, which must outlive this object; pictures are kept in
    /// `textureFormat`, best the output's pixel format.
    explicit Renderer(SDL_Renderer* renderer, Uint32 textureFormat = SDL_PIXELFORMAT_ARGB8888);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Draws the whole frame of `runtime` onto the renderer's output (does not present).
    /// With `within`, only those pixels are drawn and the rest of the output is left as it is:
    /// where only a few controls changed, the frame already there keeps the others.
    void DrawFrame(rt::Runtime& runtime, const SDL_Rect* within = nullptr);
    /// The surface a software renderer draws on (`surface` gives it, or null when not known),
    /// whose pixels the camera's effect then works on directly.
    void DrawsOn(std::function<SDL_Surface*()> surface) {
        pixels_ = surface;
        postEffects_.pixels = std::move(surface);
    }
    /// The layout of the last frame drawn (or of the current output size before the first).
    Letterbox Layout() const;
    const Stats& LastStats() const { return stats_; }
    Font& GetFont() { return font_; }

private:
    using Solid = render::Solid;
    using Face = render::Face;

    // Cameras and meshes (renderer.cpp, renderer_solids.cpp, renderer_shadows.cpp).
    void DrawCamera(rt::Runtime& runtime, const rt::Camera& camera);
    /// Night blue fading to violet at the top; with `bulbs`, a festoon whose wire hangs
    /// `festoonY` reference units below the top.
    void DrawBackdrop(const SDL_Rect& area, rt::Color base, bool bulbs, float festoonY = 0);
    void BuildSolids(rt::Runtime& runtime, const rt::Camera& camera, std::vector<Solid>& out);
    void DrawSolids(std::vector<Solid>& solids);
    void DrawShadowFace(const std::vector<SDL_FPoint>& screen, float alpha);

    // Canvases (renderer_controls.cpp).
    /// The canvases over the 3D views, or (`underTheView`) the backdrop canvases under them.
    void DrawCanvases(rt::Runtime& runtime, bool underTheView);
    void DrawImage(const rt::Image& image, const SDL_FRect& px, rt::Color color);
    void DrawGradientImage(const rt::Image& image, const rt::UIGradient& gradient,
                           const SDL_FRect& px, rt::Color color);
    void DrawText(const rt::Text& text, const SDL_FRect& px, float sizeScale, rt::Color color);
    void DrawRoundRect(const SDL_FRect& px, float radius, rt::Color color);
    void DrawFilledShape(const rt::Image& image, const SDL_FRect& px, rt::Color color);
    void DrawSliderHandle(const rt::Slider& slider, const SDL_FRect& px, bool dimmed);
    void DrawCaret(const rt::InputField& field, float shrink);
    void DrawDropdown(const rt::Dropdown& dropdown, const SDL_FRect& px, rt::Color tint);
    void DrawDropdownList(const rt::Dropdown& dropdown);
    void DrawTextLine(const std::string& text, float x, float centreY, int px, bool bold,
                      rt::TextAlign align, rt::Color color);
    /// Blends `c` over `rects` on the frame's pixels, as the software renderer would, when
    /// they are at hand; false when they are not.
    bool BlendOnPixels(const SDL_Rect* rects, int count, SDL_Color c);
    /// Clips to `rect` (the whole output when null), never past the frame's `within`.
    void ClipTo(const SDL_Rect* rect);

    SDL_Renderer* sdl_;
    Uint32 format_;
    Font font_;
    SpriteCache sprites_;
    Letterbox layout_;
    Stats stats_;
    // The camera backdrop, painted once per size and colour.
    SDL_Texture* backdrop_ = nullptr;
    std::tuple<int, int, float, float, float, bool, float> backdropKey_{};
    std::vector<SDL_Vertex> batch_;
    PostEffectPainter postEffects_{sdl_};
    float projFocal_ = 1;
    float projCx_ = 0, projCy_ = 0;  // the current camera's centre of the picture, in pixels
    std::function<SDL_Surface*()> pixels_;
    bool limited_ = false;  // drawing only `limit_` of the frame
    SDL_Rect limit_{};
    bool software_ = false;          // drawing with SDL's software renderer  // pixels: the current
                                     // camera's focal length
};

/// A fingerprint of everything a frame of `runtime` drawn at that output size would show:
/// equal fingerprints draw equal frames (renderer_signature.cpp).
/// `viewPart`, when given, receives the fingerprint of the 3D view alone (cameras and meshes),
/// so a caller can tell a frame whose only change is in its controls.
/// `controls`, when given, receives each control's part in drawing order.
struct ControlMark {
    const rt::UIElement* element = nullptr;
    std::uint64_t look = 0;  // a fingerprint of how it is drawn
    SDL_Rect reach{};        // the pixels its drawing may touch
    bool bounded = true;     // false when its drawing may reach past `reach`
};
std::uint64_t FrameSignature(rt::Runtime& runtime, int outputWidth, int outputHeight,
                             std::uint64_t* viewPart = nullptr,
                             std::vector<ControlMark>* controls = nullptr);

/// Between two frames of the same 3D view, the pixels that may differ: the reach of every
/// control that changed, before and after. Nothing when that cannot be told (controls came or
/// went, one drawn past its box changed) or is most of the output: the whole frame is drawn.
std::optional<SDL_Rect> ChangedArea(const std::vector<ControlMark>& before,
                                    const std::vector<ControlMark>& after, int outputWidth,
                                    int outputHeight);

/// Where a control drawn at `control` (pixels) may put its words: inside it, clear of its edges
/// by a padding that grows with its height (`scale` is pixels per reference unit).
inline SDL_FRect LabelArea(const SDL_FRect& control, float scale) {
    const float padX = std::max(14.0f * scale, control.h * 0.16f);
    const float padY = std::max(3.0f * scale, control.h * 0.08f);
    return {control.x + padX, control.y + padY, std::max(1.0f, control.w - 2 * padX),
            std::max(1.0f, control.h - 2 * padY)};
}

/// The colour a control is drawn in while it cannot be used: greyed and darker.
rt::Color DimmedColor(rt::Color c);

}  // namespace app
