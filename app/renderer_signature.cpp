// A frame's fingerprint: everything the drawing reads, folded into one number, so the window
// can leave an unchanged frame on the screen instead of drawing it again (an idle menu then
// costs next to nothing). Whatever the drawing reads must be folded in here.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/render.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "renderer.h"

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
                             std::uint64_t* viewPart) {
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
    for (rt::UIElement* e : rt::UIInput::DrawOrder(runtime)) {
        f.Int(reinterpret_cast<std::intptr_t>(e));
        f.R(e->ScreenRect());
        const rt::Vec2 scale = e->ScreenScale();
        f.Float(scale.x);
        f.Float(scale.y);
        if (auto* t = dynamic_cast<rt::Text*>(e)) {
            f.Str(t->text);
            f.Float(t->fontSize);
            f.C(t->color);
            f.Int(static_cast<int>(t->align));
            f.Int(t->bold);
        } else if (auto* i = dynamic_cast<rt::Image*>(e)) {
            f.Str(i->sprite.name);
            f.C(i->color);
            f.Int(static_cast<int>(i->fillMethod));
            f.Float(i->fillAmount);
            f.Float(i->cornerRadius);
        }
        if (auto* s = dynamic_cast<rt::Selectable*>(e)) {
            f.Int(s->interactable);
            f.Int(s->AcceptsInput());
            f.Int(s->IsPressed());
        }
        if (auto* s = dynamic_cast<rt::Slider*>(e)) {
            f.Float(s->Value());
            f.Int(static_cast<int>(s->direction));
        }
        if (auto* d = dynamic_cast<rt::Dropdown*>(e)) {
            f.Int(d->Value());
            f.Int(d->IsExpanded());
            for (const std::string& o : d->options) f.Str(o);
        }
        if (auto* in = dynamic_cast<rt::InputField*>(e)) {
            f.Str(in->GetText());
            f.Int(in->IsFocused());
            // The caret blinks on real time while the field has the focus.
            if (in->IsFocused()) f.Int(std::fmod(rt::Time::RealTime(), 1.0f) >= 0.55f ? 1 : 0);
        }
    }
    return f.Value();
}

}  // namespace app
