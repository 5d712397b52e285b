// The Roleta: a wheel of twelve coloured sectors standing upright in a ring of bulbs, seen
// from the front, with the power slider and the spin and move buttons on the right and the
// result panel in the middle.
//
// How the wheel is drawn so that the colours sit under the pointer at the right angles:
// - "RoletaTable/Wheel" is the object the controller turns; its angle is its rotation about
//   its local z axis, which points from the camera into the screen.
// - Its child "Disc" carries the sector wheel. The renderer lays a sector wheel flat in its
//   object's xz plane with sector 0 starting at the far side (+z) and the others following
//   clockwise as seen from above (+y). Tilting the disc by -90 degrees about x turns its face
//   to the camera and its far side to the top of the screen, so the camera sees the sectors
//   clockwise from the top; a further 15 degrees about the wheel's axis centres sector 0 under
//   the pointer.
// - A wheel angle of -30k (k sectors clockwise) brings sector 12 - k under the pointer, so the
//   sectors, clockwise from the top, carry green, red, blue, yellow, white, pink, and again:
//   the colours of the rest angles 0, -330, -300, ..., -30.
#include "scenes/roleta_table.h"
#include "scenes/control_paths.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/audio_manager.h"
#include "platform/render.h"
#include "scenes/ad_overlay.h"
#include "scenes/shuffle_tumble.h"
#include "scenes/table_record.h"
#include "scenes/table_view.h"
#include "scenes/ui_builders.h"
#include "scenes/wheel_set.h"
#include "wheels/roleta_manager.h"

