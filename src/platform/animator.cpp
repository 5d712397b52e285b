/*
 * Runs a state machine over clips, driven by Tick from either the frame update or the fixed step.
 * Each tick takes at most one transition, then advances the current state's normalized time and
 * poses the scene. Entering a state rewinds the clock and rearms the end event.
 */
#include "platform/animator.h"

#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/time.h"

namespace rt {

void Animator::AddState(AnimatorState state) {
    if (default_.empty()) default_ = state.name;
    states_.push_back(std::move(state));
}

void Animator::AddTransition(AnimatorTransition transition) {
    transitions_.push_back(std::move(transition));
}

void Animator::OnEnter(const std::string& state, std::function<void()> enter) {
    onEnter_[state] = std::move(enter);
}

void Animator::SetDefaultState(const std::string& name) {
    default_ = name;
}

bool Animator::GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

const AnimatorState* Animator::Find(const std::string& name) const {
    for (auto& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

void Animator::Enter(const std::string& name) {
    current_ = name;
    time_ = 0;
    endRaised_ = false;
    if (auto it = onEnter_.find(name); it != onEnter_.end() && it->second) it->second();
    if (const AnimatorState* s = Find(name); s && s->pose) s->pose(0);
}

void Animator::Play(const std::string& stateName) {
    // An unknown name is ignored and the current state plays on.
    if (Find(stateName)) Enter(stateName);
}

void Animator::Start() {
    if (current_.empty() && !default_.empty()) Enter(default_);
}

void Animator::OnEnable() {
    // Registered in both modes and filtered on each call, so updateMode can change while the
    // component is enabled.
    Object().GetRuntime().AddFixedUpdate(*this, [this](float seconds) {
        if (updateMode == AnimatorUpdateMode::AnimatePhysics) Tick(seconds);
    });
}

void Animator::OnDisable() {
    Object().GetRuntime().RemoveFixedUpdates(*this);
}

void Animator::Update() {
    if (updateMode == AnimatorUpdateMode::Normal) Tick(Time::DeltaTime());
}

void Animator::Tick(float seconds) {
    played_ += seconds;
    if (current_.empty() && !default_.empty()) Enter(default_);
    for (auto& t : transitions_) {
        if (!t.from.empty() && t.from != current_) continue;
        // Without this, an any-state transition whose condition stays true would restart its
        // target every tick.
        if (t.to == current_ && t.from.empty()) continue;
        if (!t.trigger.empty() && !IsTriggerSet(t.trigger)) continue;
        if (t.condition && !t.condition(*this)) continue;
        // The trigger is consumed only once the condition has also passed; until then it stays set
        // for later ticks.
        if (!t.trigger.empty()) ResetTrigger(t.trigger);
        Enter(t.to);
        break;
    }
    const AnimatorState* s = Find(current_);
    if (!s) return;
    const float length = s->length > 0 ? s->length : 1e-6f;
    // With a length of 2 and speed 1, a step of 0.5 adds 0.25.
    time_ += seconds * speed / length;
    if (time_ >= 1) {
        // A loop keeps its overshoot: 1.2 wraps to 0.2.
        if (s->loop) {
            while (time_ >= 1) time_ -= 1;
            if (s->pose) s->pose(time_);
            onClipEnd.Invoke(s->name);
            return;
        }
        // Clamping holds the last pose on every later tick, while endRaised_ keeps the event to
        // one per entry.
        time_ = 1;
        if (s->pose) s->pose(1);
        if (!endRaised_) {
            endRaised_ = true;
            const std::string ended = s->name;  // a listener may change state
            onClipEnd.Invoke(ended);
        }
        return;
    }
    if (s->pose) s->pose(time_);
}

}  // namespace rt
