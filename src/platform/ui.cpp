#include "platform/ui.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/time.h"

namespace rt {

namespace {

// Where an element's own frame lands on the screen: screen = origin + scale * local, with
// local measured from the element's unscaled top left corner. Each element scales about its
// centre, and its children inherit that scale along with their parents'.
struct ScreenFrame {
    Vec2 origin{0, 0};
    Vec2 scale{1, 1};
};

ScreenFrame FrameOf(const UIElement& e) {
    ScreenFrame outer;
    for (SceneObject* p = e.Object().Parent(); p; p = p->Parent()) {
        if (auto* parent = p->GetComponent<UIElement>()) {
            outer = FrameOf(*parent);
            break;
        }
    }
    const Vec3 s = e.Object().LocalScale();
    const Rect& r = e.rect;
    const Vec2 corner{r.x + r.w * 0.5f * (1 - s.x), r.y + r.h * 0.5f * (1 - s.y)};
    return {{outer.origin.x + outer.scale.x * corner.x, outer.origin.y + outer.scale.y * corner.y},
            {outer.scale.x * s.x, outer.scale.y * s.y}};
}

}  // namespace

Rect UIElement::ScreenRect() const {
    const ScreenFrame f = FrameOf(*this);
    return {f.origin.x, f.origin.y, rect.w * f.scale.x, rect.h * f.scale.y};
}

Vec2 UIElement::ScreenScale() const {
    return FrameOf(*this).scale;
}

bool Selectable::AcceptsInput() const {
    return interactable && IsLive();
}

bool Selectable::Holding() const {
    return holdAfterShown > 0 && Time::RealTimePrecise() - shownAt_ < holdAfterShown;
}

void Selectable::OnEnable() {
    shownAt_ = Time::RealTimePrecise();
}

void Selectable::OnDisable() {
    pressed_ = false;
    UIInput::Forget(this);
}

void Button::Click() {
    if (!AcceptsInput()) return;
    if (oncePerFrame) {
        if (clickedFrame_ == Time::FrameCount()) return;
        clickedFrame_ = Time::FrameCount();
    }
    onClick.Invoke();
}

void Button::PointerUp(Vec2, bool inside) {
    if (inside) Click();
}

void Slider::SetValue(float v) {
    if (std::isnan(v)) return;
    v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (wholeNumbers) v = std::round(v);
    if (v == value_) return;
    value_ = v;
    onValueChanged.Invoke(value_);
}

float Slider::NormalizedValue() const {
    return maxValue == minValue ? 0 : (value_ - minValue) / (maxValue - minValue);
}

void Slider::PointerDrag(Vec2 at) {
    const Rect r = ScreenRect();
    float t = direction == SliderDirection::LeftToRight ? (r.w > 0 ? (at.x - r.x) / r.w : 0)
                                                        : (r.h > 0 ? (r.y + r.h - at.y) / r.h : 0);
    t = std::clamp(t, 0.0f, 1.0f);
    SetValue(minValue + t * (maxValue - minValue));
}

void InputField::SetText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    Refresh();
    onValueChanged.Invoke(text_);
}

bool InputField::Accepts(char c, std::size_t position) const {
    switch (contentType) {
        case ContentType::Digits:
            return c >= '0' && c <= '9';
        case ContentType::IntegerNumber:
            return (c >= '0' && c <= '9') || (c == '-' && position == 0);
        default:
            return c >= ' ';
    }
}

void InputField::Type(const std::string& typed) {
    if (!AcceptsInput()) return;
    std::string next = text_;
    for (char c : typed) {
        if (characterLimit > 0 && static_cast<int>(next.size()) >= characterLimit) break;
        if (Accepts(c, next.size())) next.push_back(c);
    }
    SetText(next);
}

void InputField::Backspace() {
    if (!AcceptsInput() || text_.empty()) return;
    std::string next = text_;
    next.pop_back();
    SetText(next);
}

void InputField::EndEdit() {
    const std::string done = text_;
    onEndEdit.Invoke(done);
}

bool InputField::IsFocused() const {
    return UIInput::Focused() == this;
}

void InputField::Refresh() {
    if (textComponent) textComponent->text = text_;
    if (placeholder) placeholder->Object().SetActive(text_.empty());
}

void InputField::PointerUp(Vec2, bool inside) {
    if (inside) UIInput::Focus(this);
}

void Dropdown::SetValue(int v) {
    if (options.empty()) return;
    v = std::clamp(v, 0, static_cast<int>(options.size()) - 1);
    if (v == value_) return;
    value_ = v;
    onValueChanged.Invoke(value_);
}

Rect Dropdown::OptionRect(int i) const {
    const Rect r = ScreenRect();
    return {r.x, r.y + r.h + rowHeight * static_cast<float>(i), r.w, rowHeight};
}

void Dropdown::PointerUp(Vec2, bool inside) {
    if (inside) expanded_ = !expanded_;
}

