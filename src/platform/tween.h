// Value tweening: a transform's scale or rotation eased towards a goal over a duration,
// with repeats, pausing, resuming and killing by target.
//
// Timing contract:
// - a tween takes its start value when it is made and writes nothing until the next step;
// - every frame, after Update and before the routines, each playing tween advances by the
//   frame's game time (a time scale of 0 holds it) and writes its target;
// - a tween with a finite number of loops writes its exact end value on its last step and is
//   then gone; an endless one (loops -1) runs until it is killed or its target is destroyed;
// - killing without completing leaves the target where the tween last put it.
// A tween never outlives its target: destroying the target's object ends its tweens. When
// the runtime ends the library shuts down: every tween is gone and calls on handles do nothing.
#pragma once

#include <cstdint>

#include "platform/math.h"

namespace rt {

class SceneObject;

/// Easing curves: the share of the way covered at a share of the time, 0 to 1.
enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InSine, OutSine, InOutSine, OutBack };

/// How a tween repeats: from the start again, back and forth, or on from where it ended.
enum class LoopType { Restart, Yoyo, Incremental };

/// How a rotation reaches its goal angles: the shortest way, or by the full difference of
/// the angles (so 0 to 360 is one whole turn).
enum class RotateMode { Fast, FastBeyond360 };

/// The eased share for `t` in [0, 1].
float Evaluate(Ease ease, float t);

using TweenId = std::uint64_t;

/// A handle to one tween; copies refer to the same tween. Calls on a tween that has ended
/// (completed, killed, target destroyed, library shut down) do nothing.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(TweenId id) : id_(id) {}

    TweenHandle& SetEase(Ease ease);
    /// `loops` plays in all (1 by default); -1 repeats without end.
    TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
    void Pause();
    /// Plays a paused tween on from where it stood.
    void Play();
    /// Ends the tween; `complete` first writes its end value.
    void Kill(bool complete = false);
    /// The tween still exists (not completed, killed or gone with its target).
    bool IsActive() const;
    bool IsPlaying() const;
    TweenId Id() const { return id_; }

private:
    TweenId id_ = 0;
};

class Tweens {
public:
    /// Eases `target`'s local scale to `goal` over `seconds` of game time.
    static TweenHandle ScaleTo(SceneObject& target, Vec3 goal, float seconds);
    /// Eases `target`'s local rotation to the Euler angles `goalDegrees` over `seconds`.
    static TweenHandle RotateTo(SceneObject& target, Vec3 goalDegrees, float seconds,
                                RotateMode mode = RotateMode::Fast);

    /// Pauses, resumes or kills every tween of `target`; each returns how many it reached.
    static int Pause(const SceneObject& target);
    static int Play(const SceneObject& target);
    static int Kill(const SceneObject& target, bool complete = false);
    /// Tweens of `target` that exist now.
    static int CountOf(const SceneObject& target);
    static int ActiveCount();

    /// False once the library has shut down (the runtime ended), until the next runtime.
    static bool IsRunning() { return running_; }

    // Driven by the runtime only.
    /// Advances every playing tween by `gameSeconds`.
    static void Step(float gameSeconds);
    /// Forgets every tween and starts accepting tweens again (a new runtime).
    static void Restart();
    /// Forgets every tween and refuses new ones (the runtime is ending).
    static void Shutdown();
    /// Forgets the tweens of an object that is going away.
    static void ForgetTarget(const SceneObject& target);

private:
    static inline bool running_ = true;
};

}  // namespace rt
