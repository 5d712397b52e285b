/*
 * Carries scene objects and their components through their life calls, frame by frame. Flags on
 * each component record how far it has come (awoken, live, started, destroyed), so building,
 * showing and enabling can all ask for the same step without repeating it. Game code called from
 * here may add, hide or destroy things at any point; the live, routine and fixed-step lists are
 * therefore walked by index, with entries nulled or marked and swept later. A destroyed object
 * moves to the graveyard and keeps its memory until FlushDestroyed, so pointers held up the stack
 * stay valid.
 */
#include "platform/runtime.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/main_thread_queue.h"
#include "platform/time.h"
#include "platform/tween.h"

namespace rt {
namespace {

// Set by the constructor and cleared by the destructor only if it still points at that runtime.
Runtime* current = nullptr;

// A function-local static exists from its first use, so registering works during static
// initialisation in any order. The list is not emptied: each new runtime calls it again.
std::vector<std::function<void()>>& NewRunResets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}

// A frame longer than this is cut short, so a stall does not pile up physics steps.
constexpr int kMaxFixedStepsPerFrame = 8;

}  // namespace

namespace detail {

// Turns a relative wait into an absolute clock value: 2.5 seconds awaited at game time 10 gives an
// until of 12.5. Due later compares it with the same clock.
void BeginWait(WaitCondition& wait, WaitKind kind, double seconds) {
    wait.kind = kind;
    wait.frame = Time::FrameCount();
    // A routine reuses one WaitCondition for all its waits, so the flag of an earlier end-of-frame
    // wait has to be cleared.
    wait.inEndPhase = false;
    if (kind == WaitKind::GameSeconds) wait.until = Time::NowPrecise() + seconds;
    if (kind == WaitKind::RealSeconds) wait.until = Time::RealTimePrecise() + seconds;
    if (kind == WaitKind::EndOfFrame && Runtime::Exists())
        wait.inEndPhase = Runtime::Current().InEndOfFramePhase();
}

}  // namespace detail

Runtime::Runtime() {
    if (current) Log::Warning("A second runtime was created; the newest one is now current");
    current = this;
    Time::ResetForNewRun();
    MainThreadQueue::Clear();
    Tweens::Restart();
    // Runs after current is set, so a reset may already use Runtime::Current().
    for (auto& reset : NewRunResets()) reset();
}

Runtime::~Runtime() {
    // The tweening library goes first, so what is disabled on the way out finds it shut down.
    if (current == this) Tweens::Shutdown();
    // Plain pointers are gathered first because DestroyNow erases from roots_ while the loops
    // below run.
    std::vector<SceneObject*> all;
    for (auto& r : roots_) all.push_back(r.get());
    // Everything is disabled before anything is destroyed, so what an OnDisable settles on the
    // way out (a gift's show credited to the wallet) still finds the rest of the game there.
    for (SceneObject* o : all)
        if (!o->destroyed_) DisableForDestroy(*o);
    // DestroyNow disables the tree once more, which does nothing to components that are no longer
    // live.
    for (SceneObject* o : all) DestroyNow(*o);
    // Carries out the destroys that the calls above queued, while the members they need still
    // exist.
    FlushDestroyed();
    if (current == this) current = nullptr;
}

Runtime& Runtime::Current() {
    return *current;
}
bool Runtime::Exists() {
    return current != nullptr;
}

void Runtime::OnNewRun(std::function<void()> reset) {
    NewRunResets().push_back(std::move(reset));
}

SceneObject& Runtime::Create(std::string name, SceneObject* parent) {
    auto owned = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& o = *owned;
    if (parent) {
        o.parent_ = parent;
        // Set directly, without ActivationChanged, because a new object has no components to
        // notify yet.
        o.activeInHierarchy_ = parent->activeInHierarchy_;
        parent->children_.push_back(std::move(owned));
    } else {
        roots_.push_back(std::move(owned));
    }
    return o;
}

