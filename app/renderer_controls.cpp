// The canvases' controls, drawn in order over the 3D view: pictures and filled shapes, words,
// slider handles, the caret of a field being typed in, and dropdowns with their open lists.
// A control that cannot be used is drawn dimmed; a pressed one a little smaller.
#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>

#include "platform/scene_object.h"
#include "platform/time.h"
#include "renderer.h"
#include "renderer_parts.h"
#include "words.h"

namespace app {

using namespace render;

// Paints UI elements straight onto the SDL renderer, so the order of calls is the stacking on
// screen. DrawCanvases walks the elements in draw order, works out each one's pixel rect, and
// hands it to the drawing method for its type. Slider handles, carets and dropdown faces wait on a
// stack until the elements inside their owner are done, and an open list comes last. Pictures
// branch in DrawImage to a gradient, a plain shape, the backdrop or a sprite, while plain boxes
// and discs end in DrawRoundRect and words in DrawTextLine. A partial fill narrows the shared clip
// and must set it back to the layout's area.
void Renderer::DrawCanvases(rt::Runtime& runtime, bool underTheView) {
    std::vector<rt::UIElement*> order = rt::UIInput::DrawOrder(runtime);
    // Canvases of negative sort order are backdrops: drawn over a camera's backdrop and under
    // its 3D view; the others over the view.
    std::erase_if(order, [underTheView](const rt::UIElement* e) {
        // The walk does not stop at the first canvas found, so the outermost one decides and a
        // nested canvas's own sort order has no say here.
        const rt::Canvas* root = nullptr;
        for (const rt::SceneObject* o = &e->Object(); o; o = o->Parent())
            if (auto* c = o->GetComponent<rt::Canvas>()) root = c;
        // A root of sort order -1 is kept when underTheView is true; order 0, or no canvas at all,
        // is kept when it is false. The two passes together therefore draw each element once.
        return (root && root->sortOrder < 0) != underTheView;
    });
    stats_.elements += static_cast<int>(order.size());
    // Filled before anything is drawn, because a graphic may come earlier or later in the order
    // than the control it belongs to. If two controls name the same graphic, the later one wins.
    std::unordered_map<const rt::Image*, const rt::Selectable*> graphicOwner;
    for (rt::UIElement* e : order)
        if (auto* s = dynamic_cast<rt::Selectable*>(e); s && s->targetGraphic)
            graphicOwner[s->targetGraphic] = s;

    // Parts of a control drawn over its children (a slider's handle, a field's caret).
    struct Deferred {
        const rt::SceneObject* owner;
        std::function<void()> draw;
    };
    // Used as a stack: with nested owners the inner one's part is drawn before the outer one's.
    std::vector<Deferred> pending;
    const rt::Dropdown* openList = nullptr;
    // An object counts as within itself.
    auto within = [](const rt::SceneObject* o, const rt::SceneObject* ancestor) {
        for (; o; o = o->Parent())
            if (o == ancestor) return true;
        return false;
    };

    for (rt::UIElement* e : order) {
        // Reaching an element outside the top owner means that owner's children are finished. For
        // a slider followed by a sibling label, the handle is drawn here, before the label. It
        // loops because one step can leave several nested owners at once.
        while (!pending.empty() && !within(&e->Object(), pending.back().owner)) {
            pending.back().draw();
            pending.pop_back();
        }
        const rt::Selectable* control = ControlOf(*e);
        const bool dimmed = control && !control->interactable;
        const bool pressed = control && control->IsPressed() && control->AcceptsInput();
        rt::Rect r = e->ScreenRect();
        float shrink = 1;
        if (pressed) {
            shrink = kPressedScale;
            const rt::Vec2 c = control->ScreenRect().Center();
            // Shrinks about the control's centre, not the element's, so a button's picture and
            // words move together. With the centre at 100, an element from 60 to 100 becomes 62 to
            // 100.
            r = {c.x + (r.x - c.x) * shrink, c.y + (r.y - c.y) * shrink, r.w * shrink,
                 r.h * shrink};
        }
        const SDL_FRect px = layout_.ToPixels(r);
        // The absolute value keeps the size of words positive when an element is mirrored by a
        // negative scale.
        const float sizeScale = std::abs(e->ScreenScale().y) * shrink;

        if (auto* image = dynamic_cast<rt::Image*>(e)) {
            Color c = image->color;
            auto owner = graphicOwner.find(image);
            // A control's own target graphic gets DimmedColor or the darker pressed tint; other
            // pictures inside an unusable control are faded like its words.
            if (owner != graphicOwner.end()) {
                if (!owner->second->interactable)
                    c = DimmedColor(c);
                else if (pressed)
                    c = Mul(c, 0.85f);
            } else if (dimmed) {
                c = Faded(c);
            }
            DrawImage(*image, px, c);
        } else if (auto* text = dynamic_cast<rt::Text*>(e)) {
            const SDL_FRect box = WordsBox(*text, layout_, shrink);
            DrawText(*text, box, sizeScale, dimmed ? Faded(text->color) : text->color);
        } else if (auto* slider = dynamic_cast<rt::Slider*>(e)) {
            // Rect and state are captured by value, since the call runs after this turn of the
            // loop has ended.
            pending.push_back({&e->Object(), [this, slider, px, dimmed] {
                                   DrawSliderHandle(*slider, px, dimmed);
                               }});
        } else if (auto* field = dynamic_cast<rt::InputField*>(e)) {
            if (field->IsFocused())
                pending.push_back(
                    {&e->Object(), [this, field, shrink] { DrawCaret(*field, shrink); }});
        } else if (auto* dropdown = dynamic_cast<rt::Dropdown*>(e)) {
            const Color tint = dropdown->targetGraphic ? dropdown->targetGraphic->color : kNight;
            pending.push_back(
                {&e->Object(), [this, dropdown, px, tint] { DrawDropdown(*dropdown, px, tint); }});
            // If several dropdowns are expanded, the last in draw order is the one whose list is
            // shown.
            if (dropdown->IsExpanded()) openList = dropdown;
        }
    }
    // Owners whose children ran to the end of the order have had nothing after them to trigger
    // their drawing.
    while (!pending.empty()) {
        pending.back().draw();
        pending.pop_back();
    }
    if (openList) DrawDropdownList(*openList);
}

void Renderer::DrawRoundRect(const SDL_FRect& px, float radius, Color color) {
    // Edges are rounded rather than the size, so shapes that share an edge meet without a gap.
    // From x 10.4 with width 5.2 the edges are 10 and 16, and a neighbour starting at 15.6 also
    // begins at 16.
    const int x0 = RoundI(px.x), y0 = RoundI(px.y);
    const int x1 = RoundI(px.x + px.w), y1 = RoundI(px.y + px.h);
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0 || color.a <= 0.003f) return;
    const SDL_Color c = ToSdl(color);
    // Capped at half of each side, so an oversized radius gives a pill or a disc: 30 on a 10 by 40
    // rect becomes 5.
    const int r = std::min({RoundI(radius), w / 2, h / 2});
    SDL_SetRenderDrawBlendMode(sdl_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(sdl_, c.r, c.g, c.b, c.a);
    if (r < 2) {
        const SDL_Rect rect{x0, y0, w, h};
        SDL_RenderFillRect(sdl_, &rect);
        return;
    }
    // The bands and corners must not overlap, or a translucent colour would be blended twice
    // there. For 100 by 40 with r 12, the middle is 76 by 40, each side strip 12 by 16, and four
    // 12 by 12 corners remain.
    const SDL_Rect bands[3] = {
        {x0 + r, y0, w - 2 * r, h}, {x0, y0 + r, r, h - 2 * r}, {x1 - r, y0 + r, r, h - 2 * r}};
    // A false result means no pixel was touched, so SDL can still do the whole fill.
    if (c.a == 255 || !BlendOnPixels(bands, 3, c)) SDL_RenderFillRects(sdl_, bands, 3);
    SDL_Texture* disc = sprites_.Disc(r, c);
    if (!disc) return;
    // Quarters of the disc's 2r square, listed in the same order as their places in dst.
    const SDL_Rect src[4] = {{0, 0, r, r}, {r, 0, r, r}, {0, r, r, r}, {r, r, r, r}};
    const SDL_Rect dst[4] = {
        {x0, y0, r, r}, {x1 - r, y0, r, r}, {x0, y1 - r, r, r}, {x1 - r, y1 - r, r, r}};
    for (int i = 0; i < 4; ++i) SDL_RenderCopy(sdl_, disc, &src[i], &dst[i]);
}

// Blends a colour into the target's memory. True means the work is done, even if the clip left
// nothing to draw; false comes back before any write and leaves the fill to the caller.
bool Renderer::BlendOnPixels(const SDL_Rect* rects, int count, SDL_Color c) {
    if (!pixels_) return false;
    // What the renderer has queued must be on the pixels first.
    SDL_RenderFlush(sdl_);
    SDL_Surface* s = pixels_();
    // No lock is taken here, so a surface that needs one is refused.
    if (!s || !s->format || SDL_MUSTLOCK(s)) return false;
    const Uint32 format = s->format->format;
    // The shifts below rely on red, green and blue lying in bits 16, 8 and 0, which both of these
    // formats share.
    if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888) return false;
    const bool alpha = format == SDL_PIXELFORMAT_ARGB8888;
    SDL_Rect clip{0, 0, s->w, s->h};
    if (SDL_RenderIsClipEnabled(sdl_)) {
        SDL_Rect set{};
        SDL_RenderGetClipRect(sdl_, &set);
        if (!SDL_IntersectRect(&clip, &set, &clip)) return true;
    }
    // The software renderer's blend, to the level: the colour premultiplied, then the pixel's
    // share of what shows through added.
    auto mul = [](unsigned a, unsigned b) { return a * b / 255u; };
    const unsigned a = c.a, inva = 255u - a;
    // The colour's part is the same for each pixel, so it is worked out once outside the loops.
    const unsigned r = mul(c.r, a), g = mul(c.g, a), b = mul(c.b, a);
    for (int i = 0; i < count; ++i) {
        SDL_Rect part{};
        if (!SDL_IntersectRect(&rects[i], &clip, &part)) continue;
        for (int y = part.y; y < part.y + part.h; ++y) {
            // The pitch is in bytes, so the row is found on a byte pointer before the cast to
            // whole pixels.
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch) +
                        part.x;
            for (int x = 0; x < part.w; ++x) {
                const Uint32 p = row[x];
                const unsigned pa = alpha ? mul(inva, p >> 24) + a : 255u;
                // White at alpha 128 over a level of 200 gives 128 + 127 * 200 / 255 = 227. The
                // two shares are at most a and 255 - a, so a channel cannot pass 255 and carry
                // into the next one.
                row[x] = pa << 24 | (mul(inva, (p >> 16) & 0xFFu) + r) << 16 |
                         (mul(inva, (p >> 8) & 0xFFu) + g) << 8 | (mul(inva, p & 0xFFu) + b);
            }
        }
    }
    return true;
}

