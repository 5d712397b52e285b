// The runtime: owns the scene objects, runs the frame loop, loads scenes by build index.
//
// Frame order (Runtime::Step):
//   1. a pending scene load (immediate or background) completes;
//   2. Start of components that became live since the last frame;
//   3. fixed steps for the frame's game time from an accumulator: at each, the fixed-step
//      calls (animations that drive bodies) and then the physics step; then the trigger calls;
//   4. work queued from other threads (MainThreadQueue);
//   5. Update of every live component, then the tweens (platform/tween.h);
//   6. routines whose wait is over (seconds and next-frame waits);
//   7. drawing;
//   8. end-of-frame routines;
//   9. deferred destruction.
// Exactly one runtime is current at a time; game code reaches it through Runtime::Current().
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/scene_object.h"

namespace rt {

/// Builds the content of a scene: creates its root objects through the runtime.
using SceneBuilder = std::function<void(Runtime&)>;
/// Builds a fresh copy of a template under `parent` and returns its top object.
using Template = std::function<SceneObject&(Runtime&, SceneObject* parent)>;

/// A system stepped at the fixed rate (the physics world).
class FixedStepSystem {
public:
    virtual ~FixedStepSystem() = default;
    /// Advances by one fixed step of `seconds` game seconds.
    virtual void FixedStep(float seconds) = 0;
    /// Delivers what the steps of this frame collected (trigger enters).
    virtual void DeliverEvents() = 0;
    /// Told before a frame's steps how many there will be (0 or more), so motion the game set
    /// between frames can be spread over them instead of landing in the first.
    virtual void BeginFrameSteps(int /*steps*/) {}
    /// Told once a scene's objects are gone, before the next scene is built.
    virtual void SceneUnloaded() {}
};

/// A background scene load; completes on a later frame.
struct SceneLoad {
    int buildIndex = -1;
    float progress = 0;           // 0 to 0.9 while loading, 1 when done
    bool allowActivation = true;  // the scene switches over only while this is true
    bool done = false;
    int framesLeft = 0;
};

class Runtime {
public:
    Runtime();
    /// Ends the run: every object is disabled (OnDisable) before any is destroyed (OnDestroy).
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    /// The live runtime; set while one exists.
    static Runtime& Current();
    static bool Exists();

    // Objects.
    /// A new shown object under `parent`, or at the root of the active scene.
    SceneObject& Create(std::string name, SceneObject* parent = nullptr);
    /// A copy of a template; Awake runs on its components once it is built.
    SceneObject& Instantiate(const Template& templ, SceneObject* parent = nullptr);
    /// Destroys `object` and its subtree at the end of the frame.
    void Destroy(SceneObject& object);
    /// Destroys `object` now: calls its OnDisable and OnDestroy and takes it out of the scene.
    void DestroyImmediate(SceneObject& object);
    /// Keeps the root of `object` alive through scene loads.
    void DontDestroyOnLoad(SceneObject& object);
    const std::vector<std::unique_ptr<SceneObject>>& Roots() const { return roots_; }
    /// The object at a path of names from the root ("Canvas_Menu/BtnPlay"); nullptr if none.
    SceneObject* Find(std::string_view path) const;
    /// Every live-or-hidden T in the loaded scenes, in tree order.
    template <class T>
    std::vector<T*> FindAll() const {
        std::vector<T*> out;
        for (auto& r : roots_)
            if (!r->IsDestroyed()) r->GetComponentsInChildren(out);
        return out;
    }
    /// The first T on a shown object; nullptr when none.
    template <class T>
    T* FindFirst() const {
        for (T* t : FindAll<T>())
            if (t->Object().ActiveInHierarchy()) return t;
        return nullptr;
    }

    // Scenes.
    void RegisterScene(int buildIndex, std::string name, SceneBuilder builder);
    bool HasScene(int buildIndex) const { return scenes_.count(buildIndex) > 0; }
    /// Loads a scene at the start of the next frame.
    void LoadScene(int buildIndex);
    /// Loads a scene in the background over a few frames; the handle lives until the next load.
    SceneLoad& LoadSceneAsync(int buildIndex);
    /// Unloads the current scene and builds `buildIndex` now (start-up, tests).
    void LoadSceneNow(int buildIndex);
    int ActiveSceneIndex() const { return activeScene_; }
    const std::string& ActiveSceneName() const;