SceneObject& Runtime::Instantiate(const Template& templ, SceneObject* parent) {
    BeginBuild();
    SceneObject& o = templ(*this, parent);
    EndBuild();
    return o;
}

// Only the outermost build wakes anything. An Instantiate inside a scene builder takes the depth
// from 2 to 1 and returns; the scene's own EndBuild then wakes both.
void Runtime::EndBuild() {
    if (--buildDepth_ > 0) return;
    // Awake runs in creation order once every authored field of the build is set.
    std::vector<Component*> batch;
    // Swapped out because an Awake may instantiate a template, which fills the list again and
    // wakes its own batch in a nested EndBuild.
    batch.swap(awaitingAwake_);
    for (Component* c : batch) {
        // Cleared only when its turn comes: until then MakeLive refuses the component, so an
        // earlier Awake that shows its object cannot wake it too soon. One on a hidden object is
        // woken when the object is shown.
        c->awaitingAwake_ = false;
        if (!c->destroyed_ && c->object_->ActiveInHierarchy()) MakeLive(*c);
    }
}

void Runtime::ComponentAttached(Component& c) {
    if (buildDepth_ > 0) {
        c.awaitingAwake_ = true;
        awaitingAwake_.push_back(&c);
    } else if (c.object_->ActiveInHierarchy()) {
        MakeLive(c);
    }
}

void Runtime::ActivationChanged(SceneObject& object, bool nowActive) {
    auto& comps = object.components_;
    // By index, with the size read each time, since an OnEnable or OnDisable may add a component.
    for (std::size_t i = 0; i < comps.size(); ++i) {
        Component& c = *comps[i];
        if (nowActive) {
            // Asked again for each component, because the OnEnable of an earlier one may have
            // hidden the object.
            if (object.ActiveInHierarchy()) MakeLive(c);
        } else {
            MakeNotLive(c);
            StopRoutines(c);
        }
    }
}

void Runtime::ComponentEnabledChanged(Component& c) {
    if (c.enabled_) {
        if (c.object_->ActiveInHierarchy()) MakeLive(c);
    } else {
        // Disabling a component leaves its routines running; hiding its object stops them.
        MakeNotLive(c);
    }
}

// Brings a component as far as its state allows: Awake once, even when it is disabled, then
// OnEnable, then a place in the queue for Start.
void Runtime::MakeLive(Component& c) {
    if (c.destroyed_ || c.awaitingAwake_) return;
    if (!c.awoken_) {
        // Marked before the call, so an Awake that hides and shows its own object does not run
        // twice.
        c.awoken_ = true;
        c.Awake();
        if (c.destroyed_ || !c.object_->ActiveInHierarchy()) return;
    }
    if (!c.enabled_ || c.live_) return;
    // Set before OnEnable, so a component that disables itself there still gets its OnDisable, and
    // the check below then keeps it out of the Start queue.
    c.live_ = true;
    if (c.updates_) {
        // Remembers the slot so that MakeNotLive can clear it without a search.
        c.liveIndex_ = live_.size();
        live_.push_back(&c);
    }
    c.OnEnable();
    if (!c.started_ && !c.startQueued_ && c.live_) {
        c.startQueued_ = true;
        awaitingStart_.push_back(&c);
    }
}

void Runtime::MakeNotLive(Component& c) {
    if (!c.live_) return;
    c.live_ = false;
    if (c.updates_) {
        // Nulled, not erased: RunUpdates may be walking the list, and erasing would shift the
        // slots that other components remember.
        live_[c.liveIndex_] = nullptr;
        ++liveHoles_;
    }
    c.OnDisable();
}

// Only queues the object; it stays shown and keeps running until FlushDestroyed. Asking twice in
// one frame queues it once.
void Runtime::Destroy(SceneObject& object) {
    if (object.destroyed_) return;
    if (std::find(pendingDestroy_.begin(), pendingDestroy_.end(), &object) == pendingDestroy_.end())
        pendingDestroy_.push_back(&object);
}

void Runtime::DestroyImmediate(SceneObject& object) {
    DestroyNow(object);
}

