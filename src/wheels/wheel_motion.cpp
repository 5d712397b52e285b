/*
 * Arithmetic for stepping, spinning and reading a wheel; callers keep the state and pass it in.
 */
#include "wheels/wheel_motion.h"

#include <cmath>

namespace wheel_motion {

float NextRestStep(int& step) {
    step = step >= kRestSteps - 1 ? 0 : step + 1;
    return kSectorDegrees * static_cast<float>(step);
}

int FullCircles(float power, int previous) {
    if (power >= 0.3f && power <= 0.4f) return 5;
    if (power > 0.4f && power <= 0.6f) return 10;
    if (power > 0.6f && power <= 0.8f) return 15;
    if (power > 0.8f) return 20;
    return previous;
}

float Ease(float x) {
    // The slope is zero at both ends; x = 0.5 gives 0.125 * 4 = 0.5.
    const float s = x * x * x * (x * (6.0f * x - 15.0f) + 10.0f);
    return s < 0 ? 0 : (s > 1 ? 1 : s);
}

float AngleOf(const rt::SceneObject* wheel) {
    if (!wheel) return 0;
    // The z angle of the z-x-y Euler decomposition of the wheel's local rotation.
    const rt::Quat& q = wheel->LocalRotation();
    const float sinZ = 2.0f * (q.x * q.y + q.w * q.z);
    const float cosZ = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    float degrees = std::atan2(sinZ, cosZ) / rt::Quat::kDegToRad;
    // atan2 spans -180 to 180, so a rest at -30 reads back as about 330.
    if (degrees < 0) degrees += 360.0f;
    // Adding 360 to a tiny negative angle can round to exactly 360, which belongs at 0.
    return degrees >= 360.0f ? degrees - 360.0f : degrees;
}

void SetAngle(rt::SceneObject* wheel, float degrees) {
    if (wheel) wheel->SetLocalEuler({0, 0, degrees});
}

}  // namespace wheel_motion
