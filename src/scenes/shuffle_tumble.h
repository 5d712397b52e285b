// The motion of a shuffle: when SHUFFLE turns a die in its holder, the cup turns it over at the
// throw, or MOVE steps the wheel, the new orientation is set at once (it is what the game
// reads); this component only lets the drawing catch up, tumbling the die or easing the wheel
// from its old look into the new one.
#pragma once

#include "platform/component.h"
#include "platform/math.h"
#include "platform/render.h"

namespace scenes {

class ShuffleTumble : public rt::Component {
public:
    /// The mesh drawn turned; on the watched object or under it.
    rt::MeshRenderer* mesh = nullptr;
    /// Seconds the catch-up takes.
    float seconds = 0.45f;
    /// Whole extra turns on the way (a die rolls over; the wheel just steps).
    float extraTurns = 1;
    /// While this is true (a throw has begun) a new turn is the cup turning the die over just
    /// before the paddle arrives: a quick flip of `flipSeconds`, over before the strike.
    const bool* throwing = nullptr;
    float flipSeconds = 0.1f;

    void Start() override;
    void Update() override;

    /// Whether the drawing is still catching up.
    bool Tumbling() const { return age_ < duration_; }

private:
    rt::Quat seen_;
    rt::Quat from_;  // the old look relative to the new orientation
    rt::Vec3 axis_{1, 0, 0};
    float age_ = 1e9f;
    float duration_ = 0.45f;
    float turns_ = 1;
    int count_ = 0;
};

}  // namespace scenes
