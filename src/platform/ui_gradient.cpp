#include "platform/ui_gradient.h"

#include <algorithm>
#include <cmath>

namespace rt {

float UIGradient::ShareAt(const Rect& rect, Vec2 point) const {
    const float a = m_angle * Quat::kDegToRad;
    // y grows downwards on the screen; the angle turns counter-clockwise as seen.
    const float dx = std::cos(a), dy = -std::sin(a);
    const Vec2 c = rect.Center();
    float sx = 1, sy = 1;
    if (m_ignoreRatio) {
        sx = rect.w > 0 ? 1 / rect.w : 0;
        sy = rect.h > 0 ? 1 / rect.h : 0;
    }
    // Half the image's extent along the direction: the projection of a corner.
    const float reach = std::abs(dx) * rect.w * 0.5f * sx + std::abs(dy) * rect.h * 0.5f * sy;
    if (reach <= 0) return 0;
    const float along = ((point.x - c.x) * sx * dx + (point.y - c.y) * sy * dy) / reach;
    return std::clamp(0.5f + 0.5f * along, 0.0f, 1.0f);
}

Color UIGradient::ColorAt(const Rect& rect, Vec2 point) const {
    const float t = ShareAt(rect, point);
    auto mix = [t](float a, float b) { return a + (b - a) * t; };
    return {mix(m_color1.r, m_color2.r), mix(m_color1.g, m_color2.g), mix(m_color1.b, m_color2.b),
            mix(m_color1.a, m_color2.a)};
}

}  // namespace rt
