// Authored animation: states that play clips, parameters (flags, triggers) and transitions.
//
// A clip is a function of its normalized time (0 at its start, 1 at its end) that poses the
// scene. Each frame the animator first takes the first transition whose condition holds, then
// advances the current state by the frame's game time times `speed`, over the clip's length;
// a clip that reaches its end raises onClipEnd once with the state's name (looping clips
// raise it at every wrap).
//
// An animator that moves bodies the physics must meet (a kinematic arm that strikes dice)
// plays in `AnimatorUpdateMode::AnimatePhysics`: it advances at every fixed step, by the step,
// just before the physics step, instead of once per frame. Its poses are then sampled at the
// same times of its own clock at 30, 60 or 144 frames a second and under uneven frames, and a
// body it moves reaches each pose in the step it was posed for.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/ui_event.h"

namespace rt {

class Animator;

enum class AnimatorUpdateMode { Normal, AnimatePhysics };

struct AnimatorState {
    std::string name;
    /// Length of the clip in seconds at speed 1.
    float length = 1;
    bool loop = false;
    /// Poses the scene at a normalized time; may be empty.
    std::function<void(float normalizedTime)> pose;
};

struct AnimatorTransition {
    /// The state it leaves; empty means from any state.
    std::string from;
    std::string to;
    std::function<bool(const Animator&)> condition;
    /// The trigger this transition consumes when it fires; empty for none.
    std::string trigger;
};

class Animator : public Component {
public:
    /// Playback speed multiplier; 1 is normal.
    float speed = 1;
    /// Once per frame (Normal) or at every fixed step (AnimatePhysics).
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    UiEvent<const std::string&> onClipEnd;

    void AddState(AnimatorState state);
    void AddTransition(AnimatorTransition transition);
    /// Calls `enter` each time `state` is entered, before its first pose.
    void OnEnter(const std::string& state, std::function<void()> enter);
    /// The state the animator starts in; the first added unless set.
    void SetDefaultState(const std::string& name);

    void SetBool(const std::string& name, bool value) { bools_[name] = value; }
    bool GetBool(const std::string& name) const;
    void SetTrigger(const std::string& name) { triggers_.insert(name); }
    void ResetTrigger(const std::string& name) { triggers_.erase(name); }
    bool IsTriggerSet(const std::string& name) const { return triggers_.count(name) > 0; }
    /// Jumps to a state at its start.
    void Play(const std::string& stateName);

    const std::string& CurrentState() const { return current_; }
    float NormalizedTime() const { return time_; }
    /// Runs transitions and advances by `seconds` of game time; the runtime calls it each frame
    /// or each fixed step, by the update mode.
    void Tick(float seconds);
    /// Seconds of game time the animator has played since it was created (its own clock).
    double PlayedSeconds() const { return played_; }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    const AnimatorState* Find(const std::string& name) const;
    void Enter(const std::string& name);

    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> transitions_;
    std::map<std::string, bool> bools_;
    std::map<std::string, std::function<void()>> onEnter_;
    std::set<std::string> triggers_;
    std::string default_;
    std::string current_;
    float time_ = 0;
    bool endRaised_ = false;
    double played_ = 0;
};

}  // namespace rt