namespace {

// The outline of a radial fill: from the top of the rect, clockwise by `amount` of a turn,
// following the rect's edges.
std::vector<SDL_FPoint> RadialOutline(const SDL_FRect& px, float amount) {
    // The centre goes in first and the rim points after it, which lets callers build a triangle
    // fan from point 0.
    std::vector<SDL_FPoint> pts;
    const float cx = px.x + px.w * 0.5f, cy = px.y + px.h * 0.5f;
    const float hw = px.w * 0.5f, hh = px.h * 0.5f;
    pts.push_back({cx, cy});
    const float total = 360.0f * std::clamp(amount, 0.0f, 1.0f);
    // One step for each 6 degrees: a quarter turn takes 15 steps, giving 16 rim points. The
    // minimum of 2 keeps a tiny fill a valid fan.
    const int steps = std::max(2, static_cast<int>(total / 6.0f));
    for (int i = 0; i <= steps; ++i) {
        const float a =
            total * static_cast<float>(i) / static_cast<float>(steps) * rt::Quat::kDegToRad;
        // Pixel y grows downwards, so angle 0 points up and growing angles turn clockwise.
        const float dx = std::sin(a), dy = -std::cos(a);
        // Stretches the direction until it meets the nearer edge; 1e9 stands for an edge it runs
        // parallel to. In a 100 by 40 rect at 45 degrees, 28.3 beats 70.7, landing 20 right of and
        // 20 above the centre.
        const float t = std::min(std::abs(dx) > 1e-6f ? hw / std::abs(dx) : 1e9f,
                                 std::abs(dy) > 1e-6f ? hh / std::abs(dy) : 1e9f);
        pts.push_back({cx + dx * t, cy + dy * t});
    }
    return pts;
}

}  // namespace

