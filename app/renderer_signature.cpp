// A frame's fingerprint: everything the drawing reads, folded into one number, so the window
// can leave an unchanged frame on the screen instead of drawing it again (an idle menu then
// costs next to nothing). Whatever the drawing reads must be folded in here.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "renderer.h"
#include "words.h"

namespace app {
namespace {

// FNV-1a over the values' bytes: quick, and a changed value changes the result.
class Fold {
public:
    void Bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            h_ ^= p[i];
            h_ *= 1099511628211ull;
        }
    }
    void Int(std::int64_t v) { Bytes(&v, sizeof v); }
    void Float(float v) { Int(std::bit_cast<std::int32_t>(v)); }
    void Str(const std::string& s) {
        Int(static_cast<std::int64_t>(s.size()));
        Bytes(s.data(), s.size());
    }
    void V3(rt::Vec3 v) {
        Float(v.x);
        Float(v.y);
        Float(v.z);
    }
    void Q(rt::Quat q) {
        Float(q.x);
        Float(q.y);
        Float(q.z);
        Float(q.w);
    }
    void C(rt::Color c) {
        Float(c.r);
        Float(c.g);
        Float(c.b);
        Float(c.a);
    }
    void R(const rt::Rect& r) {
        Float(r.x);
        Float(r.y);
        Float(r.w);
        Float(r.h);
    }
    void Look(const rt::FaceLook& f) {
        C(f.color);
        Str(f.picture);
    }
    std::uint64_t Value() const { return h_; }

private:
    std::uint64_t h_ = 14695981039346656037ull;
};

// Where an object stands, to well under a pixel: a die resting in its holder trembles in the
// last digits of its pose, which no one could see.
void Placed(Fold& f, const rt::SceneObject& o) {
    auto q = [&f](float v, float step) { f.Int(static_cast<std::int64_t>(std::lround(v / step))); };
    const rt::Vec3 p = o.Position();
    const rt::Quat r = o.Rotation();
    const rt::Vec3 s = o.LossyScale();
    for (float v : {p.x, p.y, p.z, s.x, s.y, s.z}) q(v, 1e-3f);
    // The same turn has two signs.
    const float sign = r.w < 0 ? -1.0f : 1.0f;
    for (float v : {r.x, r.y, r.z, r.w}) q(v * sign, 1e-4f);
}

}  // namespace