    // Frames.
    /// Runs one frame of `realSeconds` (game time is that times the scale).
    void Step(float realSeconds);
    /// Runs frames of `frameSeconds` until `seconds` of real time have passed.
    void Advance(float seconds, float frameSeconds = 1.0f / 60.0f);
    void SetFixedStepSystem(std::unique_ptr<FixedStepSystem> system);
    /// Calls `step` with the step's game seconds at every fixed step, just before the physics
    /// world steps, while `owner` is live: what moves bodies (an animated arm) is then posed at
    /// each step's own time, whatever the frames' lengths.
    void AddFixedUpdate(Component& owner, std::function<void(float)> step);
    /// Ends every fixed-step call `owner` added.
    void RemoveFixedUpdates(const Component& owner);
    FixedStepSystem* GetFixedStepSystem() const { return fixedSystem_.get(); }
    /// Called in the drawing phase of every frame (the window's renderer).
    void SetDrawHook(std::function<void()> draw) { drawHook_ = std::move(draw); }
    /// Called when a new run begins, to reset app-wide values (registered by game classes).
    static void OnNewRun(std::function<void()> reset);

    // Used by SceneObject and Component.
    void ComponentAttached(Component& c);
    void ActivationChanged(SceneObject& object, bool nowActive);
    void ComponentEnabledChanged(Component& c);
    RoutineId StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineId id);
    void StopRoutines(const Component& owner);
    std::size_t RunningRoutineCount() const;
    bool IsBuilding() const { return buildDepth_ > 0; }
    bool InEndOfFramePhase() const { return inEndOfFramePhase_; }

private:
    friend class SceneObject;
    struct RoutineSlot {
        RoutineId id;
        Component* owner;
        Routine routine;
        bool running = false;
        bool killed = false;
    };
    struct SceneEntry {
        std::string name;
        SceneBuilder builder;
    };

    void BeginBuild() { ++buildDepth_; }
    void EndBuild();
    void MakeLive(Component& c);
    void MakeNotLive(Component& c);
    void DestroyNow(SceneObject& object);
    void DestroyTree(SceneObject& object);
    void DisableForDestroy(SceneObject& object);
    void DestroyComponents(SceneObject& object);
    void UnloadScene();
    void BuildScene(int buildIndex);
    void RunStarts();
    void RunUpdates();
    void RunFixedSteps();
    void RunRoutines(bool endOfFrame);
    void Resume(RoutineSlot& slot);
    void FlushDestroyed();
    bool Due(const WaitCondition& w, bool endOfFrame) const;

    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::uint64_t lastTransformStamp_ = 0;  // SceneObject::TransformStamp's source
    std::vector<std::unique_ptr<SceneObject>> graveyard_;
    std::vector<SceneObject*> pendingDestroy_;
    std::vector<Component*> awaitingAwake_;
    std::vector<Component*> awaitingStart_;
    std::vector<Component*> live_;  // those with an Update; nullptr where one stopped being live
    std::vector<std::unique_ptr<RoutineSlot>> routines_;
    RoutineId nextRoutineId_ = 1;
    std::map<int, SceneEntry> scenes_;
    int activeScene_ = -1;
    int pendingLoad_ = -1;
    std::unique_ptr<SceneLoad> asyncLoad_;
    std::unique_ptr<FixedStepSystem> fixedSystem_;
    std::function<void()> drawHook_;
    struct FixedUpdate {
        Component* owner;  // nullptr once removed
        std::function<void(float)> step;
    };
    std::vector<FixedUpdate> fixedUpdates_;
    bool inFixedUpdates_ = false;
    double fixedAccumulator_ = 0;
    int buildDepth_ = 0;
    bool inEndOfFramePhase_ = false;
    std::size_t liveHoles_ = 0;
};

}  // namespace rt