void Renderer::DrawFilledShape(const rt::Image& image, const SDL_FRect& px, Color color) {
    // The height ratio carries a pressed control's shrinking into its corners. Radius 20 at layout
    // scale 0.5 is 10 pixels, and a 100 unit high rect drawn 47.5 pixels high instead of 50 makes
    // it 9.5. The floor avoids dividing by a zero height.
    const float radius =
        image.cornerRadius * layout_.scale * (px.h / std::max(1e-3f, image.rect.h * layout_.scale));
    const float amount =
        image.fillMethod == rt::FillMethod::None ? 1 : std::clamp(image.fillAmount, 0.0f, 1.0f);
    if (amount <= 0) return;
    if (amount >= 1) {
        DrawRoundRect(px, radius, color);
        return;
    }
    const SDL_Rect area = layout_.Area();
    if (image.fillMethod == rt::FillMethod::Radial) {
        const auto pts = RadialOutline(px, amount);
        const SDL_Color c = ToSdl(color);
        std::vector<SDL_Vertex> v;
        // Each neighbouring pair of rim points makes one triangle with the centre.
        for (std::size_t i = 1; i + 1 < pts.size(); ++i) {
            v.push_back({pts[0], c, {0, 0}});
            v.push_back({pts[i], c, {0, 0}});
            v.push_back({pts[i + 1], c, {0, 0}});
        }
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(sdl_, nullptr, v.data(), static_cast<int>(v.size()), nullptr, 0);
        return;
    }
    // Straight fills draw the whole shape through a narrower clip, so the corners keep their form
    // and the moving edge is straight. Vertical fills rise from the bottom: a quarter of 80 pixels
    // from y 100 starts at 160. The extra pixel covers rounding, as the shape's far edge can land
    // one pixel beyond its rounded size.
    SDL_Rect clip;
    if (image.fillMethod == rt::FillMethod::Horizontal)
        clip = {RoundI(px.x), RoundI(px.y), RoundI(px.w * amount), RoundI(px.h) + 1};
    else
        clip = {RoundI(px.x), RoundI(px.y + px.h * (1 - amount)), RoundI(px.w) + 1,
                RoundI(px.h * amount) + 1};
    // Setting a clip replaces the current one, so the new clip is cut to the layout's area first.
    clip = Intersect(clip, area);
    if (clip.w <= 0 || clip.h <= 0) return;
    ClipTo(&clip);
    DrawRoundRect(px, radius, color);
    // Later drawing relies on the area's clip, so it is restored rather than switched off.
    ClipTo(&area);
}

