// Where each table's 3D view is framed on its screen: the part of the 1920 x 1080 layout that
// no control of the table screen covers (under the top bar, right of the missions board, left
// of the power slider and its buttons, above the option row), and a camera placed so that a
// set of points of the table fills it.
#pragma once

#include <vector>

#include "platform/math.h"
#include "platform/render.h"
#include "platform/scene_object.h"

namespace scenes {

/// The free part of a table screen, in reference units.
inline constexpr rt::Rect kTableViewport{640, 135, 950, 680};
/// What is kept clear between the framed points and the viewport's edges, in reference units.
inline constexpr float kTableViewMargin = 18;

/// Places `camera` looking down at `pitchDegrees` so that every one of `points` (the table
/// root's coordinates) falls inside the viewport with its margin, as large as it fits, and
/// sets the camera's viewport and field of view.
void FrameTable(rt::Camera& camera, const rt::SceneObject& world,
                const std::vector<rt::Vec3>& points, float pitchDegrees, float fieldOfView);

}  // namespace scenes
