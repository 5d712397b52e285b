// The base of every game component, and the lifecycle contract the runtime keeps.
//
// - Awake: once, when the component first finds its object shown (at creation, or at the end
//   of the scene or template build it was made in, so authored fields are already set).
// - OnEnable / OnDisable: as a pair, each time the component becomes live (enabled on a shown
//   object) or stops being live. OnEnable follows Awake directly.
// - Start: once, before the component's first Update, at the start of the next frame phase
//   for components; never for a component that is not live then (it waits until it is).
// - Update: each frame while live, in the order components became live.
// - OnTriggerEnter: after the physics step that found the overlap, while live.
// - OnDestroy: once, when the object is destroyed, after OnDisable; only if Awake ran.
// Showing an object calls its subtree parent first; hiding does the same, parent first.
// Destroy is deferred to the end of the frame; DestroyImmediate takes the object out at once.
// Destroying an object first hides its whole subtree (every OnDisable, parent first), then
// calls OnDestroy, children before their parent; a destroyed object never becomes live again.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/routine.h"

namespace rt {

class SceneObject;
class Collider;
class Runtime;

using RoutineId = std::uint64_t;

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    /// The scene object this component sits on; valid for the component's whole life.
    SceneObject& Object() const { return *object_; }
    bool Enabled() const { return enabled_; }
    /// Enables or disables this component alone; a live change calls OnEnable/OnDisable.
    void SetEnabled(bool enabled);
    /// Enabled, on a shown object, and past Awake.
    bool IsLive() const { return live_; }
    bool IsDestroyed() const { return destroyed_; }

    /// Starts a timed sequence owned by this component's object; runs it to its first wait.
    /// Refused with a warning when the object is hidden. Returns 0 when the routine already ended.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    /// Clears `slot` when this component is destroyed, if it still points here.
    template <class T>
    void ClearOnDestroy(T*& slot) {
        T** where = &slot;
        T* self = static_cast<T*>(this);
        onDestroyHooks_.push_back([where, self] {
            if (*where == self) *where = nullptr;
        });
    }

    // Lifecycle calls made by the runtime.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnDestroy() {}

private:
    friend class SceneObject;
    friend class Runtime;

    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    bool awaitingAwake_ = false;
    bool startQueued_ = false;
    // Whether the class has an Update of its own; those without one are not called each frame.
    bool updates_ = true;
    // Whether it ever started a routine or added a fixed-step call: a scene of thousands of
    // components is torn down without searching those lists for the rest.
    bool ranRoutines_ = false;
    bool addedFixedUpdates_ = false;
    std::size_t liveIndex_ = 0;
    std::vector<std::function<void()>> onDestroyHooks_;
};

}  // namespace rt