void Runtime::DestroyTree(SceneObject& object) {
    // Hide the whole subtree first, then destroy it: every OnDisable of the subtree comes
    // before any OnDestroy of it.
    DisableForDestroy(object);
    DestroyComponents(object);
}

void Runtime::DisableForDestroy(SceneObject& object) {
    // Marked first, so an OnDisable that shows the object again cannot make it live.
    object.dying_ = true;
    object.activeInHierarchy_ = false;
    // Even when already hidden: a destroy from inside an OnDisable of this object, while it
    // is being hidden, must still disable the components not reached yet.
    ActivationChanged(object, false);
    // Parent first, as when hiding. An OnDisable may destroy a child at once; it is skipped.
    for (SceneObject* child : object.ChildrenSnapshot())
        if (child->parent_ == &object && !child->destroyed_) DisableForDestroy(*child);
}

void Runtime::DestroyComponents(SceneObject& object) {
    // Children before their parent.
    for (SceneObject* child : object.ChildrenSnapshot())
        if (child->parent_ == &object && !child->destroyed_) DestroyComponents(*child);
    object.destroyed_ = true;
    // By index: an OnDestroy may add a component to its own object.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        StopRoutines(c);
        RemoveFixedUpdates(c);
        if (c.destroyed_) continue;
        c.destroyed_ = true;
        // A component that never awoke gets no OnDestroy, but its hooks run either way.
        if (c.awoken_) c.OnDestroy();
        for (auto& hook : c.onDestroyHooks_) hook();
    }
}

void Runtime::DestroyNow(SceneObject& object) {
    if (object.destroyed_) return;
    DestroyTree(object);
    // Looked up after DestroyTree, whose callbacks may have changed the lists. Moving this one
    // owner takes the whole subtree along.
    auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
    for (auto it = siblings.begin(); it != siblings.end(); ++it) {
        if (it->get() == &object) {
            // Kept until the end of the frame: callers up the stack may still hold it.
            graveyard_.push_back(std::move(*it));
            siblings.erase(it);
            break;
        }
    }
}

void Runtime::DontDestroyOnLoad(SceneObject& object) {
    // The root carries the flag because UnloadScene looks at roots alone.
    object.Root().persistent_ = true;
}

SceneObject* Runtime::Find(std::string_view path) const {
    const auto slash = path.find('/');
    // For "Canvas_Menu/BtnPlay" the slash is at 11, the step is "Canvas_Menu" and "BtnPlay" is
    // left for FindPath. Without a slash the step is the whole path.
    const std::string_view step = path.substr(0, slash);
    const auto [first, place] = SceneObject::SplitStep(step);
    // A root picked by its place is that root; without one, the first root of the name on
    // which the rest of the path is found.
    const bool placed = first.size() != step.size();
    std::size_t seen = 0;
    for (auto& r : roots_) {
        if (r->destroyed_ || r->name_ != first) continue;
        // Counts only roots of the same name, from 0: place 1 passes over the first match and
        // takes the second.
        if (placed && seen++ != place) continue;
        if (slash == std::string_view::npos) return r.get();
        if (SceneObject* o = r->FindPath(path.substr(slash + 1))) return o;
        if (placed) return nullptr;
    }
    return nullptr;
}

void Runtime::RegisterScene(int buildIndex, std::string name, SceneBuilder builder) {
    scenes_[buildIndex] = SceneEntry{std::move(name), std::move(builder)};
}

const std::string& Runtime::ActiveSceneName() const {
    // Gives the returned reference something lasting to refer to when no registered scene is
    // active.
    static const std::string none;
    auto it = scenes_.find(activeScene_);
    return it == scenes_.end() ? none : it->second.name;
}

void Runtime::LoadScene(int buildIndex) {
    if (!HasScene(buildIndex)) {
        Log::Warning("Scene " + std::to_string(buildIndex) + " is not in the build; load ignored");
        return;
    }
    // Only noted here and carried out by the next Step; a second request before then replaces the
    // first.
    pendingLoad_ = buildIndex;
}