namespace {

// Every live canvas of every runtime, in the order they became live.
std::vector<Canvas*>& LiveCanvases() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

void CollectShown(SceneObject& o, std::vector<UIElement*>& out) {
    if (!o.ActiveInHierarchy()) return;
    for (auto& c : o.Components())
        if (auto* e = dynamic_cast<UIElement*>(c.get()); e && e->IsLive()) out.push_back(e);
    for (std::size_t i = 0; i < o.ChildCount(); ++i) CollectShown(*o.Child(i), out);
}

// Where an object stands in the tree: its root's place among the roots, then its place among
// its parent's children, and so on down. Comparing these orders objects as a walk meets them.
std::vector<std::size_t> TreePlace(const SceneObject& o, const Runtime& runtime) {
    std::vector<std::size_t> place;
    for (const SceneObject* at = &o; at; at = at->Parent()) {
        std::size_t i = 0;
        if (const SceneObject* parent = at->Parent()) {
            while (i < parent->ChildCount() && parent->Child(i) != at) ++i;
        } else {
            const auto& roots = runtime.Roots();
            while (i < roots.size() && roots[i].get() != at) ++i;
        }
        place.push_back(i);
    }
    std::reverse(place.begin(), place.end());
    return place;
}

// The live canvases of `runtime` that are not inside another canvas, in drawing order: by sort
// order, and in tree order among equal ones.
std::vector<Canvas*> RootCanvases(Runtime& runtime) {
    std::vector<std::pair<std::vector<std::size_t>, Canvas*>> found;
    for (Canvas* c : LiveCanvases()) {
        if (&c->Object().GetRuntime() != &runtime || !c->IsLive()) continue;
        // A canvas inside another canvas is drawn with its parent's tree.
        if (c->Object().Parent() && c->Object().Parent()->GetComponentInParent<Canvas>()) continue;
        found.emplace_back(TreePlace(c->Object(), runtime), c);
    }
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Canvas*> canvases;
    canvases.reserve(found.size());
    for (auto& f : found) canvases.push_back(f.second);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    return canvases;
}

// What a tap at `at` meets first under `o`, walking back from what is drawn last: nothing yet
// (false), or an element that takes the tap, with the control it belongs to (maybe none).
bool TopHit(SceneObject& o, Vec2 at, Selectable*& reached) {
    if (!o.ActiveInHierarchy()) return false;
    for (std::size_t i = o.ChildCount(); i-- > 0;)
        if (SceneObject* child = o.Child(i); child && TopHit(*child, at, reached)) return true;
    const auto& components = o.Components();
    for (std::size_t i = components.size(); i-- > 0;) {
        auto* e = dynamic_cast<UIElement*>(components[i].get());
        if (!e || !e->IsLive() || !e->raycastTarget || !e->ScreenRect().Contains(at)) continue;
        // The element itself or the control it belongs to takes the tap.
        reached = nullptr;
        for (SceneObject* p = &e->Object(); p; p = p->Parent()) {
            if (auto* s = p->GetComponent<Selectable>()) {
                reached = s;
                break;
            }
            if (p->GetComponent<Canvas>()) break;
        }
        return true;
    }
    return false;
}

}  // namespace

void Canvas::OnEnable() {
    LiveCanvases().push_back(this);
}

void Canvas::OnDisable() {
    std::erase(LiveCanvases(), this);
}

std::vector<UIElement*> UIInput::DrawOrder(Runtime& runtime) {
    std::vector<UIElement*> out;
    for (Canvas* c : RootCanvases(runtime)) CollectShown(c->Object(), out);
    return out;
}

Selectable* UIInput::HitTest(Runtime& runtime, Vec2 at) {
    // Nothing beyond the screen's edge can be touched, such as a panel slid out of view.
    if (!Rect{0, 0, kReferenceWidth, kReferenceHeight}.Contains(at)) return nullptr;
    const std::vector<Canvas*> canvases = RootCanvases(runtime);
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Selectable* reached = nullptr;
        if (TopHit((*it)->Object(), at, reached)) return reached;
    }
    return nullptr;
}

void UIInput::Focus(InputField* field) {
    if (focused_ == field) return;
    InputField* previous = focused_;
    focused_ = field;
    if (previous) previous->EndEdit();
}

void UIInput::PointerDown(Runtime& runtime, Vec2 at) {
    if (openDropdown_) {
        Dropdown* d = openDropdown_;
        openDropdown_ = nullptr;
        d->expanded_ = false;
        for (int i = 0; i < static_cast<int>(d->options.size()); ++i) {
            if (d->OptionRect(i).Contains(at)) {
                if (d->AcceptsInput()) d->SetValue(i);
                return;
            }
        }
    }
    Selectable* target = HitTest(runtime, at);
    // A tap outside the focused field ends its edit.
    if (focused_ && target != focused_) Focus(nullptr);
    if (!target || !target->AcceptsInput() || target->Holding()) return;
    pressed_ = target;
    target->pressed_ = true;
    target->PointerDown(at);
}

void UIInput::PointerMove(Runtime&, Vec2 at) {
    if (pressed_ && pressed_->AcceptsInput()) pressed_->PointerDrag(at);
}

void UIInput::PointerUp(Runtime& runtime, Vec2 at) {
    Selectable* target = pressed_;
    pressed_ = nullptr;
    if (!target) return;
    target->pressed_ = false;
    if (!target->AcceptsInput()) return;
    const bool inside = HitTest(runtime, at) == target;
    target->PointerUp(at, inside);
    if (auto* d = dynamic_cast<Dropdown*>(target); d && d->IsExpanded()) openDropdown_ = d;
}

void UIInput::Tap(Runtime& runtime, Vec2 at) {
    PointerDown(runtime, at);
    PointerUp(runtime, at);
}

void UIInput::TypeText(const std::string& text) {
    if (focused_) focused_->Type(text);
}

void UIInput::Backspace() {
    if (focused_) focused_->Backspace();
}

void UIInput::Submit() {
    Focus(nullptr);
}

void UIInput::Forget(const Selectable* control) {
    if (pressed_ == control) pressed_ = nullptr;
    if (focused_ == control) focused_ = nullptr;
    if (openDropdown_ == control) openDropdown_ = nullptr;
}

void UIInput::Reset() {
    pressed_ = nullptr;
    focused_ = nullptr;
    openDropdown_ = nullptr;
}

}  // namespace rt
