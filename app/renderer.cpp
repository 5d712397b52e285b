// The frame: the layout on the output, the bars, each camera's backdrop and view, then the
// canvases. The view's parts live in renderer_projection.cpp (seeing faces from the camera),
// renderer_shapes.cpp (the faces of each shape), renderer_shadows.cpp, renderer_solids.cpp
// (ordering and filling faces) and renderer_controls.cpp (the canvases' controls).
#include "renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/post_effect.h"
#include "platform/quality_settings.h"
#include "platform/scene_object.h"
#include "renderer_parts.h"
#include "scenes/game_pictures.h"

namespace app {

using namespace render;

// ---------------------------------------------------------------------------------------------
// Letterbox

rt::Vec2 Letterbox::ToReference(float px, float py) const {
    // Inverse of ToPixels, so the offset comes off before the division. On a 1920 x 1200 output
    // the scale is 1 and offsetY 60: pixel y 60 gives 0, and pixel y 0, on the bar, gives -60.
    return {(px - offsetX) / scale, (py - offsetY) / scale};
}

rt::Vec2 Letterbox::ToPixels(rt::Vec2 r) const {
    return {offsetX + r.x * scale, offsetY + r.y * scale};
}

SDL_FRect Letterbox::ToPixels(const rt::Rect& r) const {
    return {offsetX + r.x * scale, offsetY + r.y * scale, r.w * scale, r.h * scale};
}

// Both edges are rounded and the size taken from their difference, so the area ends on the pixel
// nearest its true edge. At 1366 x 768 the layout is 1365.33 wide from x 0.33: the edges round to
// 0 and 1366, where rounding the width alone would give 1365.
SDL_Rect Letterbox::Area() const {
    const int x0 = RoundI(offsetX), y0 = RoundI(offsetY);
    const int x1 = RoundI(offsetX + rt::kReferenceWidth * scale);
    const int y1 = RoundI(offsetY + rt::kReferenceHeight * scale);
    return {x0, y0, x1 - x0, y1 - y0};
}

Letterbox FitReference(int width, int height) {
    Letterbox l;
    l.outputWidth = width;
    l.outputHeight = height;
    // An output of zero size counts as one pixel here, which keeps the scale above zero and the
    // division in ToReference defined.
    const float w = static_cast<float>(std::max(1, width));
    const float h = static_cast<float>(std::max(1, height));
    // The smaller ratio lets the whole layout fit. For 2560 x 1080 the ratios are 1.33 and 1, so
    // the scale is 1 and the spare 640 pixels become two side bars of 320.
    l.scale = std::min(w / rt::kReferenceWidth, h / rt::kReferenceHeight);
    l.offsetX = (w - rt::kReferenceWidth * l.scale) * 0.5f;
    l.offsetY = (h - rt::kReferenceHeight * l.scale) * 0.5f;
    return l;
}

// Mixes 30% of each channel with 70% of the luminance, then darkens by 0.55. A channel of 1 in a
// colour of luminance 0.3 becomes (0.3 + 0.21) * 0.55, about 0.28. Alpha is kept.
Color DimmedColor(Color c) {
    const float l = Luminance(c);
    const float k = 0.55f;
    return {(c.r * 0.3f + l * 0.7f) * k, (c.g * 0.3f + l * 0.7f) * k, (c.b * 0.3f + l * 0.7f) * k,
            c.a};
}

// ---------------------------------------------------------------------------------------------
// Renderer

Renderer::Renderer(SDL_Renderer* renderer, Uint32 textureFormat)
    : sdl_(renderer),
      format_(textureFormat),
      font_(renderer, textureFormat),
      sprites_(renderer, &font_, textureFormat) {
    // Gives Layout() an answer before the first frame; without a renderer the size stays 0 x 0,
    // which FitReference accepts.
    int w = 0, h = 0;
    if (sdl_) SDL_GetRendererOutputSize(sdl_, &w, &h);
    layout_ = FitReference(w, h);
    SDL_RendererInfo info{};
    software_ =
        sdl_ && SDL_GetRendererInfo(sdl_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

Renderer::~Renderer() {
    // The texture belongs to this object but lives in the SDL renderer, which is why that renderer
    // must still exist here.
    if (backdrop_) SDL_DestroyTexture(backdrop_);
}

Letterbox Renderer::Layout() const {
    return layout_;
}

void Renderer::ClipTo(const SDL_Rect* rect) {
    if (!limited_) {
        SDL_RenderSetClipRect(sdl_, rect);
        return;
    }
    // Starting from the limit makes a null `rect` mean the whole permitted part rather than the
    // whole output.
    SDL_Rect clip = limit_;
    // An empty clip would mean no clip at all: an empty part draws a pixel off the output.
    if (rect && !SDL_IntersectRect(rect, &limit_, &clip)) clip = {-1, -1, 1, 1};
    SDL_RenderSetClipRect(sdl_, &clip);
}

void Renderer::DrawFrame(rt::Runtime& runtime, const SDL_Rect* within) {
    stats_ = {};
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    // The size is read anew each frame, so a resized output gets a fresh layout before anything is
    // placed. The limit must likewise be set before the first ClipTo, which reads it.
    layout_ = FitReference(w, h);
    limited_ = within != nullptr;
    if (within) limit_ = *within;

    ClipTo(nullptr);
    const SDL_Color bars = ToSdl(kBars);
    SDL_SetRenderDrawColor(sdl_, bars.r, bars.g, bars.b, 255);
    if (limited_) {
        // A clear ignores the clip.
        SDL_BlendMode mode = SDL_BLENDMODE_NONE;
        SDL_GetRenderDrawBlendMode(sdl_, &mode);
        // Without blending the fill replaces the old pixels as a clear would, but stays inside the
        // clip. The previous blend mode is put back afterwards.
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(sdl_, nullptr);
        SDL_SetRenderDrawBlendMode(sdl_, mode);
    } else {
        SDL_RenderClear(sdl_);
    }

    std::vector<rt::Camera*> cameras;
    for (rt::Camera* c : runtime.FindAll<rt::Camera>())
        if (c->IsLive()) cameras.push_back(c);
    // Lower depths are drawn first, and cameras of equal depth keep the order FindAll gave them.
    // Each camera paints its backdrop over the whole area, so the last one ends on top.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const rt::Camera* a, const rt::Camera* b) { return a->depth < b->depth; });

    const SDL_Rect area = layout_.Area();
    ClipTo(&area);
    // With no live camera, DrawCamera never runs, so the plain background and the canvases under
    // the view are drawn here instead.
    if (cameras.empty()) {
        const SDL_Color night = ToSdl(kNight);
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(sdl_, night.r, night.g, night.b, 255);
        SDL_RenderFillRect(sdl_, &area);
        DrawCanvases(runtime, true);
    }
    for (rt::Camera* c : cameras) DrawCamera(runtime, *c);
    stats_.cameras = static_cast<int>(cameras.size());

    DrawCanvases(runtime, false);
    limited_ = false;
    SDL_RenderSetClipRect(sdl_, nullptr);
    font_.EndFrame();
}

void Renderer::DrawBackdrop(const SDL_Rect& area, Color base, bool bulbs, float festoonY) {
    if (area.w <= 0 || area.h <= 0) return;
    // The key must hold every input the painting depends on, or a stale picture would be reused.
    // The alpha of `base` is left out because the gradient forces it to 1.
    const auto key = std::make_tuple(area.w, area.h, base.r, base.g, base.b, bulbs, festoonY);
    if (!backdrop_ || key != backdropKey_) {
        if (backdrop_) SDL_DestroyTexture(backdrop_);
        backdrop_ = nullptr;
        // Storing the key before painting is harmless if painting fails: `backdrop_` is then null,
        // and the next call tries again.
        backdropKey_ = key;
        // Night blue below, violet towards the top, and a festoon of warm bulbs along the top.
        const Color top{std::clamp(base.r + (kViolet.r - kNight.r), 0.0f, 1.0f),
                        std::clamp(base.g + (kViolet.g - kNight.g), 0.0f, 1.0f),
                        std::clamp(base.b + (kViolet.b - kNight.b), 0.0f, 1.0f), 1};
        Painter p(area.w, area.h, 1.0f);
        p.VerticalGradient(top, WithAlpha(base, 1));
        // Pixels per reference unit: an area 960 wide gives 0.5, so a span of 96 units takes 48
        // pixels.
        const float s = static_cast<float>(area.w) / rt::kReferenceWidth;
        p.Glow(static_cast<float>(area.w) * 0.5f, static_cast<float>(area.h) * 0.55f,
               static_cast<float>(area.w) * 0.45f, Color::Hex(0x2a3a7a, 0.35f));
        if (bulbs) {
            const float span = 96 * s, top0 = (8 + festoonY) * s, sag = 22 * s, r = 7 * s;
            const Color wire = Color::Hex(0x06070c, 0.9f);
            // One extra span is needed because the first starts half a span left of the edge. At
            // 1920 wide that makes 21 spans, from -48 to 1968, with bulbs at 0, 96 and so on to
            // 1920.
            const int spans = static_cast<int>(std::ceil(static_cast<float>(area.w) / span)) + 1;
            for (int i = 0; i < spans; ++i) {
                const float x0 = static_cast<float>(i) * span - span * 0.5f;
                constexpr int kSteps = 8;
                // The wire is half a sine wave drawn as eight straight pieces: it meets its
                // neighbours at `top0` and hangs lowest, by `sag`, in the middle.
                for (int k = 0; k < kSteps; ++k) {
                    const float t0 = static_cast<float>(k) / kSteps,
                                t1 = static_cast<float>(k + 1) / kSteps;
                    const float ax = x0 + t0 * span, bx = x0 + t1 * span;
                    const float ay = top0 + sag * std::sin(t0 * 3.14159f);
                    const float by = top0 + sag * std::sin(t1 * 3.14159f);
                    p.Fill(shapes::Capsule(ax, ay, bx, by, 1.2f * s), wire,
                           {std::min(ax, bx) - 3, std::min(ay, by) - 3, std::max(ax, bx) + 3,
                            std::max(ay, by) + 3});
                }
                // The bulb hangs at mid-span, just under the wire's lowest point. The order
                // matters from here: glow first, then the cap, the bulb over it, and the highlight
                // last.
                const float bx = x0 + span * 0.5f, by = top0 + sag + r * 1.3f;
                const Color warm = i % 2 == 0 ? Color::Hex(0xffb347) : Color::Hex(0xffd27a);
                p.Glow(bx, by, r * 4.5f, WithAlpha(warm, 0.45f));
                p.Fill(shapes::RoundBox(bx, by - r * 1.2f, r * 0.45f, r * 0.4f, 1), wire,
                       {bx - r, by - 2 * r, bx + r, by});
                p.Fill(shapes::Circle(bx, by, r), warm,
                       {bx - r - 2, by - r - 2, bx + r + 2, by + r + 2});
                p.Fill(shapes::Circle(bx - r * 0.3f, by - r * 0.3f, r * 0.45f),
                       Color::Hex(0xfff4d0), {bx - r, by - r, bx + r, by + r});
            }
        }
        if (SDL_Surface* surface = ToSurface(p)) {
            // In the output's own format the copy each frame is a plain copy of rows.
            if (SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, format_, 0)) {
                // The texture holds its own copy of the pixels, so both surfaces can be freed at
                // once.
                backdrop_ = SDL_CreateTextureFromSurface(sdl_, converted);
                SDL_FreeSurface(converted);
            }
            SDL_FreeSurface(surface);
            if (backdrop_) SDL_SetTextureBlendMode(backdrop_, SDL_BLENDMODE_NONE);
        }
    }
    if (backdrop_) SDL_RenderCopy(sdl_, backdrop_, nullptr, &area);
}

// Paints from back to front: backdrop, the canvases under the view, the solids, then the effect,
// which therefore tints all of them. A viewport at y 100 lowers the festoon by 86 units; at y 14
// or less it stays at the top.
void Renderer::DrawCamera(rt::Runtime& runtime, const rt::Camera& camera) {
    const SDL_Rect area = layout_.Area();
    // A table's view framed under its screen's top bar has the festoon hang from the bar.
    const float festoon = camera.viewport.h > 0 ? std::max(0.0f, camera.viewport.y - 14) : 0;
    DrawBackdrop(area, camera.background, rt::QualitySettings::Current().bulbs, festoon);
    DrawCanvases(runtime, true);
    std::vector<Solid> solids;
    BuildSolids(runtime, camera, solids);
    DrawSolids(solids);
    // The camera's post-processing, over its view and under the canvases.
    if (auto* effect = camera.Object().GetComponent<rt::PostProcessEffect>();
        effect && effect->IsLive()) {
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
        // The painter may write to the surface's pixels directly, where SDL's clip has no effect,
        // so the current clip is handed over. Null stands for no clipping, which an empty
        // rectangle could not tell apart.
        SDL_Rect clip{};
        SDL_RenderGetClipRect(sdl_, &clip);
        postEffects_.Draw(area, *effect, SDL_RenderIsClipEnabled(sdl_) ? &clip : nullptr);
    }
}

void Renderer::BuildSolids(rt::Runtime& runtime, const rt::Camera& camera,
                           std::vector<Solid>& out) {
    const SDL_Rect area = layout_.Area();
    const View view = MakeView(camera, area);
    projFocal_ = view.focal;
    projCx_ = view.cx;
    projCy_ = view.cy;

    ShadowScene shadows;
    auto texFor = [this](const std::string& picture, Color& decalColor, Color faceColor,
                         float& aspect) -> SDL_Texture* {
        // The outputs are set before any return, so callers get a white tint and an aspect of 1
        // even when there is no texture.
        aspect = 1;
        decalColor = Color::White();
        if (picture.empty()) return nullptr;
        if (scenes::HasGamePicture(picture)) return sprites_.Get(picture);
        // A word painted on the face.
        const Color ink = Luminance(faceColor) > 0.55f ? kInk : Color::Hex(0xf4f4f4);
        const Font::Line* line = font_.Render(picture, 48, true, ToSdl(ink));
        if (!line) return nullptr;
        aspect = static_cast<float>(line->width) / static_cast<float>(std::max(1, line->height));
        return line->texture;
    };

    for (rt::MeshRenderer* mr : runtime.FindAll<rt::MeshRenderer>()) {
        if (!mr->IsLive() || !mr->visible) continue;
        // A clear material draws nothing, and takes no shadow.
        if (mr->material && mr->material->color.a <= 0.003f) continue;
        const rt::SceneObject& o = mr->Object();
        // Absolute values keep a mirrored scale from shrinking the extent. Half the box's diagonal
        // is the radius of a sphere that holds it however it is turned about its centre, so the
        // test against the view can come before `displayTurn` is applied.
        const Vec3 extent = rt::Scale(Abs(o.LossyScale()), Abs(mr->size));
        const float radius = 0.5f * extent.Magnitude();
        const Vec3 centre = o.TransformPoint({0, 0, 0});
        // Whole meshes outside the view are skipped before any face is made.
        if (OutsideView(view, centre, radius)) continue;
        ++stats_.meshes;

        std::vector<WorldPoly> polys;
        std::vector<Vec3> hull;
        if (mr->shape == rt::MeshShape::Box)
            BoxFaces(*mr, texFor, polys, hull);
        else
            RoundFaces(*mr, texFor, polys, hull);
        const rt::Quat& turn = mr->displayTurn;
        // For a unit quaternion w is the cosine of half the angle, so turns under about half a
        // degree are skipped. The absolute value is there because q and -q are the same rotation.
        if (std::abs(turn.w) < 0.99999f) {
            auto turned = [&](Vec3 p) { return centre + turn * (p - centre); };
            for (WorldPoly& poly : polys) {
                for (Vec3& p : poly.pts) p = turned(p);
                for (Vec3& p : poly.decalQuad) p = turned(p);
                // A normal is a direction, so it is turned without the shift to and from the
                // centre.
                poly.normal = turn * poly.normal;
            }
            for (Vec3& p : hull) p = turned(p);
        }
        // Added after the turn, so shadows follow the mesh as drawn. Meshes skipped above never
        // get here and take no part in shadows, and casting waits until the loop has gathered the
        // rest.
        shadows.Add(*mr, centre, hull);
        AddSolid(view, area, polys, hull, radius, out);
    }

    // Soft shadows on the surface under each caster; they grow fainter as it rises.
    for (ShadowPoly& s : CastShadows(shadows)) {
        // Each shadow becomes a solid of a single face, its own outline serving as the hull, and
        // joins the same list as the meshes.
        std::vector<WorldPoly> polys{s.poly};
        const std::vector<Vec3> hull = s.poly.pts;
        AddSolid(view, area, polys, hull, s.radius, out);
    }
}

}  // namespace app