void Renderer::DrawGradientImage(const rt::Image& image, const rt::UIGradient& gradient,
                                 const SDL_FRect& px, Color color) {
    const rt::Rect r{px.x, px.y, px.w, px.h};
    // The gradient is sampled at each vertex, multiplied by the image's colour, and SDL blends
    // between the vertices.
    auto vertex = [&](SDL_FPoint p, SDL_FPoint uv) {
        return SDL_Vertex{p, ToSdl(Mul(gradient.ColorAt(r, {p.x, p.y}), color)), uv};
    };
    std::vector<SDL_Vertex> v;
    SDL_Texture* tex = nullptr;
    if (image.sprite.Empty()) {
        // The rounded rect as a fan round its centre; a linear blend is exact on it.
        const float radius = std::min({image.cornerRadius * layout_.scale *
                                           (px.h / std::max(1e-3f, image.rect.h * layout_.scale)),
                                       px.w * 0.5f, px.h * 0.5f});
        std::vector<SDL_FPoint> outline;
        const std::array<SDL_FPoint, 4> centres{SDL_FPoint{px.x + px.w - radius, px.y + radius},
                                                {px.x + px.w - radius, px.y + px.h - radius},
                                                {px.x + radius, px.y + px.h - radius},
                                                {px.x + radius, px.y + radius}};
        // Corners run clockwise from the top right, matching the order of centres. Each adds nine
        // points 11.25 degrees apart, so the outline has 36 points and the fan 36 triangles.
        for (std::size_t k = 0; k < 4; ++k)
            for (int i = 0; i <= 8; ++i) {
                const float a =
                    (-90.0f + 90.0f * static_cast<float>(k) + 11.25f * static_cast<float>(i)) *
                    rt::Quat::kDegToRad;
                outline.push_back(
                    {centres[k].x + std::cos(a) * radius, centres[k].y + std::sin(a) * radius});
            }
        const SDL_FPoint mid{px.x + px.w * 0.5f, px.y + px.h * 0.5f};
        for (std::size_t i = 0; i < outline.size(); ++i) {
            v.push_back(vertex(mid, {0, 0}));
            v.push_back(vertex(outline[i], {0, 0}));
            // The remainder joins the last point back to the first and closes the shape.
            v.push_back(vertex(outline[(i + 1) % outline.size()], {0, 0}));
        }
    } else {
        tex = sprites_.Get(image.sprite.name);
        if (!tex) return;
        // The cached texture may still carry the tint DrawImage last set on it; here the colour is
        // in the vertices instead.
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
        const float side = std::min(px.w, px.h);
        const SDL_FRect d{px.x + (px.w - side) * 0.5f, px.y + (px.h - side) * 0.5f, side, side};
        const SDL_Vertex a = vertex({d.x, d.y}, {0, 0}), b = vertex({d.x + d.w, d.y}, {1, 0}),
                         c = vertex({d.x + d.w, d.y + d.h}, {1, 1}),
                         e = vertex({d.x, d.y + d.h}, {0, 1});
        v = {a, b, c, a, c, e};
    }
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(sdl_, tex, v.data(), static_cast<int>(v.size()), nullptr, 0);
    stats_.triangles += static_cast<int>(v.size() / 3);
}

