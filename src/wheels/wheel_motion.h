// How the two wheels move, the Roleta and the prize wheel alike: twelve 30-degree rest steps,
// the full turns a power buys, the ease of a spin and the angle read from the wheel's rotation
// about its local z axis. Each wheel keeps its own state and its own rules for what a stop pays.
#pragma once

#include "platform/scene_object.h"

namespace wheel_motion {

inline constexpr float kSectorDegrees = 30;
inline constexpr int kRestSteps = 12;

/// Moves `step` to the next rest step (1 to 11, then back to 0) and returns its rest angle.
float NextRestStep(int& step);
/// The full turns a spin at `power` makes: 5, 10, 15 or 20 by band; below 0.3 the previous
/// spin's count stands.
int FullCircles(float power, int previous);
/// The share of a spin's turn done at `x` (0 to 1) of its time: slow start, fast middle, slow
/// end, exactly 1 at the end.
float Ease(float x);
/// The wheel's angle as read back from its rotation, in [0, 360) degrees; 0 with no wheel.
float AngleOf(const rt::SceneObject* wheel);
/// Sets the wheel's rotation to `degrees` about its local z axis.
void SetAngle(rt::SceneObject* wheel, float degrees);

}  // namespace wheel_motion
