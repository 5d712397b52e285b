/*
 * Keeps a tree of named nodes: moving them, finding them by path, spreading shown and hidden
 * state, and working out world transforms. A node is owned through one list, its parent's or the
 * runtime's roots, so a move carries the owning pointer from list to list. Shown state is cached
 * in each node and pushed downwards when it changes. World values are not cached: each request
 * walks up the parents, and the world setters turn their input back into local values.
 */
#include "platform/scene_object.h"

#include <algorithm>

#include "platform/runtime.h"

namespace rt {

SceneObject::SceneObject(Runtime& runtime, std::string name)
    : runtime_(runtime), stampSource_(runtime.lastTransformStamp_), name_(std::move(name)) {
    TakeTransformStamp();
}

SceneObject::~SceneObject() = default;

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active || destroyed_) return;
    activeSelf_ = active;
    RefreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void SceneObject::RefreshActiveInHierarchy(bool parentActive) {
    const bool now = parentActive && activeSelf_ && !destroyed_ && !dying_;
    // Nothing below can change through this object when its own state stays the same, so the walk
    // ends here.
    if (now == activeInHierarchy_) return;
    // Stored before the runtime is told, so calls that come back into this object see the new
    // state and a repeated refresh stops early.
    activeInHierarchy_ = now;
    runtime_.ActivationChanged(*this, now);
    if (children_.empty()) return;
    // A component's calls may have changed this object again, or destroyed or moved some
    // children (a duplicate single instance destroys itself in Awake); the children still
    // here follow what the object is now. A destroyed child stays in memory until the end of
    // the frame, so the snapshot is safe to read.
    for (SceneObject* child : ChildrenSnapshot())
        if (child->parent_ == this && !child->destroyed_)
            child->RefreshActiveInHierarchy(activeInHierarchy_);
}

std::vector<SceneObject*> SceneObject::ChildrenSnapshot() const {
    std::vector<SceneObject*> out;
    out.reserve(children_.size());
    for (auto& c : children_) out.push_back(c.get());
    return out;
}

SceneObject& SceneObject::Root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

SceneObject* SceneObject::FindChild(std::string_view name) const {
    for (auto& c : children_)
        if (!c->destroyed_ && c->name_ == name) return c.get();
    return nullptr;
}

SceneObject* SceneObject::FindChild(std::string_view name, std::size_t index) const {
    for (auto& c : children_) {
        // Destroyed children do not use up a place; Path() skips them too, so both count alike.
        if (c->destroyed_ || c->name_ != name) continue;
        if (index == 0) return c.get();
        --index;
    }
    return nullptr;
}

std::pair<std::string_view, std::size_t> SceneObject::SplitStep(std::string_view step) {
    const auto open = step.rfind('[');
    // The shortest place is three characters, so "Card[]" stays a plain name. For "Card[2]", open
    // is 4 and the digits are the one character from 5.
    if (open == std::string_view::npos || step.size() < open + 3 || step.back() != ']')
        return {step, 0};
    std::size_t index = 0;
    for (char c : step.substr(open + 1, step.size() - open - 2)) {
        // The bound is tested before each further digit, so index never passes 1000000009 and
        // cannot overflow even 32 bits.
        if (c < '0' || c > '9' || index > 100000000) return {step, 0};
        index = index * 10 + static_cast<std::size_t>(c - '0');
    }
    return {step.substr(0, open), index};
}

SceneObject* SceneObject::FindPath(std::string_view path) {
    SceneObject* o = this;
    // An empty path gives this object itself, and a slash at the end is ignored: "Board/" finds
    // the same child as "Board".
    while (!path.empty() && o) {
        const auto slash = path.find('/');
        const auto [name, index] = SplitStep(path.substr(0, slash));
        o = o->FindChild(name, index);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return o;
}

std::string SceneObject::Path() const {
    const auto& siblings = parent_ ? parent_->children_ : runtime_.roots_;
    std::size_t place = 0;
    for (auto& s : siblings) {
        if (s.get() == this) break;
        if (!s->destroyed_ && s->name_ == name_) ++place;
    }
    std::string step = place == 0 ? name_ : name_ + "[" + std::to_string(place) + "]";
    return parent_ ? parent_->Path() + "/" + step : step;
}

void SceneObject::SetParent(SceneObject* parent) {
    if (parent == parent_) return;
    auto& from = parent_ ? parent_->children_ : runtime_.roots_;
    std::unique_ptr<SceneObject> self;
    for (auto it = from.begin(); it != from.end(); ++it) {
        if (it->get() == this) {
            self = std::move(*it);
            from.erase(it);
            break;
        }
    }
    // An object found in neither list is left as it was, parent included.
    if (!self) return;
    parent_ = parent;
    auto& to = parent ? parent->children_ : runtime_.roots_;
    to.push_back(std::move(self));
    // Comes last because it can run component calls, which must find the object already in its new
    // place.
    RefreshActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
}

void SceneObject::SetSiblingIndex(std::size_t index) {
    auto& siblings = parent_ ? parent_->children_ : runtime_.roots_;
    auto at = std::find_if(siblings.begin(), siblings.end(),
                           [this](const std::unique_ptr<SceneObject>& o) { return o.get() == this; });
    if (at == siblings.end()) return;
    std::unique_ptr<SceneObject> self = std::move(*at);
    siblings.erase(at);
    // Clamped after the removal, so index is the final place: in A, B, C, moving A to 2 gives B,
    // C, A.
    index = std::min(index, siblings.size());
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
}

SceneObject::WorldPose SceneObject::World() const {
    if (!parent_) return {localPosition_, localRotation_, localScale_};
    const WorldPose up = parent_->World();
    return {up.position + up.rotation * Scale(up.scale, localPosition_),
            up.rotation * localRotation_, Scale(up.scale, localScale_)};
}

Vec3 SceneObject::Position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

Quat SceneObject::Rotation() const {
    return parent_ ? parent_->Rotation() * localRotation_ : localRotation_;
}

// Multiplies scales only and ignores rotations, so it is inexact below a rotated parent with
// uneven scale.
Vec3 SceneObject::LossyScale() const {
    return parent_ ? Scale(parent_->LossyScale(), localScale_) : localScale_;
}

Vec3 SceneObject::TransformPoint(Vec3 local) const {
    const WorldPose w = World();
    return w.position + w.rotation * Scale(w.scale, local);
}

void SceneObject::SetPosition(Vec3 world) {
    if (!parent_) {
        SetLocalPosition(world);
        return;
    }
    const WorldPose up = parent_->World();
    // Undoes World() in reverse order: shift, rotation, then scale. With an unrotated parent at x
    // 10 and scale 2, world x 16 becomes local 3.
    const Vec3 rel = up.rotation.Inverse() * (world - up.position);
    const Vec3 s = up.scale;
    SetLocalPosition(
        {s.x != 0 ? rel.x / s.x : 0, s.y != 0 ? rel.y / s.y : 0, s.z != 0 ? rel.z / s.z : 0});
}

void SceneObject::SetRotation(Quat world) {
    SetLocalRotation(parent_ ? (parent_->Rotation().Inverse() * world).Normalized() : world);
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    // The owner is set before the runtime hears of the component.
    c.object_ = this;
    components_.push_back(std::move(component));
    runtime_.ComponentAttached(c);
}

}  // namespace rt