void Renderer::DrawImage(const rt::Image& image, const SDL_FRect& px, Color color) {
    if (color.a <= 0.003f || px.w <= 0 || px.h <= 0) return;
    // Tested before the sprite, so an enabled gradient takes over both pictures and plain shapes.
    if (const auto* g = image.Object().GetComponent<rt::UIGradient>(); g && g->Enabled()) {
        DrawGradientImage(image, *g, px, color);
        return;
    }
    if (image.sprite.Empty()) {
        DrawFilledShape(image, px, color);
        return;
    }
    if (image.sprite.name == "backdrop") {
        const SDL_Rect r{RoundI(px.x), RoundI(px.y), RoundI(px.w), RoundI(px.h)};
        DrawBackdrop(r, kNight, true);
        return;
    }
    SDL_Texture* tex = sprites_.Get(image.sprite.name);
    if (!tex) return;
    // Pictures keep their shape, centred in the rect.
    const float side = std::min(px.w, px.h);
    const SDL_FRect dst{px.x + (px.w - side) * 0.5f, px.y + (px.h - side) * 0.5f, side, side};
    const SDL_Color c = ToSdl(color);
    // Tint and alpha stay on a shared texture between draws, so they are set afresh each time.
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    const float amount =
        image.fillMethod == rt::FillMethod::None ? 1 : std::clamp(image.fillAmount, 0.0f, 1.0f);
    if (amount <= 0) return;
    const int n = SpriteCache::kSpriteSize;
    if (amount >= 1) {
        // A picture turned about the screen's axis (a shaking gift box) is drawn turned.
        const rt::Vec3 right = image.Object().LocalRotation() * rt::Vec3::Right();
        // SDL turns clockwise for positive degrees while the rotation has y up, hence the minus: a
        // right vector pointing straight up gives -90.
        const double angle = -std::atan2(right.y, right.x) * 57.29577951308232;
        if (std::abs(angle) > 0.01)
            SDL_RenderCopyExF(sdl_, tex, nullptr, &dst, angle, nullptr, SDL_FLIP_NONE);
        else
            SDL_RenderCopyF(sdl_, tex, nullptr, &dst);
    } else if (image.fillMethod == rt::FillMethod::Horizontal) {
        // Source and target are cut by the same share, so the picture is uncovered from the left
        // rather than squeezed. At least one column is kept to make the source valid.
        const SDL_Rect src{0, 0, std::max(1, RoundI(static_cast<float>(n) * amount)), n};
        const SDL_FRect d{dst.x, dst.y, dst.w * amount, dst.h};
        SDL_RenderCopyF(sdl_, tex, &src, &d);
    } else if (image.fillMethod == rt::FillMethod::Vertical) {
        const int h = std::max(1, RoundI(static_cast<float>(n) * amount));
        // Takes the lowest rows of the picture, and the target is moved down to match, so the fill
        // rises from the bottom.
        const SDL_Rect src{0, n - h, n, h};
        const SDL_FRect d{dst.x, dst.y + dst.h * (1 - amount), dst.w, dst.h * amount};
        SDL_RenderCopyF(sdl_, tex, &src, &d);
    } else {
        const auto pts = RadialOutline(dst, amount);
        std::vector<SDL_Vertex> v;
        // Texture coordinates follow from the position in dst, so the visible wedge shows the
        // picture unmoved.
        auto vert = [&](SDL_FPoint p) {
            // SDL refuses texture coordinates even a rounding error outside 0..1.
            return SDL_Vertex{p,
                              c,
                              {std::clamp((p.x - dst.x) / dst.w, 0.0f, 1.0f),
                               std::clamp((p.y - dst.y) / dst.h, 0.0f, 1.0f)}};
        };
        for (std::size_t i = 1; i + 1 < pts.size(); ++i) {
            v.push_back(vert(pts[0]));
            v.push_back(vert(pts[i]));
            v.push_back(vert(pts[i + 1]));
        }
        SDL_RenderGeometry(sdl_, tex, v.data(), static_cast<int>(v.size()), nullptr, 0);
    }
}

