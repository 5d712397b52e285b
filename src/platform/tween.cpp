/*
 * Moves the scale or rotation of scene objects from a start value towards a goal over game time.
 * Make puts each tween in one shared list, and handles carry just an id that is looked up on every
 * call, so a handle to a finished tween does nothing. Step advances the list: ShareAt turns
 * elapsed time into a share of the way, Write applies it to the target, and finished tweens are
 * then removed. Tweens are accepted only while running, from Restart until Shutdown, and a mark
 * component drops an object's tweens when the object is freed.
 */
#include "platform/tween.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/component.h"
#include "platform/scene_object.h"

namespace rt {
namespace {

enum class Property { Scale, Rotation };

struct TweenData {
    TweenId id = 0;
    SceneObject* target = nullptr;
    Property property = Property::Scale;
    Vec3 start;
    // Write adds a multiple of this to the start, so an Incremental tween can go on past the goal.
    Vec3 delta;  // goal minus start (for rotations, in degrees, as the mode chose)
    double duration = 0;
    double elapsed = 0;
    Ease ease = Ease::Linear;
    // -1 repeats without end; otherwise at least 1.
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool paused = false;
};

std::vector<std::unique_ptr<TweenData>>& All() {
    static std::vector<std::unique_ptr<TweenData>> tweens;
    return tweens;
}
// Restart does not reset this, so a handle from before it cannot match a newer tween.
TweenId nextId = 1;

TweenData* FindTween(TweenId id) {
    if (id == 0) return nullptr;
    for (auto& t : All())
        if (t->id == id) return t.get();
    return nullptr;
}

void Remove(TweenId id) {
    std::erase_if(All(), [id](const auto& t) { return t->id == id; });
}

// Sits on every tweened object, so the tweens go when the object itself is freed, even if
// it never ran (a hidden template copy destroyed with its scene).
class TweenTargetMark : public Component {
public:
    explicit TweenTargetMark(const SceneObject* target) : target_(target) {}
    ~TweenTargetMark() override { Tweens::ForgetTarget(*target_); }

private:
    const SceneObject* target_;
};

void MarkTarget(SceneObject& target) {
    // One mark is enough for all tweens of an object, so a second tween reuses it.
    if (!target.GetComponent<TweenTargetMark>()) target.AddComponent<TweenTargetMark>(&target);
}

float WrapDegrees(float d) {
    // The remainder keeps its sign and lies within 360 of zero, so one correction is enough: 350
    // becomes -10 and -270 becomes 90.
    d = std::fmod(d, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

// Euler angles (degrees, each 0 to 360) of a rotation built as y * x * z.
Vec3 EulerOf(Quat q) {
    q = q.Normalized();
    const float m02 = 2 * (q.x * q.z + q.w * q.y);
    const float m10 = 2 * (q.x * q.y + q.w * q.z);
    const float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    const float m12 = 2 * (q.y * q.z - q.w * q.x);
    const float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    constexpr float kRadToDeg = 57.29578f;
    // Rounding can push the value slightly past 1, where asin would give NaN.
    const float x = std::asin(std::clamp(-m12, -1.0f, 1.0f)) * kRadToDeg;
    const float y = std::atan2(m02, m22) * kRadToDeg;
    const float z = std::atan2(m10, m11) * kRadToDeg;
    auto positive = [](float a) { return a < 0 ? a + 360 : a; };
    return {positive(x), positive(y), positive(z)};
}

void Write(TweenData& t, float share) {
    const Vec3 value = t.start + t.delta * share;
    if (t.property == Property::Scale)
        t.target->SetLocalScale(value);
    else
        t.target->SetLocalRotation(Quat::Euler(value));
}

// The share of the way (1 is the goal) where the tween stands after `elapsed` seconds.
float ShareAt(const TweenData& t, double elapsed, bool finished) {
    long long loop = 0;
    double local = 1;
    if (finished) {
        // Taken from the loop count rather than the time, so a late frame still ends on the exact
        // final value. Two Yoyo loops end in loop 1, running backwards, with share 0 (the start);
        // three Incremental loops end at 2 + 1 = 3 times the delta.
        loop = t.loops - 1;
    } else if (t.duration > 0) {
        // With a duration of 2 and 5 seconds elapsed, loop is 2 and local is 0.5. A zero duration
        // skips this division and stands at the goal.
        loop = static_cast<long long>(elapsed / t.duration);
        local = (elapsed - static_cast<double>(loop) * t.duration) / t.duration;
    }
    const float progress = static_cast<float>(local);
    switch (t.loopType) {
        case LoopType::Yoyo:
            return loop % 2 == 0 ? Evaluate(t.ease, progress) : Evaluate(t.ease, 1 - progress);
        case LoopType::Incremental:
            return static_cast<float>(loop) + Evaluate(t.ease, progress);
        default:
            return Evaluate(t.ease, progress);
    }
}

TweenHandle Make(SceneObject& target, Property property, Vec3 start, Vec3 delta, float seconds) {
    if (!Tweens::IsRunning() || target.IsDestroyed()) return {};
    MarkTarget(target);
    auto t = std::make_unique<TweenData>();
    t->id = nextId++;
    t->target = &target;
    t->property = property;
    t->start = start;
    t->delta = delta;
    t->duration = std::max(0.0f, seconds);
    All().push_back(std::move(t));
    return TweenHandle(All().back()->id);
}

template <class F>
int ForTarget(const SceneObject& target, F&& f) {
    int n = 0;
    for (auto& t : All())
        if (t->target == &target) {
            f(*t);
            ++n;
        }
    return n;
}

}  // namespace

float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    constexpr float kPi = std::numbers::pi_v<float>;
    switch (ease) {
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            // The second half mirrors the first: t = 0.75 gives 1 - 0.5 * 0.5 / 2 = 0.875.
            return t < 0.5f ? 2 * t * t : 1 - (-2 * t + 2) * (-2 * t + 2) / 2;
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        case Ease::OutBack: {
            // Overshoots the goal by about a tenth before settling on it.
            constexpr float c1 = 1.70158f, c3 = c1 + 1;
            const float u = t - 1;
            return 1 + c3 * u * u * u + c1 * u * u;
        }
        default:
            return t;
    }
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (TweenData* t = FindTween(id_)) t->ease = ease;
    return *this;
}

TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
    if (TweenData* t = FindTween(id_)) {
        t->loops = loops < 0 ? -1 : std::max(1, loops);
        t->loopType = type;
    }
    return *this;
}

void TweenHandle::Pause() {
    if (TweenData* t = FindTween(id_)) t->paused = true;
}

void TweenHandle::Play() {
    if (TweenData* t = FindTween(id_)) t->paused = false;
}

void TweenHandle::Kill(bool complete) {
    TweenData* t = FindTween(id_);
    if (!t) return;
    // An endless tween has no last loop to jump to, so it stops where it stands even when
    // completion is asked for.
    if (complete && t->loops > 0) Write(*t, ShareAt(*t, 0, true));
    Remove(id_);
}

bool TweenHandle::IsActive() const {
    return FindTween(id_) != nullptr;
}

bool TweenHandle::IsPlaying() const {
    const TweenData* t = FindTween(id_);
    return t && !t->paused;
}

TweenHandle Tweens::ScaleTo(SceneObject& target, Vec3 goal, float seconds) {
    return Make(target, Property::Scale, target.LocalScale(), goal - target.LocalScale(), seconds);
}

TweenHandle Tweens::RotateTo(SceneObject& target, Vec3 goalDegrees, float seconds,
                             RotateMode mode) {
    // The stored rotation gives angles from 0 to 360, so the plain difference may go the long way
    // round. From 350 to 10 it is -340, which Fast wraps to 20; other modes keep the full
    // difference, so a goal of 720 from 0 makes two turns.
    const Vec3 start = EulerOf(target.LocalRotation());
    Vec3 delta = goalDegrees - start;
    if (mode == RotateMode::Fast)
        delta = {WrapDegrees(delta.x), WrapDegrees(delta.y), WrapDegrees(delta.z)};
    return Make(target, Property::Rotation, start, delta, seconds);
}

int Tweens::Pause(const SceneObject& target) {
    return ForTarget(target, [](TweenData& t) { t.paused = true; });
}

int Tweens::Play(const SceneObject& target) {
    return ForTarget(target, [](TweenData& t) { t.paused = false; });
}

int Tweens::Kill(const SceneObject& target, bool complete) {
    // Ids are gathered first because each Kill erases from the list that ForTarget is walking.
    std::vector<TweenId> ids;
    ForTarget(target, [&ids](TweenData& t) { ids.push_back(t.id); });
    for (TweenId id : ids) TweenHandle(id).Kill(complete);
    return static_cast<int>(ids.size());
}

int Tweens::CountOf(const SceneObject& target) {
    return ForTarget(target, [](TweenData&) {});
}

int Tweens::ActiveCount() {
    return static_cast<int>(All().size());
}

void Tweens::Step(float gameSeconds) {
    auto& all = All();
    std::vector<TweenId> finished;
    for (auto& t : all) {
        if (t->paused || t->target->IsDestroyed()) continue;
        t->elapsed += gameSeconds;
        // The small margin lets a sum of frame steps that rounding left just short of the end
        // still count as done.
        const bool done = t->loops > 0 && t->elapsed + 1e-9 >= t->duration * t->loops;
        Write(*t, ShareAt(*t, t->elapsed, done));
        // Removal waits until after the loop, since erasing here would invalidate the iteration.
        if (done) finished.push_back(t->id);
    }
    for (TweenId id : finished) Remove(id);
    std::erase_if(all, [](const auto& t) { return t->target->IsDestroyed(); });
}

void Tweens::Restart() {
    All().clear();
    running_ = true;
}

void Tweens::Shutdown() {
    All().clear();
    running_ = false;
}

void Tweens::ForgetTarget(const SceneObject& target) {
    // Compares addresses without reading the object, which may already be in the middle of its
    // destruction when the mark calls this.
    std::erase_if(All(), [&target](const auto& t) { return t->target == &target; });
}

}  // namespace rt