SceneLoad& Runtime::LoadSceneAsync(int buildIndex) {
    asyncLoad_ = std::make_unique<SceneLoad>();
    asyncLoad_->buildIndex = buildIndex;
    asyncLoad_->framesLeft = 3;
    if (!HasScene(buildIndex)) {
        Log::Warning("Scene " + std::to_string(buildIndex) + " is not in the build; load ignored");
        // Step passes over a negative index, so this handle stays at progress 0 and is not marked
        // done.
        asyncLoad_->buildIndex = -1;
    }
    return *asyncLoad_;
}

void Runtime::LoadSceneNow(int buildIndex) {
    if (!HasScene(buildIndex)) {
        Log::Warning("Scene " + std::to_string(buildIndex) + " is not in the build; load ignored");
        return;
    }
    UnloadScene();
    BuildScene(buildIndex);
}

void Runtime::UnloadScene() {
    // Gathered first because destroying a root erases it from roots_.
    std::vector<SceneObject*> doomed;
    for (auto& r : roots_)
        if (!r->persistent_) doomed.push_back(r.get());
    // Deferred destroys stay queued: one may be for a kept object, and the scene's own
    // objects are skipped at the end of the frame because they are already destroyed.
    for (SceneObject* o : doomed) DestroyNow(*o);
    // Every scene starts its fixed steps alike, whatever the scene before it did.
    fixedAccumulator_ = 0;
    if (fixedSystem_) fixedSystem_->SceneUnloaded();
}

void Runtime::BuildScene(int buildIndex) {
    // Set before the builder runs, so the builder and each Awake see the new scene as the active
    // one.
    activeScene_ = buildIndex;
    Time::MarkLevelLoaded();
    BeginBuild();
    scenes_.at(buildIndex).builder(*this);
    EndBuild();
}

void Runtime::Step(float realSeconds) {
    Time::BeginFrame(realSeconds);

    if (pendingLoad_ >= 0) {
        // Cleared before the build, so a load requested by an Awake of the new scene is kept for
        // the next frame.
        const int index = std::exchange(pendingLoad_, -1);
        UnloadScene();
        BuildScene(index);
    } else if (asyncLoad_ && !asyncLoad_->done && asyncLoad_->buildIndex >= 0) {
        SceneLoad& load = *asyncLoad_;
        if (load.framesLeft > 0) {
            --load.framesLeft;
            // Three frames report 0.3, 0.6 and 0.9; the switch comes in the fourth at the
            // earliest, once activation is allowed.
            load.progress = 0.9f * static_cast<float>(3 - load.framesLeft) / 3.0f;
        } else if (load.allowActivation) {
            UnloadScene();
            BuildScene(load.buildIndex);
            load.progress = 1;
            load.done = true;
        }
    }

    RunStarts();

    RunFixedSteps();

    MainThreadQueue::RunPending();
    RunUpdates();
    Tweens::Step(Time::DeltaTime());
    RunRoutines(false);
    if (drawHook_) drawHook_();
    // BeginWait reads this flag, so an end-of-frame wait begun during this phase lasts until the
    // next frame.
    inEndOfFramePhase_ = true;
    RunRoutines(true);
    inEndOfFramePhase_ = false;
    FlushDestroyed();
}

