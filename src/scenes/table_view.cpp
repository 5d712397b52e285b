/*
 * Fits a camera to a set of points by repeated correction. The pitch fixes the rotation, so only
 * aim and distance change: each pass projects the points, centres their bounds and rescales the
 * distance by how full the viewport is. The camera is moved once, after the last pass.
 */
#include "scenes/table_view.h"

#include <algorithm>
#include <cmath>

namespace scenes {

void FrameTable(rt::Camera& camera, const rt::SceneObject& world,
                const std::vector<rt::Vec3>& points, float pitchDegrees, float fieldOfView) {
    camera.fieldOfView = fieldOfView;
    camera.viewport = kTableViewport;
    const rt::Quat rotation = rt::Quat::Euler(pitchDegrees, 0, 0);
    const rt::Vec3 forward = rotation * rt::Vec3::Forward();
    const rt::Vec3 up = rotation * rt::Vec3::Up();
    const rt::Vec3 right = rotation * rt::Vec3::Right();
    // Reference units per unit of x / z in the camera's view.
    const float focal =
        kTableViewport.h * 0.5f / std::tan(fieldOfView * 0.5f * rt::Quat::kDegToRad);
    const float halfW = kTableViewport.w * 0.5f - kTableViewMargin;
    const float halfH = kTableViewport.h * 0.5f - kTableViewMargin;

    rt::Vec3 centre{};
    for (const rt::Vec3& p : points)
        centre = centre + p * (1.0f / static_cast<float>(points.size()));
    rt::Vec3 target = centre;
    float distance = 30;
    // Move the aim until the points' picture is centred, and the distance until it just fits.
    for (int step = 0; step < 60; ++step) {
        const rt::Vec3 eye = target - forward * distance;
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f, depth = 0;
        for (const rt::Vec3& p : points) {
            const rt::Vec3 d = p - eye;
            // Clamped so a point level with or behind the eye neither divides by zero nor flips
            // sign.
            const float z = std::max(0.1f, rt::Dot(d, forward));
            const float x = rt::Dot(d, right) / z * focal, y = rt::Dot(d, up) / z * focal;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
            depth += z / static_cast<float>(points.size());
        }
        // Mean depth over focal turns the picture's offset back into world units.
        target = target + right * ((minX + maxX) * 0.5f * depth / focal) +
                 up * ((minY + maxY) * 0.5f * depth / focal);
        // The tighter axis decides: a fill of 1.5 multiplies the distance by 1.4, one of 0.5 by
        // 0.6.
        const float fill = std::max((maxX - minX) * 0.5f / halfW, (maxY - minY) * 0.5f / halfH);
        distance *= 1 + (fill - 1) * 0.8f;
    }
    // Adds position only, so the root must be unrotated and unscaled.
    camera.Object().SetLocalPosition(world.LocalPosition() + target - forward * distance);
    camera.Object().SetLocalRotation(rotation);
}

}  // namespace scenes