void Renderer::DrawTextLine(const std::string& text, float x, float centreY, int px, bool bold,
                            rt::TextAlign align, Color color) {
    const SDL_Color c = ToSdl(color);
    // Light words carry a soft drop shadow that keeps them readable over bright tints.
    const bool shadow = Luminance(color) > 0.45f && px >= 14;
    const Font::Line* line = font_.Render(text, px, bold, c, shadow);
    if (!line) return;
    ++stats_.textLines;
    const float w = static_cast<float>(line->width), h = static_cast<float>(line->height);
    const float left = LineLeft(x, w, align);
    // Whole pixel positions keep the letters from being smeared by resampling. Centring goes by
    // the line's height, not the texture's, so a taller texture does not shift the words.
    const SDL_FRect dst{std::round(left), std::round(centreY - h * 0.5f), w,
                        static_cast<float>(line->textureHeight)};
    SDL_SetTextureAlphaMod(line->texture, c.a);
    SDL_RenderCopyF(sdl_, line->texture, nullptr, &dst);
}

void Renderer::DrawText(const rt::Text& text, const SDL_FRect& px, float sizeScale, Color color) {
    if (color.a <= 0.003f) return;
    const PlacedWords placed = PlaceWords(font_, text, px, sizeScale, layout_.scale);
    // The y passed on is each line's centre, not its top: a first centre of 100 with a skip of 30
    // gives 100, 130, 160.
    float y = placed.firstCentreY;
    for (const std::string& line : placed.lines) {
        DrawTextLine(line, placed.x, y, placed.size, text.bold, text.align, color);
        y += placed.skip;
    }
}

void Renderer::DrawSliderHandle(const rt::Slider& slider, const SDL_FRect& px, bool dimmed) {
    const float t = std::clamp(slider.NormalizedValue(), 0.0f, 1.0f);
    // The knob travels inside the slider's own rect, so at either end it covers no label.
    float cx, cy, d;
    if (slider.direction == rt::SliderDirection::BottomToTop) {
        d = std::min(px.w * 1.1f, px.h * 0.3f);
        cx = px.x + px.w * 0.5f;
        const float travel = std::max(0.0f, px.h - d);
        // Pixel y grows downwards, so 1 - t puts the full value at the top.
        cy = px.y + d * 0.5f + travel * (1 - t);
    } else {
        // The knob is half again as thick as the track, but at most 30% of its length. On a 200 by
        // 20 track it is 30 wide with 170 of travel, so t 0.5 puts its centre at 15 + 85 = 100.
        d = std::min(px.h * 1.5f, px.w * 0.3f);
        const float travel = std::max(0.0f, px.w - d);
        cx = px.x + d * 0.5f + travel * t;
        cy = px.y + px.h * 0.5f;
    }
    auto disc = [&](float diameter, float dy, Color c) {
        DrawRoundRect({cx - diameter * 0.5f, cy - diameter * 0.5f + dy, diameter, diameter},
                      diameter * 0.5f, dimmed ? DimmedColor(c) : c);
    };
    // Back to front: a shadow slightly larger and lower, the light knob, then its gold middle.
    disc(d + 4, d * 0.06f, Color::Hex(0x000000, 0.45f));
    disc(d, 0, Color::Hex(0xf4f4f4));
    disc(d * 0.55f, 0, kGold);
}

