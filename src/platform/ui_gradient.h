// A two-colour gradient laid over an image: the image's colours are blended from `m_color1`
// to `m_color2` along the direction `m_angle`, so one picture can take many colourings.
//
// The blend runs across the whole image: the point of the image furthest back along the
// direction has `m_color1`, the furthest forward `m_color2`, whatever the angle.
#pragma once

#include "platform/component.h"
#include "platform/math.h"

namespace rt {

class UIGradient : public Component {
public:
    Color m_color1 = Color::White();
    Color m_color2 = Color::White();
    /// Direction of the blend in degrees, counter-clockwise from left-to-right (90: bottom to
    /// top).
    float m_angle = 0;
    /// Measures the angle in the image's own width and height instead of on the screen, so a
    /// 45-degree blend runs corner to corner on any shape.
    bool m_ignoreRatio = false;

    /// The blend's share, 0 to 1, at `point` of an image drawn in `rect` (both in layout
    /// units, y down).
    float ShareAt(const Rect& rect, Vec2 point) const;
    /// The gradient's colour at `point` of an image drawn in `rect`.
    Color ColorAt(const Rect& rect, Vec2 point) const;
};

}  // namespace rt