void Runtime::RunFixedSteps() {
    if (!fixedSystem_ && fixedUpdates_.empty()) return;
    fixedAccumulator_ += Time::DeltaTime();
    const double step = Time::FixedDeltaTime();
    int steps = 0;
    // Counts the steps before running them because BeginFrameSteps needs the number. With 0.05 s
    // saved up and a step of 0.02 it finds 2, leaving 0.01 for later frames. The small tolerance
    // keeps rounding from losing a step that is due.
    while (fixedAccumulator_ + 1e-9 >= step * (steps + 1) && steps < kMaxFixedStepsPerFrame)
        ++steps;
    if (fixedSystem_) fixedSystem_->BeginFrameSteps(steps);
    for (int i = 0; i < steps; ++i) {
        inFixedUpdates_ = true;
        // Added during the calls: from the next step on.
        const std::size_t count = fixedUpdates_.size();
        for (std::size_t k = 0; k < count; ++k) {
            Component* owner = fixedUpdates_[k].owner;
            if (owner && owner->live_ && !owner->destroyed_)
                fixedUpdates_[k].step(static_cast<float>(step));
        }
        inFixedUpdates_ = false;
        // Entries removed during the calls were only nulled, since erasing them then would have
        // moved others past the index.
        std::erase_if(fixedUpdates_, [](const FixedUpdate& f) { return f.owner == nullptr; });
        if (fixedSystem_) fixedSystem_->FixedStep(static_cast<float>(step));
        fixedAccumulator_ -= step;
    }
    // At the limit the remaining time is dropped: 1 s saved up at a step of 0.02 runs 8 steps,
    // 0.16 s, and the other 0.84 s is not caught up.
    if (steps == kMaxFixedStepsPerFrame) fixedAccumulator_ = 0;
    if (fixedSystem_) fixedSystem_->DeliverEvents();
}

void Runtime::AddFixedUpdate(Component& owner, std::function<void(float)> step) {
    owner.addedFixedUpdates_ = true;
    fixedUpdates_.push_back({&owner, std::move(step)});
}

void Runtime::RemoveFixedUpdates(const Component& owner) {
    // The flag spares a search of the list for each destroyed component that never added a call.
    if (!owner.addedFixedUpdates_) return;
    for (FixedUpdate& f : fixedUpdates_)
        if (f.owner == &owner) f.owner = nullptr;
    if (!inFixedUpdates_)
        std::erase_if(fixedUpdates_, [](const FixedUpdate& f) { return f.owner == nullptr; });
}

void Runtime::Advance(float seconds, float frameSeconds) {
    // Rounds to the nearest whole frame: 0.24 s in frames of 0.1 s runs 2, and less than half a
    // frame runs none.
    const int frames = static_cast<int>(seconds / frameSeconds + 0.5f);
    for (int i = 0; i < frames; ++i) Step(frameSeconds);
}

void Runtime::SetFixedStepSystem(std::unique_ptr<FixedStepSystem> system) {
    fixedSystem_ = std::move(system);
    fixedAccumulator_ = 0;
}

void Runtime::RunStarts() {
    std::vector<Component*> batch;
    // Components queued by a Start go into the fresh list and wait for the next frame.
    batch.swap(awaitingStart_);
    for (Component* c : batch) {
        if (c->destroyed_) continue;
        c->startQueued_ = false;
        // One that stopped being live is queued again when it next becomes live.
        if (!c->live_ || c->started_) continue;
        c->started_ = true;
        c->Start();
    }
}

void Runtime::RunUpdates() {
    // Fixed before the loop; components that become live during it are appended behind this count.
    const std::size_t count = live_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = live_[i];
        // Components that became live during this frame start first, next frame.
        if (c && c->live_ && c->started_) c->Update();
    }
    // Compacts only when holes are both many and more than half: 70 holes in 130 slots are swept,
    // 70 in 200 are not. Each survivor then needs its new index, or MakeNotLive would clear
    // another's slot.
    if (liveHoles_ > 64 && liveHoles_ * 2 > live_.size()) {
        std::erase(live_, nullptr);
        for (std::size_t i = 0; i < live_.size(); ++i) live_[i]->liveIndex_ = i;
        liveHoles_ = 0;
    }
}

// Returns 0, which is no routine's id, when the routine is empty, refused, or already over after
// its first run.
RoutineId Runtime::StartRoutine(Component& owner, Routine routine) {
    if (routine.Done()) return 0;
    if (!owner.object_->ActiveInHierarchy() || owner.destroyed_) {
        Log::Warning("A timed sequence was not started: " + owner.object_->Path() + " is hidden");
        return 0;
    }
    owner.ranRoutines_ = true;
    // Each slot has its own allocation, so the reference below survives when the routine starts
    // others and routines_ grows.
    auto slot =
        std::make_unique<RoutineSlot>(RoutineSlot{nextRoutineId_++, &owner, std::move(routine)});
    RoutineSlot& s = *slot;
    routines_.push_back(std::move(slot));
    Resume(s);
    return s.routine.Done() ? 0 : s.id;
}