void Renderer::DrawCaret(const rt::InputField& field, float shrink) {
    // Blinks twice a second of real time.
    if (std::fmod(rt::Time::RealTime(), 1.0f) >= 0.55f) return;
    const rt::Text* label = field.textComponent;
    const rt::Rect fr = field.ScreenRect();
    const rt::Rect lr = label ? label->ScreenRect() : fr;
    // Must match the size the label's words are drawn at, or the measured width would put the
    // caret off the end of the text.
    const int size = RoundI((label ? label->fontSize : fr.h * 0.5f) * layout_.scale * shrink);
    const std::string& typed = field.GetText();
    const float width = static_cast<float>(font_.Measure(typed, size, label ? label->bold : false));
    const SDL_FRect lp = layout_.ToPixels(lr);
    const rt::TextAlign align = label ? label->align : rt::TextAlign::Left;
    // The caret stands after the last letter. For a label from 100 to 300 with 60 pixels of text,
    // that is 160 aligned left, 230 centred and 300 aligned right.
    float x = align == rt::TextAlign::Left     ? lp.x + width
              : align == rt::TextAlign::Center ? lp.x + lp.w * 0.5f + width * 0.5f
                                               : lp.x + lp.w;
    x += 2 * layout_.scale;
    const float h = layout_.ToPixels(fr).h * 0.6f;
    const float cy = lp.y + lp.h * 0.5f;
    const Color c = label ? label->color : kInk;
    // At least 2 pixels wide, so it stays visible at small layout scales.
    DrawRoundRect({x, cy - h * 0.5f, std::max(2.0f, 4 * layout_.scale), h}, 0, c);
}

void Renderer::DrawDropdown(const rt::Dropdown& dropdown, const SDL_FRect& px, Color tint) {
    // Dark ink on a light face, light ink on a dark one.
    const Color ink = Luminance(tint) > 0.55f ? kInk : Color::Hex(0xf4f4f4);
    const int size = RoundI(px.h * 0.45f);
    // A value outside the options draws no words, but the arrow still appears.
    if (dropdown.Value() >= 0 && dropdown.Value() < static_cast<int>(dropdown.options.size()))
        DrawTextLine(dropdown.options[static_cast<std::size_t>(dropdown.Value())],
                     px.x + px.h * 0.35f, px.y + px.h * 0.5f, size, true, rt::TextAlign::Left, ink);
    // The little arrow that says the list opens.
    const float a = px.h * 0.16f, cx = px.x + px.w - px.h * 0.45f, cy = px.y + px.h * 0.5f;
    const SDL_Color c = ToSdl(ink);
    const bool up = dropdown.IsExpanded();
    // The first two points are the flat side and the third the tip, which points down when closed
    // and up when open. At a height of 50, a is 8: the flat side lies 4 from the centre and the
    // tip 4.8.
    SDL_Vertex v[3] = {{{cx - a, up ? cy + a * 0.5f : cy - a * 0.5f}, c, {0, 0}},
                       {{cx + a, up ? cy + a * 0.5f : cy - a * 0.5f}, c, {0, 0}},
                       {{cx, up ? cy - a * 0.6f : cy + a * 0.6f}, c, {0, 0}}};
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(sdl_, nullptr, v, 3, nullptr, 0);
}

void Renderer::DrawDropdownList(const rt::Dropdown& dropdown) {
    const int n = static_cast<int>(dropdown.options.size());
    if (n == 0) return;
    const rt::Rect first = dropdown.OptionRect(0);
    // The backing takes the rows to be stacked downwards from the first, all of its height.
    const rt::Rect all{first.x, first.y, first.w, first.h * static_cast<float>(n)};
    const SDL_FRect box = layout_.ToPixels(all);
    // Drawn before the box so that just its rim shows: 2 pixels at the top and sides, 6 below.
    DrawRoundRect({box.x - 2, box.y - 2, box.w + 4, box.h + 8}, 14 * layout_.scale,
                  Color::Hex(0x000000, 0.4f));
    DrawRoundRect(box, 12 * layout_.scale, Color::Hex(0x1b2850));
    for (int i = 0; i < n; ++i) {
        const SDL_FRect row = layout_.ToPixels(dropdown.OptionRect(i));
        if (i == dropdown.Value())
            DrawRoundRect({row.x + 4, row.y + 2, row.w - 8, row.h - 4}, 10 * layout_.scale,
                          kViolet);
        // The inset and letter size use the same shares of the height as DrawDropdown, so rows as
        // tall as the closed control line up with its words.
        DrawTextLine(dropdown.options[static_cast<std::size_t>(i)], row.x + row.h * 0.35f,
                     row.y + row.h * 0.5f, RoundI(row.h * 0.45f), true, rt::TextAlign::Left,
                     Color::Hex(0xf4f4f4));
    }
}

}  // namespace app
