// What the Roleta and the prize wheel build alike: a wheel standing upright before the camera,
// its dark frame with a circle of warm bulbs that stays still while the wheel turns, and the
// painted sector disc on the wheel the controller turns, the pointer above it, and the power
// control on its canvas.
// Each scene paints its own sectors and builds its own stand.
#pragma once

#include <string>

#include "platform/math.h"
#include "platform/render.h"
#include "platform/runtime.h"
#include "platform/ui.h"

namespace scenes::wheel_set {

inline constexpr float kWheelHeight = 5;  // the wheel's centre above the floor, world units
inline constexpr float kWheelDiameter = 8;
inline constexpr float kWheelThickness = 0.3f;
inline constexpr float kFrameDiameter = 9.3f;  // the dark ring of bulbs behind the wheel
inline constexpr int kFrameBulbs = 24;

/// Turns a flat shape (a disc or a sector wheel, lying in its xz plane) to face the camera.
rt::Quat FacingCamera();
/// A mesh of `shape` on a new child of `parent`, with a material of its own in `color`.
rt::MeshRenderer& MakeMesh(rt::Runtime& rt, rt::SceneObject& parent, const std::string& name,
                           rt::MeshShape shape, rt::Vec3 position, rt::Vec3 size, rt::Color color);
/// The frame behind the wheel: a dark ring and a circle of bulbs, in `world`.
void BuildFrame(rt::Runtime& rt, rt::SceneObject& world);

/// The wheel the controller turns, and its sector disc (turned so sector 0 sits at the top).
struct Wheel {
    rt::SceneObject* wheel;
    rt::MeshRenderer* disc;
};
Wheel BuildWheel(rt::Runtime& rt, rt::SceneObject& world);
/// The pointer at the top, in front of the wheel, in `world`: a gold diamond with a red heart
/// whose lower corner points at the sector that wins.
void BuildPointer(rt::Runtime& rt, rt::SceneObject& world);

/// The power control of a wheel's canvas: an upright slider named "PowerSlider" at the right,
/// its gauge beside it filling from the bottom, with POWER above and MAX and MIN beside.
struct Power {
    rt::SceneObject* holder;
    rt::Slider* slider;
    rt::Image* gauge;
};
Power BuildPower(rt::Runtime& rt, rt::SceneObject& canvas);

}  // namespace scenes::wheel_set
