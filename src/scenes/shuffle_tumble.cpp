#include "scenes/shuffle_tumble.h"

#include <algorithm>
#include <cmath>

#include "flow/ui_manager.h"
#include "platform/scene_object.h"
#include "platform/time.h"

namespace scenes {
namespace {

// A blend of two turns, good enough for a look that lasts half a second.
rt::Quat Blend(rt::Quat a, rt::Quat b, float t) {
    if (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return rt::Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t}
        .Normalized();
}

}  // namespace

void ShuffleTumble::Start() {
    seen_ = Object().LocalRotation();
}

void ShuffleTumble::Update() {
    // A shuffle turns the object in its parent; the physics moves the parent (the die's body),
    // which is no shuffle.
    const rt::Quat local = Object().LocalRotation();
    const float dot =
        std::abs(local.x * seen_.x + local.y * seen_.y + local.z * seen_.z + local.w * seen_.w);
    const bool playing =
        UIManager::instance && UIManager::instance->GetGameState() == GameState::Playing;
    if (dot < 0.99999f && !playing) {
        const rt::Quat now = Object().Rotation();
        const rt::Quat parent = Object().Parent() ? Object().Parent()->Rotation() : rt::Quat{};
        // Start from what is on the screen now, mid-tumble or at rest.
        const rt::Quat old = parent * seen_;
        const rt::Quat shown = mesh ? mesh->displayTurn * old : old;
        from_ = (shown * now.Inverse()).Normalized();
        const rt::Vec3 axes[3] = {{1, 0, 0.3f}, {0.3f, 0, 1}, {-1, 0, 0.5f}};
        axis_ = axes[count_++ % 3];
        age_ = 0;
        const bool flip = throwing && *throwing;
        duration_ = flip ? flipSeconds : seconds;
        turns_ = flip ? 0 : extraTurns;
    }
    seen_ = local;
    if (!mesh) return;
    if (playing || age_ >= duration_) {
        age_ = std::max(age_, duration_);
        mesh->displayTurn = rt::Quat::Identity();
        return;
    }
    age_ += rt::Time::DeltaTime();
    const float t = std::clamp(age_ / duration_, 0.0f, 1.0f);
    const float e = 1 - (1 - t) * (1 - t) * (1 - t);
    mesh->displayTurn = rt::Quat::AngleAxis(360.0f * turns_ * (1 - e), axis_) *
                        Blend(from_, rt::Quat::Identity(), e);
    if (t >= 1) mesh->displayTurn = rt::Quat::Identity();
}

}  // namespace scenes