std::uint64_t FrameSignature(rt::Runtime& runtime, int outputWidth, int outputHeight,
                             std::uint64_t* viewPart, std::vector<ControlMark>* controls) {
    Fold f;
    f.Int(outputWidth);
    f.Int(outputHeight);
    bool seen = false;
    for (rt::Camera* c : runtime.FindAll<rt::Camera>()) {
        if (!c->IsLive()) continue;
        seen = true;
        Placed(f, c->Object());
        f.Float(c->fieldOfView);
        f.C(c->background);
        f.Int(c->depth);
        f.R(c->viewport);
    }
    // With no camera live no mesh is drawn, whatever it does.
    for (rt::MeshRenderer* m :
         seen ? runtime.FindAll<rt::MeshRenderer>() : std::vector<rt::MeshRenderer*>{}) {
        if (!m->IsLive() || !m->visible) continue;
        f.Int(reinterpret_cast<std::intptr_t>(m));
        Placed(f, m->Object());
        f.Int(static_cast<int>(m->shape));
        f.V3(m->size);
        f.Int(m->castsShadow);
        f.Q(m->displayTurn);
        if (m->material) {
            f.C(m->material->color);
            f.Str(m->material->mainTexture);
        }
        for (const rt::FaceLook& l : m->faces) f.Look(l);
        for (const rt::FaceLook& l : m->sectors) f.Look(l);
    }
    if (viewPart) *viewPart = f.Value();
    const Letterbox layout = FitReference(outputWidth, outputHeight);
    if (controls) controls->clear();
    const std::vector<rt::UIElement*> order = rt::UIInput::DrawOrder(runtime);
    // A control's picture is dimmed and pressed with it, wherever it stands.
    std::unordered_map<const rt::Image*, const rt::Selectable*> graphicOwner;
    for (rt::UIElement* e : order)
        if (auto* s = dynamic_cast<rt::Selectable*>(e); s && s->targetGraphic)
            graphicOwner[s->targetGraphic] = s;
    for (rt::UIElement* e : order) {
        Fold g;
        g.Int(reinterpret_cast<std::intptr_t>(e));
        g.R(e->ScreenRect());
        const rt::Vec2 scale = e->ScreenScale();
        g.Float(scale.x);
        g.Float(scale.y);
        if (auto* t = dynamic_cast<rt::Text*>(e)) {
            g.Str(t->text);
            g.Float(t->fontSize);
            g.C(t->color);
            g.Int(static_cast<int>(t->align));
            g.Int(t->bold);
        } else if (auto* i = dynamic_cast<rt::Image*>(e)) {
            g.Str(i->sprite.name);
            g.C(i->color);
            g.Int(static_cast<int>(i->fillMethod));
            g.Float(i->fillAmount);
            g.Float(i->cornerRadius);
            if (auto owner = graphicOwner.find(i); owner != graphicOwner.end()) {
                g.Int(owner->second->interactable);
                g.Int(owner->second->IsPressed() && owner->second->AcceptsInput());
            }
        }
        if (auto* s = dynamic_cast<rt::Selectable*>(e)) {
            g.Int(s->interactable);
            g.Int(s->AcceptsInput());
            g.Int(s->IsPressed());
        }
        // A control dims and presses its words and pictures with it.
        if (const rt::Selectable* owner = ControlOf(*e)) {
            g.Int(owner->interactable);
            g.Int(owner->IsPressed() && owner->AcceptsInput());
            g.R(owner->ScreenRect());
        }
        bool bounded = true;
        if (auto* s = dynamic_cast<rt::Slider*>(e)) {
            g.Float(s->Value());
            g.Int(static_cast<int>(s->direction));
            bounded = false;  // its knob stands out of its track
        }
        if (auto* d = dynamic_cast<rt::Dropdown*>(e)) {
            g.Int(d->Value());
            g.Int(d->IsExpanded());
            for (const std::string& o : d->options) g.Str(o);
            bounded = false;  // its list opens below it
        }
        if (auto* in = dynamic_cast<rt::InputField*>(e)) {
            g.Str(in->GetText());
            g.Int(in->IsFocused());
            // The caret blinks on real time while the field has the focus.
            if (in->IsFocused()) g.Int(std::fmod(rt::Time::RealTime(), 1.0f) >= 0.55f ? 1 : 0);
            bounded = false;
        }
        f.Int(static_cast<std::int64_t>(g.Value()));
        if (!controls) continue;
        SDL_FRect box = layout.ToPixels(e->ScreenRect());
        if (auto* t = dynamic_cast<rt::Text*>(e)) {
            // Words may run past their box, and carry a shadow below them.
            const SDL_FRect words = WordsBox(*t, layout);
            const float x0 = std::min(box.x, words.x), y0 = std::min(box.y, words.y);
            const float x1 = std::max(box.x + box.w, words.x + words.w);
            const float y1 = std::max(box.y + box.h, words.y + words.h);
            box = {x0, y0, x1 - x0, y1 - y0};
        }
        // A margin for rounding and soft edges.
        const float pad = 4 + 0.08f * std::max(box.w, box.h);
        const SDL_Rect reach{static_cast<int>(std::floor(box.x - pad)),
                             static_cast<int>(std::floor(box.y - pad)),
                             static_cast<int>(std::ceil(box.w + 2 * pad)) + 1,
                             static_cast<int>(std::ceil(box.h + 2 * pad)) + 1};
        controls->push_back({e, g.Value(), reach, bounded});
    }
    return f.Value();
}

std::optional<SDL_Rect> ChangedArea(const std::vector<ControlMark>& before,
                                    const std::vector<ControlMark>& after, int outputWidth,
                                    int outputHeight) {
    if (before.size() != after.size()) return std::nullopt;
    SDL_Rect area{0, 0, 0, 0};
    bool any = false;
    auto add = [&](const SDL_Rect& r) {
        if (!any) {
            area = r;
            any = true;
        } else {
            SDL_UnionRect(&area, &r, &area);
        }
    };
    for (std::size_t i = 0; i < after.size(); ++i) {
        const ControlMark& was = before[i];
        const ControlMark& is = after[i];
        if (was.element != is.element) return std::nullopt;
        if (was.look == is.look) continue;
        if (!was.bounded || !is.bounded) return std::nullopt;
        add(was.reach);
        add(is.reach);
    }
    const SDL_Rect output{0, 0, outputWidth, outputHeight};
    SDL_Rect clipped{0, 0, 0, 0};
    if (!any || !SDL_IntersectRect(&area, &output, &clipped)) return SDL_Rect{0, 0, 0, 0};
    // Past half the output, one whole frame costs about the same.
    const long long pixels = static_cast<long long>(clipped.w) * clipped.h;
    if (pixels * 2 > static_cast<long long>(outputWidth) * outputHeight) return std::nullopt;
    return clipped;
}

}  // namespace app
