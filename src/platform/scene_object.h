// A scene object: a named node with a transform, children and components.
//
// Objects are made through the runtime (Runtime::Create, or a scene or template builder) and
// owned by their parent, or by the runtime when they are at the root. Hiding an object hides
// its whole subtree; a hidden object's components get no calls and its routines end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace rt {

class Runtime;

class SceneObject {
public:
    SceneObject(Runtime& runtime, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    /// Physics layer, 0 to 31.
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    // Showing and hiding.
    bool ActiveSelf() const { return activeSelf_; }
    /// Shown itself and every ancestor shown.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool IsDestroyed() const { return destroyed_; }

    // Hierarchy.
    SceneObject* Parent() const { return parent_; }
    SceneObject& Root();
    std::size_t ChildCount() const { return children_.size(); }
    SceneObject* Child(std::size_t i) const {
        return i < children_.size() ? children_[i].get() : nullptr;
    }
    /// The first child named `name`; nullptr when none.
    SceneObject* FindChild(std::string_view name) const;
    /// The child named `name` that comes `index`-th (from 0) among the children of that name.
    SceneObject* FindChild(std::string_view name, std::size_t index) const;
    /// Follows a path of child names ("Board/Amount"); a step picks one of several children of
    /// the same name by its place among them, from 0 ("MissionPanel[1]/MissionCard[2]"), and a
    /// step without a place picks the first. nullptr when a step is missing.
    SceneObject* FindPath(std::string_view path);
    /// Names from the root down, joined by '/'. A name that earlier siblings share carries its
    /// place among them ("MissionCard[2]"), so that FindPath finds this object again.
    std::string Path() const;
    /// One step of a path: the name, and the place among same-named siblings (0 when none is
    /// written). "Card[2]" is {"Card", 2}; a step whose brackets hold no number is a plain name.
    static std::pair<std::string_view, std::size_t> SplitStep(std::string_view step);
    /// Moves this object under `parent` (nullptr: to the root), keeping its local transform.
    void SetParent(SceneObject* parent);
    /// Moves this object to place `index` among its siblings (clamped to the last), which is
    /// the order they are drawn in.
    void SetSiblingIndex(std::size_t index);
    Runtime& GetRuntime() const { return runtime_; }

    // Transform: local values, world values derived through the parents.
    const Vec3& LocalPosition() const { return localPosition_; }
    const Quat& LocalRotation() const { return localRotation_; }
    const Vec3& LocalScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& position) {
        if (StoreIfOtherBits(localPosition_, position)) TakeTransformStamp();
    }
    void SetLocalRotation(const Quat& rotation) {
        if (StoreIfOtherBits(localRotation_, rotation)) TakeTransformStamp();
    }
    void SetLocalScale(const Vec3& scale) {
        if (StoreIfOtherBits(localScale_, scale)) TakeTransformStamp();
    }
    /// Taken anew whenever a local value gets other bits (-0 over 0 too), and never shared by
    /// two objects of one runtime: a reader that kept the object and its stamp knows its local
    /// transform is the same while the stamp is, without comparing ten floats.
    std::uint64_t TransformStamp() const { return transformStamp_; }

    /// World position, rotation and scale, worked out together in one walk up the parents.
    struct WorldPose {
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };
    WorldPose World() const;
    Vec3 Position() const;
    Quat Rotation() const;
    Vec3 LossyScale() const;
    void SetPosition(Vec3 world);
    void SetRotation(Quat world);
    void SetLocalEuler(Vec3 degrees) { SetLocalRotation(Quat::Euler(degrees)); }
    Vec3 Up() const { return Rotation() * Vec3::Up(); }
    Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
    Vec3 Right() const { return Rotation() * Vec3::Right(); }
    /// A point from this object's space to world space.
    Vec3 TransformPoint(Vec3 local) const;

    // Components.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        // &T::Update names Component's own (empty) Update unless T or a base above it has one.
        MarkUpdates(ref, !std::is_same_v<decltype(&T::Update), void (Component::*)()>);
        Attach(std::move(owned));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->IsDestroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    /// The first T on this object or a parent of it.
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    /// Every T on this object and its descendants, shown or hidden, in tree order.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out) const {
        if (auto* t = GetComponent<T>()) out.push_back(t);
        for (auto& c : children_) c->GetComponentsInChildren(out);
    }
    template <class T>
    T* GetComponentInChildren() const {
        std::vector<T*> all;
        GetComponentsInChildren(all);
        return all.empty() ? nullptr : all.front();
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

private:
    friend class Runtime;
    friend class Component;

    void Attach(std::unique_ptr<Component> component);
    static void MarkUpdates(Component& c, bool updates) { c.updates_ = updates; }
    void RefreshActiveInHierarchy(bool parentActive);
    /// The children as they are now, for walks whose calls may destroy or move some of them.
    std::vector<SceneObject*> ChildrenSnapshot() const;
    void TakeTransformStamp() { transformStamp_ = ++stampSource_; }

    Runtime& runtime_;
    std::uint64_t& stampSource_;  // the runtime's last stamp taken
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    bool dying_ = false;       // being destroyed: hidden for good, even if shown again meanwhile
    bool persistent_ = false;  // root object kept across scene loads
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::One();
    std::uint64_t transformStamp_ = 0;
};

}  // namespace rt