namespace scenes {

// The table's authored values, which the menu, the table screen and the controllers use.
const TableRecord& RoletaRecord() {
    static const TableRecord record{
        SelectGame::Roleta,
        "Roleta",
        "BtnRoletaGame",
        "ModeRoleta",
        "ROLETA",
        "The colour wheel",
        palette::Blue,
        {200, 0, 0},
        GameManager::kColorWords,
        {"BtnGreen", "BtnRed", "BtnBlue", "BtnYellow", "BtnPink", "BtnWhite"},
        "Stake coins on colours, set the power and spin the wheel.\n"
        "The colour under the pointer pays five times its stake.",
        6};
    return record;
}
namespace {

using wheel_set::FacingCamera;
using wheel_set::kFrameDiameter;
using wheel_set::kWheelDiameter;
using wheel_set::kWheelHeight;
using wheel_set::MakeMesh;

// The sectors clockwise from the top as the camera sees them (see the note at the top).
const std::array<rt::Color, 12> kSectorColours{
    palette::Green, palette::Red, palette::Blue, palette::Yellow, palette::White, palette::Pink,
    palette::Green, palette::Red, palette::Blue, palette::Yellow, palette::White, palette::Pink};

rt::SceneObject& BuildWheel(rt::Runtime& rt, rt::SceneObject& world) {
    // The stand: a floor, a base, and a post that holds the wheel's axle from behind.
    MakeMesh(rt, world, "Floor", rt::MeshShape::Box, {0, -0.05f, 6}, {60, 0.1f, 30},
             rt::Color::Hex(0x1d1640));
    rt::SceneObject& stand = rt.Create("Stand", &world);
    MakeMesh(rt, stand, "Base", rt::MeshShape::Box, {0, 0.3f, 0.9f}, {5.5f, 0.6f, 2.4f},
             rt::Color::Hex(0x3b2a6b))
        .castsShadow = true;
    MakeMesh(rt, stand, "Step", rt::MeshShape::Box, {0, 0.75f, 0.9f}, {3.6f, 0.3f, 1.6f},
             palette::Gold);
    MakeMesh(rt, stand, "Post", rt::MeshShape::Box, {0, kWheelHeight * 0.5f + 0.4f, 0.9f},
             {1.0f, kWheelHeight, 0.8f}, rt::Color::Hex(0x2b3a6e));
    rt::MeshRenderer& axle = MakeMesh(rt, stand, "Axle", rt::MeshShape::Cylinder,
                                      {0, kWheelHeight, 0.5f}, {0.7f, 0.9f, 0.7f}, palette::Gold);
    axle.Object().SetLocalRotation(FacingCamera());

    // The frame: a dark ring behind the wheel with a circle of warm bulbs that stays still
    // while the wheel turns in front of it.
    wheel_set::BuildFrame(rt, world);

    // The wheel the controller turns, and its painted disc.
    const wheel_set::Wheel built = wheel_set::BuildWheel(rt, world);
    rt::SceneObject& wheel = *built.wheel;
    rt::MeshRenderer& disc = *built.disc;
    for (const rt::Color& c : kSectorColours) disc.sectors.push_back(rt::FaceLook{c, ""});
    // MOVE steps the wheel at once; its drawing eases round to the new sector.
    auto& step = wheel.AddComponent<ShuffleTumble>();
    step.mesh = &disc;
    step.extraTurns = 0;
    step.seconds = 0.3f;

    wheel_set::BuildPointer(rt, world);
    return wheel;
}

// The camera faces the wheel squarely, framed in the free part of the screen: the ring of
// bulbs, the pointer above it and the stand below.
void PlaceCamera(rt::Camera& camera, const rt::SceneObject& world) {
    const float r = kFrameDiameter * 0.5f;
    const std::vector<rt::Vec3> points{{-r, kWheelHeight, 0},
                                       {r, kWheelHeight, 0},
                                       {0, kWheelHeight + kWheelDiameter * 0.5f + 0.75f, -0.45f},
                                       {0, 0, 0.9f},
                                       {-2.75f, 0.6f, -0.3f},
                                       {2.75f, 0.6f, -0.3f}};
    FrameTable(camera, world, points, 0, 40);
}

}  // namespace

void BuildRoletaTable(rt::Runtime& rt, MainScene& scene) {
    TableScreen& screen = scene.roleta;
    rt::SceneObject& canvas = *screen.canvas;
    rt::SceneObject& wheel = BuildWheel(rt, *screen.world);
    PlaceCamera(*screen.camera, *screen.world);

    // The controller sits on the table's canvas, so it wakes the first time the player opens
    // the Roleta (and shows the help panel then), not while the menu is up.
    auto& m = rt.Create("RoletaManager", &canvas).AddComponent<RoletaManager>();
    for (int i = 0; i < 12; ++i) m._sectorsAngles.push_back(30.0f * static_cast<float>(i));
    m.maxLerpRotationTime = 5;
    m.wheel = &wheel;
    m.btnInfo = screen.btnInfo;
    m.btnBack = screen.btnBack;
    m.infoCanvas = screen.infoCanvas;
    m.colorSpriteGreen = {"roleta_green"};
    m.colorSpriteRed = {"roleta_red"};
    m.colorSpriteBlue = {"roleta_blue"};
    m.colorSpriteYellow = {"roleta_yellow"};
    m.colorSpritePink = {"roleta_pink"};
    m.colorSpriteWhite = {"roleta_white"};

    MakeLabel(rt, canvas, "Title", {60, 150, 440, 100}, RoletaRecord().title, 84, palette::Gold,
              rt::TextAlign::Left, true);
    MakeLabel(rt, canvas, "Hint", {60, 250, 440, 90}, "Stake on colours,\nset the power, spin!", 34,
              palette::PaleStar, rt::TextAlign::Left);

    const wheel_set::Power power = wheel_set::BuildPower(rt, canvas);
    m.powerSliderObject = power.holder;
    m.powerSlider = power.slider;
    m.backround = power.gauge;

    m.btnSpin = &MakeButton(
        rt, canvas, control_paths::kSpin, {1620, 660, 260, 110}, palette::Gold, "SPIN", 60,
        [&m] { m.TurnWheel(); }, palette::Ink);
    m.btnSpin->oncePerFrame = true;
    m.btnMove = &MakeButton(rt, canvas, control_paths::kMove, {1620, 785, 260, 72},
                            palette::ButtonDark, "MOVE", 40, [&m] { m.Move(); });

    // The result: the panel in the middle below the pointer, the restart button under it.
    rt::Image& panel =
        MakePanel(rt, canvas, "RewardPanel", {610, 300, 700, 420}, palette::NightPanel, 40, true);
    rt::SceneObject& p = panel.Object();
    MakeLabel(rt, p, "Title", {0, 24, 700, 56}, "THE WHEEL STOPPED ON", 40, palette::PaleStar,
              rt::TextAlign::Center, true);
    // The wheel picture stands in until a colour is announced.
    m.colorWinImage = &MakeIcon(rt, p, "ColorImage", {50, 100, 190, 190}, "wheel");
    m.colorNameWinText = &MakeLabel(rt, p, "ColorName", {250, 120, 420, 150}, "", 110,
                                    palette::Gold, rt::TextAlign::Center, true);
    rt::Button& ad = MakeButton(
        rt, p, "BtnWatchStarAd", {100, 310, 500, 86}, palette::Cyan, "WATCH AD FOR STARS", 34,
        [] { AudioManager::Play("ButtonPress"); }, palette::Ink);
    AddStarAdOffer(ad, 2);
    ad.Object().SetActive(false);
    m.btnWatchStarAd = &ad.Object();
    m.rewardPanel = &p;
    p.SetActive(false);

    rt::Button& restart = MakeButton(
        rt, canvas, control_paths::kRestart, {710, 740, 500, 110}, palette::Gold, "SPIN AGAIN", 56,
        [] {
            if (UIManager::instance) UIManager::instance->Restart();
        },
        palette::Ink);
    restart.oncePerFrame = true;
    m.btnRestart = &restart.Object();
    restart.Object().SetActive(false);
}

}  // namespace scenes
