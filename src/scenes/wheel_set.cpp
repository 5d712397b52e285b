/*
 * Assembles a wheel scene's common parts from primitive meshes and UI builders. Depth runs along
 * z, with smaller values nearer the camera: the frame stands at 0.35, the wheel at 0 and the
 * pointer at -0.45, so a change to one offset or thickness has to be checked against the others.
 * Frame and pointer hang from the world rather than from the wheel, which is why they stay still
 * when it turns. BuildWheel and BuildPower hand back plain pointers into the scene, valid only
 * while those objects live.
 */
#include "scenes/wheel_set.h"

#include <cmath>

#include "platform/scene_object.h"
#include "scenes/control_paths.h"
#include "scenes/ui_builders.h"

namespace scenes::wheel_set {

// A quarter turn about x swings a flat shape's upward y axis round to -z, the side on which the
// pointer stands.
rt::Quat FacingCamera() {
    return rt::Quat::Euler(-90, 0, 0);
}

rt::MeshRenderer& MakeMesh(rt::Runtime& rt, rt::SceneObject& parent, const std::string& name,
                           rt::MeshShape shape, rt::Vec3 position, rt::Vec3 size, rt::Color color) {
    rt::SceneObject& o = rt.Create(name, &parent);
    o.SetLocalPosition(position);
    auto& mesh = o.AddComponent<rt::MeshRenderer>();
    mesh.shape = shape;
    mesh.size = size;
    mesh.material->name = name;
    mesh.material->color = color;
    return mesh;
}

void BuildFrame(rt::Runtime& rt, rt::SceneObject& world) {
    rt::SceneObject& frame = rt.Create("Frame", &world);
    frame.SetLocalPosition({0, kWheelHeight, 0.35f});
    rt::MeshRenderer& ring =
        MakeMesh(rt, frame, "Ring", rt::MeshShape::Cylinder, {0, 0, 0},
                 {kFrameDiameter, 0.3f, kFrameDiameter}, rt::Color::Hex(0x241a4d));
    ring.Object().SetLocalRotation(FacingCamera());
    // A quarter of the summed diameters is the mean of the two radii: (9.3 + 8) * 0.25 = 4.325,
    // midway between the wheel's edge at 4 and the ring's at 4.65.
    const float bulbRadius = (kFrameDiameter + kWheelDiameter) * 0.25f;
    for (int i = 0; i < kFrameBulbs; ++i) {
        // With 24 bulbs the step is 15 degrees. Sine goes to x and cosine to y, so bulb 0 is at
        // the top and bulb 6 at +x. An even count keeps the two colours alternating where the
        // circle closes.
        const float a = static_cast<float>(i) * 360.0f / kFrameBulbs * rt::Quat::kDegToRad;
        rt::MeshRenderer& bulb =
            MakeMesh(rt, frame, "Bulb" + std::to_string(i), rt::MeshShape::Disc,
                     {std::sin(a) * bulbRadius, std::cos(a) * bulbRadius, -0.2f},
                     {0.26f, 0.01f, 0.26f}, i % 2 == 0 ? palette::Amber : palette::PaleStar);
        bulb.Object().SetLocalRotation(FacingCamera());
    }
}

Wheel BuildWheel(rt::Runtime& rt, rt::SceneObject& world) {
    rt::SceneObject& wheel = rt.Create("Wheel", &world);
    wheel.SetLocalPosition({0, kWheelHeight, 0});
    rt::MeshRenderer& disc =
        MakeMesh(rt, wheel, "Disc", rt::MeshShape::SectorWheel, {0, 0, 0},
                 {kWheelDiameter, kWheelThickness, kWheelDiameter}, rt::Color::White());
    // The disc is stood upright first, then turned 15 degrees in its own plane. The offset is on
    // the disc, so the parent wheel starts with no rotation of its own.
    disc.Object().SetLocalRotation(rt::Quat::AngleAxis(15, rt::Vec3::Forward()) * FacingCamera());
    return {&wheel, &disc};
}

void BuildPointer(rt::Runtime& rt, rt::SceneObject& world) {
    rt::SceneObject& pointer = rt.Create("Pointer", &world);
    // The centre is at 5 + 4 + 0.15 = 9.15. A 0.8 square on its corner reaches about 0.57 down, to
    // 8.58, so the tip overlaps the wheel, whose top is at 9.
    pointer.SetLocalPosition({0, kWheelHeight + kWheelDiameter * 0.5f + 0.15f, -0.45f});
    pointer.SetLocalRotation(rt::Quat::Euler(0, 0, 45));
    MakeMesh(rt, pointer, "Outer", rt::MeshShape::Box, {0, 0, 0}, {0.8f, 0.8f, 0.2f},
             palette::Gold);
    // Its front face is at -0.17 against the outer box's -0.1, so the red shows in front of the
    // gold.
    MakeMesh(rt, pointer, "Inner", rt::MeshShape::Box, {0, 0, -0.12f}, {0.45f, 0.45f, 0.1f},
             palette::Red);
}

Power BuildPower(rt::Runtime& rt, rt::SceneObject& canvas) {
    rt::Slider& power = MakeSlider(rt, canvas, control_paths::kPowerSlider, {1730, 200, 70, 420},
                                   0.1f, 1.0f, 0.5f, rt::SliderDirection::BottomToTop,
                                   palette::Amber);
    rt::SceneObject& holder = power.Object();
    // Centred over the slider: -110 + 290 / 2 = 35, half of its width of 70.
    MakeLabel(rt, holder, "Title", {-110, -70, 290, 56}, "POWER", 44, palette::Gold,
              rt::TextAlign::Center, true);
    MakePanel(rt, holder, "GaugeTrack", {-90, 0, 56, 420}, palette::Ink, 14);
    // Same rect as GaugeTrack and created after it, so the red covers the dark track as it fills.
    rt::Image& gauge = MakePanel(rt, holder, "Gauge", {-90, 0, 56, 420}, palette::Red, 14);
    gauge.fillMethod = rt::FillMethod::Vertical;
    // Takes the slider's value itself, 0.5 at the start, not the normalised share that the
    // slider's own fill uses. Nothing here ties the gauge to later changes; the returned pointer
    // is there for that.
    gauge.fillAmount = power.Value();
    MakeLabel(rt, holder, "Max", {80, -6, 100, 40}, "MAX", 28, palette::PaleStar,
              rt::TextAlign::Left);
    MakeLabel(rt, holder, "Min", {80, 386, 100, 40}, "MIN", 28, palette::PaleStar,
              rt::TextAlign::Left);
    return Power{&holder, &power, &gauge};
}

}  // namespace scenes::wheel_set