// A coroutine's frame must not be destroyed while it is executing. Whoever stops a running routine
// therefore only marks it, and the frame is destroyed here once control returns.
void Runtime::Resume(RoutineSlot& slot) {
    slot.running = true;
    slot.routine.GetHandle().resume();
    slot.running = false;
    if (slot.killed) slot.routine.Reset();
}

void Runtime::StopRoutine(RoutineId id) {
    for (auto& s : routines_) {
        // Unknown, finished or already stopped ids do nothing. The slot itself stays until a later
        // sweep, so stopping is possible while RunRoutines walks the list.
        if (s->id != id || s->killed) continue;
        s->killed = true;
        if (!s->running) s->routine.Reset();
    }
}

void Runtime::StopRoutines(const Component& owner) {
    if (!owner.ranRoutines_) return;
    for (auto& s : routines_) {
        if (s->owner != &owner || s->killed) continue;
        s->killed = true;
        if (!s->running) s->routine.Reset();
    }
}

std::size_t Runtime::RunningRoutineCount() const {
    return static_cast<std::size_t>(std::count_if(routines_.begin(), routines_.end(), [](auto& s) {
        return !s->killed && !s->routine.Done();
    }));
}

bool Runtime::Due(const WaitCondition& w, bool endOfFrame) const {
    // Awaited in an Update of frame 7, this is due at the end of frame 7; awaited in the end phase
    // of frame 7, at the end of frame 8.
    if (w.kind == WaitKind::EndOfFrame)
        return endOfFrame && (Time::FrameCount() > w.frame || !w.inEndPhase);
    // The other waits need a later frame and its routine phase, so even a wait of 0 seconds lasts
    // until the next frame.
    if (endOfFrame || Time::FrameCount() <= w.frame) return false;
    switch (w.kind) {
        case WaitKind::NextFrame:
            return true;
        case WaitKind::GameSeconds:
            return Time::NowPrecise() + 1e-9 >= w.until;
        case WaitKind::RealSeconds:
            return Time::RealTimePrecise() + 1e-9 >= w.until;
        default:
            return true;
    }
}

void Runtime::RunRoutines(bool endOfFrame) {
    // Routines started during this pass have already run to their first wait and are left for a
    // later pass.
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineSlot& s = *routines_[i];
        if (s.killed || s.routine.Done() || s.running) continue;
        if (Due(s.routine.GetHandle().promise().wait, endOfFrame)) Resume(s);
    }
    // A slot still running is kept, because the Resume up the stack goes on using it.
    std::erase_if(routines_,
                  [](auto& s) { return !s->running && (s->killed || s->routine.Done()); });
}

void Runtime::FlushDestroyed() {
    // By index, since an OnDestroy may queue further objects; they are destroyed in this same
    // loop.
    for (std::size_t i = 0; i < pendingDestroy_.size(); ++i) DestroyNow(*pendingDestroy_[i]);
    pendingDestroy_.clear();
    if (graveyard_.empty()) return;
    // The lists must let go of destroyed components before the graveyard frees them. These sweeps
    // still read the components' flags, so the clear has to come last.
    std::erase_if(awaitingStart_, [](Component* c) { return c->destroyed_; });
    std::erase_if(routines_,
                  [](auto& s) { return !s->running && (s->killed || s->routine.Done()); });
    if (liveHoles_ > 0) {
        std::erase(live_, nullptr);
        for (std::size_t i = 0; i < live_.size(); ++i) live_[i]->liveIndex_ = i;
        liveHoles_ = 0;
    }
    graveyard_.clear();
}

}  // namespace rt
