#include "scenes/dice_table_world.h"

#include <cmath>
#include <utility>
#include <vector>

#include "core/audio_manager.h"
#include "flow/ui_manager.h"
#include "core/round_seed.h"
#include "platform/random.h"
#include "platform/scene_object.h"
#include "scenes/ad_overlay.h"
#include "scenes/control_paths.h"
#include "scenes/table_view.h"
#include "scenes/ui_builders.h"
#include "tables/dice_rules.h"
#include "tables/dice_sound.h"

namespace scenes {
namespace {

// The mat: 10 x 8 inside the rails, its top at y = 0.
constexpr float kMatHalfX = 5.0f;
constexpr float kMatHalfZ = 4.0f;
constexpr float kRailHeight = 1.6f;
constexpr float kRailThickness = 0.4f;
// The shelf behind the mat that holds the dice before the throw.
constexpr float kShelfTop = 4.2f;
constexpr float kShelfHalfX = 3.0f;
constexpr float kShelfFrontZ = kMatHalfZ;
constexpr float kShelfBackZ = 7.6f;
constexpr float kHolderZ = 5.0f;
// The chute runs from the foot of the shelf's face down to the flat of the mat.
constexpr float kChuteTop = 2.6f;
constexpr float kChuteFootZ = 1.2f;
constexpr std::array<float, 3> kHolderX{-1.6f, 0.0f, 1.6f};
constexpr float kDieEdge = 1.0f;
// The floor the table stands on.
constexpr float kFloorTop = -2.0f;
constexpr float kFloorZ = 4.0f;
constexpr float kFloorHalf = 40.0f;
// The arm: a frame hanging from a pivot above the shelf, its paddle sweeping the holders.
constexpr float kPivotY = kShelfTop + 2.9f;
constexpr float kPivotZ = 6.2f;
constexpr float kArmLength = 2.4f;
constexpr float kRestAngle = -20.0f;  // degrees about x; positive swings towards the mat
constexpr float kSlowEndAngle = 45.0f;
constexpr float kFastEndAngle = 55.0f;
constexpr float kSlowSeconds = 0.45f;  // at speed 1; the arm plays at the throw's power
constexpr float kFastSeconds = 0.5f;
constexpr float kReturnSeconds = 0.6f;
// How far each swing's strike varies from the paddle's authored face: degrees of turn about
// the vertical, degrees of tilt about the other two axes, and height on the die.
constexpr float kStrikeYawSpread = 60.0f;
constexpr float kStrikeTiltSpread = 40.0f;
constexpr float kStrikeLiftSpread = 0.25f;

rt::MeshRenderer& AddMesh(rt::SceneObject& o, rt::Vec3 size, rt::Color color, bool shadow = false) {
    auto& mesh = o.AddComponent<rt::MeshRenderer>();
    mesh.shape = rt::MeshShape::Box;
    mesh.size = size;
    mesh.material = std::make_shared<rt::Material>();
    mesh.material->name = o.Name();
    mesh.material->color = color;
    mesh.castsShadow = shadow;
    return mesh;
}

// A solid block of the set: drawn, and a static collider of the same size.
rt::SceneObject& Block(rt::Runtime& rt, rt::SceneObject& parent, const std::string& name,
                       rt::Vec3 center, rt::Vec3 size, rt::Color color,
                       const std::shared_ptr<rt::PhysicMaterial>& surface) {
    rt::SceneObject& o = rt.Create(name, &parent);
    o.SetLocalPosition(center);
    AddMesh(o, size, color);
    auto& box = o.AddComponent<rt::BoxCollider>();
    box.SetSize(size);
    box.material = surface;
    return o;
}

rt::SceneObject& Zone(rt::Runtime& rt, rt::SceneObject& parent, const std::string& name,
                      const std::string& tag, rt::Vec3 center, rt::Vec3 size) {
    rt::SceneObject& o = rt.Create(name, &parent);
    o.SetTag(tag);
    o.SetLocalPosition(center);
    o.AddComponent<rt::BoxCollider>(size, rt::Vec3{}, true);
    return o;
}

void BuildBoard(rt::Runtime& rt, rt::SceneObject& world, const DiceTableLook& look,
                const std::shared_ptr<rt::PhysicMaterial>& surface) {
    const float railY = kRailHeight * 0.5f;
    const float outerX = kMatHalfX + kRailThickness * 0.5f;
    const float outerZ = kMatHalfZ + kRailThickness * 0.5f;
    Block(rt, world, "Mat", {0, -0.25f, 0},
          {kMatHalfX * 2 + 2 * kRailThickness, 0.5f, kMatHalfZ * 2 + 2 * kRailThickness},
          look.matColor, surface);
    Block(rt, world, "RailLeft", {-outerX, railY, 0}, {kRailThickness, kRailHeight, kMatHalfZ * 2},
          look.railColor, surface);
    Block(rt, world, "RailRight", {outerX, railY, 0}, {kRailThickness, kRailHeight, kMatHalfZ * 2},
          look.railColor, surface);
    // The near rail is clear, a pane the players look through: nothing on the near row of
    // the mat hides behind it.
    rt::SceneObject& nearRail = Block(
        rt, world, "RailNear", {0, railY, -outerZ},
        {kMatHalfX * 2 + 2 * kRailThickness, kRailHeight, kRailThickness}, look.railColor, surface);
    if (auto* pane = nearRail.GetComponent<rt::MeshRenderer>())
        pane->material->color = rt::Color::Hex(0xbfe3ff, 0.22f);
    // Beside the shelf the far rail closes the mat; in front of it the shelf's face does.
    const float farWidth = kMatHalfX - kShelfHalfX + kRailThickness;
    const float farX = kShelfHalfX + farWidth * 0.5f;
    Block(rt, world, "RailFarLeft", {-farX, railY, outerZ}, {farWidth, kRailHeight, kRailThickness},
          look.railColor, surface);
    Block(rt, world, "RailFarRight", {farX, railY, outerZ}, {farWidth, kRailHeight, kRailThickness},
          look.railColor, surface);

    // The six squares painted on the mat, two rows of three in option order.
    for (int i = 0; i < 6; ++i) {
        const float x = (static_cast<float>(i % 3) - 1.0f) * 3.2f;
        const float z = i < 3 ? -0.7f : -2.8f;
        rt::SceneObject& square = rt.Create("Square" + std::to_string(i + 1), &world);
        square.SetLocalPosition({x, 0.005f, z});
        rt::MeshRenderer& mesh = AddMesh(square, {2.9f, 0.01f, 1.9f}, rt::Color::White());
        const rt::FaceLook& painted = look.matSquares[static_cast<std::size_t>(i)];
        for (int f = 0; f < 6; ++f)
            mesh.faces.push_back(
                f == static_cast<int>(rt::BoxFace::Up) ? painted : rt::FaceLook{painted.color, ""});
    }

    // The chute from the shelf down to the flat of the mat, studded with brass pegs in
    // staggered rows: a die tumbles down it by a path of its own, however gently it was pushed.
    const float rise = kChuteTop;
    const float run = kShelfFrontZ - kChuteFootZ;
    const float slope = std::atan2(rise, run);
    const float length = std::sqrt(rise * rise + run * run);
    // Slippery, so that no die comes to rest on the slope.
    auto slide = rt::PhysicMaterial::Make(0.0f, 0.1f);
    slide->SetBounceCombine(rt::PhysicCombine::Maximum);
    slide->SetFrictionCombine(rt::PhysicCombine::Minimum);
    rt::SceneObject& chute = Block(rt, world, "Chute", {0, 0, 0},
                                   {kMatHalfX * 2, 0.4f, length + 0.4f}, look.matColor, slide);
    chute.SetLocalRotation(rt::Quat::AngleAxis(-slope / rt::Quat::kDegToRad, rt::Vec3::Right()));
    const rt::Vec3 normal = chute.LocalRotation() * rt::Vec3::Up();
    chute.SetLocalPosition(rt::Vec3{0, rise * 0.5f, kChuteFootZ + run * 0.5f} - normal * 0.2f);
    const std::array<std::pair<float, int>, 2> rows{{{3.2f, 4}, {2.1f, 3}}};
    int peg = 0;
    for (const auto& [z, count] : rows) {
        const float surfaceY = (z - kChuteFootZ) * rise / run;
        for (int k = 0; k < count; ++k) {
            const float x = (static_cast<float>(k) - static_cast<float>(count - 1) * 0.5f) * 2.5f;
            rt::SceneObject& o =
                Block(rt, world, "Peg" + std::to_string(++peg), {x, surfaceY + 0.35f, z},
                      {0.3f, 0.9f, 0.3f}, palette::Gold, slide);
            o.SetLocalRotation(rt::Quat::AngleAxis(45, rt::Vec3::Up()));
        }
    }

    // A landing on the mat sounds; a die below the table's top has left the board.
    Zone(rt, world, "GroundZone", "Ground", {0, 0.15f, 0}, {kMatHalfX * 2, 0.3f, kMatHalfZ * 2});
    Zone(rt, world, "OutsideZone", "OutsideBounds", {0, -1.5f, kFloorZ},
         {kFloorHalf * 2, 1.0f, kFloorHalf * 2});
    // The fairground's sawdust: a die flung off the table lands dead and stops where it falls,
    // instead of rolling away over the edge of the world.
    auto sawdust = rt::PhysicMaterial::Make(0.0f, 1.2f);
    sawdust->SetBounceCombine(rt::PhysicCombine::Minimum);
    sawdust->SetFrictionCombine(rt::PhysicCombine::Maximum);
    rt::SceneObject& floor =
        Block(rt, world, "Floor", {0, kFloorTop - 0.5f, kFloorZ},
              {kFloorHalf * 2, 1.0f, kFloorHalf * 2}, rt::Color::Hex(0x0b1020), sawdust);
    floor.SetTag("Ground");
    // The ground catches dice but is not drawn: the table stands against the night backdrop.
    if (auto* ground = floor.GetComponent<rt::MeshRenderer>()) ground->visible = false;

    // The room round the set, which the shop's backgrounds dress: a wall beyond the shelf, a
    // floor, and a rug that divides the table's ground from the floor. Seen only, never
    // touched; the first background leaves wall and floor clear, the fair's night behind.
    rt::SceneObject& wall = rt.Create("Wall", &world);
    wall.SetLocalPosition({0, 6.0f, 9.3f});
    AddMesh(wall, {60, 17.0f, 0.2f}, rt::Color{1, 1, 1, 0});
    rt::SceneObject& room = rt.Create("RoomFloor", &world);
    room.SetLocalPosition({0, -2.05f, 4});
    AddMesh(room, {60, 0.1f, 60}, rt::Color{1, 1, 1, 0});
    rt::SceneObject& divider = rt.Create("Divider", &world);
    divider.SetLocalPosition({0, -1.95f, 1.5f});
    AddMesh(divider, {17.0f, 0.1f, 15.0f}, palette::Violet);
}

void BuildShelf(rt::Runtime& rt, rt::SceneObject& world, const DiceTableLook& look,
                const std::shared_ptr<rt::PhysicMaterial>& surface) {
    const float depth = kShelfBackZ - kShelfFrontZ;
    Block(rt, world, "Shelf", {0, kShelfTop * 0.5f, kShelfFrontZ + depth * 0.5f},
          {kShelfHalfX * 2, kShelfTop, depth}, look.railColor, surface);
    for (float side : {-1.0f, 1.0f})
        Block(rt, world, side < 0 ? "ShelfWallLeft" : "ShelfWallRight",
              {side * (kShelfHalfX + 0.15f), kShelfTop + 0.5f, kShelfFrontZ + depth * 0.5f},
              {0.3f, 1.0f, depth}, look.railColor, surface);
    for (std::size_t i = 0; i < 3; ++i) {
        rt::SceneObject& cup = rt.Create("Holder" + std::to_string(i + 1), &world);
        cup.SetLocalPosition({kHolderX[i], kShelfTop + 0.02f, kHolderZ});
        AddMesh(cup, {1.3f, 0.04f, 1.3f}, palette::Amber);
    }
}

// The arm's angle about x at a normalized time of a clip from `from` to `to`.
rt::Quat ArmPose(float from, float to, float t) {
    return rt::Quat::AngleAxis(from + (to - from) * t, rt::Vec3::Right());
}

rt::Animator& BuildArm(rt::Runtime& rt, rt::SceneObject& world, const DiceTableLook& look) {
    rt::SceneObject& arm = rt.Create("SwingArm", &world);
    arm.SetLocalPosition({0, kPivotY, kPivotZ});
    arm.SetLocalRotation(ArmPose(kRestAngle, kRestAngle, 0));
    auto& body = arm.AddComponent<rt::Rigidbody>();
    body.isKinematic = true;
    rt::SceneObject& axle = rt.Create("Axle", &arm);
    AddMesh(axle, {6.4f, 0.3f, 0.3f}, palette::Gold);
    for (float side : {-1.0f, 1.0f}) {
        rt::SceneObject& rod = rt.Create(side < 0 ? "RodLeft" : "RodRight", &arm);
        rod.SetLocalPosition({side * 2.6f, -kArmLength * 0.5f, 0});
        AddMesh(rod, {0.2f, kArmLength, 0.2f}, palette::Gold);
        rod.AddComponent<rt::BoxCollider>().SetSize({0.2f, kArmLength, 0.2f});
    }
    // The paddle strikes each die with a face of its own, turned a different way, so that the
    // dice leave spinning as well as rolling, each in its own direction.
    constexpr std::array<float, 3> kStrikeYaw{8.0f, -18.0f, 12.0f};
    std::array<rt::SceneObject*, 3> paddles{};
    for (std::size_t i = 0; i < 3; ++i) {
        rt::SceneObject& paddle = rt.Create("Paddle" + std::to_string(i + 1), &arm);
        paddle.SetLocalPosition({kHolderX[i], -kArmLength, 0});
        paddle.SetLocalRotation(rt::Quat::AngleAxis(kStrikeYaw[i], rt::Vec3::Up()));
        AddMesh(paddle, {1.5f, 0.8f, 0.3f}, look.railColor, true);
        paddle.AddComponent<rt::BoxCollider>().SetSize({1.5f, 0.8f, 0.3f});
        paddles[i] = &paddle;
    }
    // Each swing sets every paddle's face a little differently, drawn from the round's
    // generator: turned, tilted and raised, so that no power strikes a die the same way twice
    // and the tumble, not the power, decides which side lands up.
    auto varyStrike = [paddles, kStrikeYaw] {
        for (std::size_t i = 0; i < 3; ++i) {
            rt::RandomStream& draws = round_seed::Flight();
            const float yaw = kStrikeYaw[i] + draws.Range(-kStrikeYawSpread, kStrikeYawSpread);
            const float tilt = draws.Range(-kStrikeTiltSpread, kStrikeTiltSpread);
            const float roll = draws.Range(-kStrikeTiltSpread, kStrikeTiltSpread);
            const float lift = draws.Range(-kStrikeLiftSpread, kStrikeLiftSpread);
            paddles[i]->SetLocalRotation(rt::Quat::AngleAxis(yaw, rt::Vec3::Up()) *
                                         rt::Quat::AngleAxis(tilt, rt::Vec3::Right()) *
                                         rt::Quat::AngleAxis(roll, rt::Vec3::Forward()));
            paddles[i]->SetLocalPosition({kHolderX[i], -kArmLength + lift, 0});
        }
    };
    rt::SceneObject& bar = rt.Create("Bar", &arm);
    bar.SetLocalPosition({0, -kArmLength + 0.55f, 0.1f});
    AddMesh(bar, {5.6f, 0.25f, 0.25f}, look.railColor);

    auto& anim = arm.AddComponent<rt::Animator>();
    // Posed at every physics step, so that the paddles strike the same way whatever the frames.
    anim.updateMode = rt::AnimatorUpdateMode::AnimatePhysics;
    auto pose = [&arm](float from, float to) {
        return [&arm, from, to](float t) { arm.SetLocalRotation(ArmPose(from, to, t)); };
    };
    anim.AddState({"Idle", 1.0f, true, pose(kRestAngle, kRestAngle)});
    anim.AddState({"SwingSlow", kSlowSeconds, false, pose(kRestAngle, kSlowEndAngle)});
    anim.AddState({"SwingFast", kFastSeconds, false, pose(kRestAngle, kFastEndAngle)});
    anim.OnEnter("SwingSlow", varyStrike);
    anim.OnEnter("SwingFast", varyStrike);
    anim.AddState({"ReturnSlow", kReturnSeconds, false, pose(kSlowEndAngle, kRestAngle)});
    anim.AddState({"ReturnFast", kReturnSeconds, false, pose(kFastEndAngle, kRestAngle)});
    anim.SetDefaultState("Idle");
    auto flag = [](const char* name, bool value) {
        return [name, value](const rt::Animator& a) { return a.GetBool(name) == value; };
    };
    auto ended = [](const rt::Animator& a) { return a.NormalizedTime() >= 1.0f; };
    anim.AddTransition({"Idle", "SwingSlow", flag("isSwingSlow", true), ""});
    anim.AddTransition({"Idle", "SwingFast", flag("isSwingFast", true), ""});
    anim.AddTransition({"SwingSlow", "ReturnSlow", flag("isSwingSlow", false), ""});
    anim.AddTransition({"SwingFast", "ReturnFast", flag("isSwingFast", false), ""});
    anim.AddTransition({"ReturnSlow", "Idle", ended, ""});
    anim.AddTransition({"ReturnFast", "Idle", ended, ""});
    return anim;
}

}  // namespace

void ApplyProjectPhysics(rt::Runtime& rt) {
    rt::PhysicsWorld::Of(rt).SetSceneGravity({0, kProjectGravity, 0});
}

DiceTableSurfaces SurfacesOf(const rt::SceneObject& world) {
    DiceTableSurfaces out;
    auto mesh = [&world](const char* name) -> rt::MeshRenderer* {
        const rt::SceneObject* o = world.FindChild(name);
        return o ? o->GetComponent<rt::MeshRenderer>() : nullptr;
    };
    auto add = [&mesh](std::vector<rt::MeshRenderer*>& group, const char* name) {
        if (rt::MeshRenderer* m = mesh(name)) group.push_back(m);
    };
    for (const char* n : {"Mat", "Chute"}) add(out.board, n);
    // The near rail is not among them: it stays a clear pane whatever table is chosen, so the
    // near row of the mat is never hidden.
    for (const char* n : {"RailLeft", "RailRight", "RailFarLeft", "RailFarRight", "Shelf",
                          "ShelfWallLeft", "ShelfWallRight"})
        add(out.table, n);
    for (const char* n : {"Holder1", "Holder2", "Holder3"}) add(out.diceHolders, n);
    out.wall = mesh("Wall");
    out.floor = mesh("RoomFloor");
    out.divider = mesh("Divider");
    return out;
}

DiceTableWorld BuildDiceTableWorld(rt::Runtime& rt, rt::SceneObject& world,
                                   const DiceTableLook& look) {
    DiceTableWorld out;
    // The set's surfaces leave the bounce to the dice's own material.
    auto surface = rt::PhysicMaterial::Make(0.0f, 0.5f);
    surface->SetBounceCombine(rt::PhysicCombine::Maximum);
    BuildBoard(rt, world, look, surface);
    BuildShelf(rt, world, look, surface);
    out.arm = &BuildArm(rt, world, look);
    // Over the floor around the table, and above it (its top is 2 below the mat's): a die
    // flung off the board lands on the floor and is off the board; one beyond is lost.
    const rt::Vec3 origin = world.Position();
    out.bounds.min = origin + rt::Vec3{-kFloorHalf, kFloorTop - 0.3f, kFloorZ - kFloorHalf};
    out.bounds.max = origin + rt::Vec3{kFloorHalf, 40, kFloorZ + kFloorHalf};

    out.diceMaterial = rt::PhysicMaterial::Make(0.3f, 0.6f);
    for (std::size_t i = 0; i < 3; ++i) {
        rt::SceneObject& body = rt.Create("Dice" + std::to_string(i + 1), &world);
        body.SetLayer(dice::kDiceLayers[i]);
        body.SetLocalPosition({kHolderX[i], kShelfTop + kDieEdge * 0.5f + 0.01f, kHolderZ});
        body.AddComponent<rt::Rigidbody>().mass = 1.0f;
        auto& box = body.AddComponent<rt::BoxCollider>();
        box.SetSize({kDieEdge, kDieEdge, kDieEdge});
        box.material = out.diceMaterial;
        body.AddComponent<DiceSound>();
        rt::SceneObject& model = rt.Create("Model", &body);
        rt::MeshRenderer& mesh =
            AddMesh(model, {kDieEdge, kDieEdge, kDieEdge}, rt::Color::White(), true);
        for (const rt::FaceLook& face : look.dieFaces) mesh.faces.push_back(face);
        out.bodies[i] = &body;
        out.models[i] = &model;

        // The marker that stands in the holder for a recorded die: a plate and a block whose
        // colour or picture shows the reading.
        rt::SceneObject& marker = rt.Create("Marker" + std::to_string(i + 1), &world);
        marker.SetLocalPosition({kHolderX[i], kShelfTop + 0.06f, kHolderZ});
        AddMesh(marker, {1.1f, 0.06f, 1.1f}, palette::Gold).SetEnabled(false);
        rt::SceneObject& top = rt.Create("Face", &marker);
        top.SetLocalPosition({0, 0.45f, 0});
        AddMesh(top, {0.85f, 0.85f, 0.85f}, rt::Color::White(), true).SetEnabled(false);
        out.markers[i] = &marker;
    }
    return out;
}

DiceTableControls BuildDiceTableControls(rt::Runtime& rt, TableScreen& screen,
                                         const std::string& title, std::function<void()> spin,
                                         std::function<void()> move) {
    DiceTableControls out;
    rt::SceneObject& canvas = *screen.canvas;
    MakeLabel(rt, canvas, "Title", {40, 140, 520, 90}, title, 72, palette::Gold,
              rt::TextAlign::Left, true);

    // The power stands upright at the right, its gauge beside it filling from the bottom.
    rt::Slider& power =
        MakeSlider(rt, canvas, control_paths::kPowerSlider, {1760, 190, 64, 400}, 0.1f, 1.0f, 0.5f,
                   rt::SliderDirection::BottomToTop, palette::Amber);
    rt::SceneObject& p = power.Object();
    MakeLabel(rt, p, "Caption", {-120, -64, 300, 52}, "POWER", 42, palette::Gold,
              rt::TextAlign::Center, true);
    MakePanel(rt, p, "GaugeTrack", {-80, 0, 48, 400}, palette::Ink, 12);
    rt::Image& gauge = MakePanel(rt, p, "Gauge", {-80, 0, 48, 400}, palette::Red, 12);
    gauge.fillMethod = rt::FillMethod::Vertical;
    gauge.fillAmount = power.Value();
    out.powerSlider = &power;
    out.gauge = &gauge;

    auto click = [](std::function<void()> action) {
        return [action = std::move(action)] {
            AudioManager::Play("ButtonPress");
            if (action) action();
        };
    };
    out.btnSpin = &MakeButton(rt, canvas, control_paths::kSpin, {1620, 630, 270, 110},
                              palette::Gold, "THROW", 58, click(std::move(spin)), palette::Ink);
    out.btnSpin->oncePerFrame = true;
    out.btnMove = &MakeButton(rt, canvas, control_paths::kMove, {1620, 755, 270, 80},
                              palette::ButtonDark, "SHUFFLE", 40, click(std::move(move)));

    // The result: the reward panel over the shelf, under the round's verdict (which says what
    // the round won or lost), the restart button where spin and move were, so that none hides
    // the dice on the mat.
    rt::Image& panel =
        MakePanel(rt, canvas, "RewardPanel", {20, 430, 600, 118}, palette::NightPanel, 30, true);
    MakeLabel(rt, panel.Object(), "Hint", {0, 6, 600, 40}, "Your winnings are on the options below",
              28, palette::PaleStar);
    rt::Button& ad = MakeButton(rt, panel.Object(), "BtnWatchStarAd", {90, 50, 420, 60},
                                palette::Cyan, "WATCH AD FOR STARS", 30, click({}), palette::Ink);
    AddStarAdOffer(ad, 1);
    ad.Object().SetActive(false);
    out.btnWatchStarAd = &ad.Object();
    out.rewardPanel = &panel.Object();
    panel.Object().SetActive(false);

    rt::Button& restart = MakeButton(
        rt, canvas, control_paths::kRestart, {1560, 630, 340, 120}, palette::Gold, "PLAY AGAIN", 48,
        [] {
            if (UIManager::instance) UIManager::instance->Restart();
        },
        palette::Ink);
    // Each press would count another restart toward the next video.
    restart.oncePerFrame = true;
    out.btnRestart = &restart.Object();
    restart.Object().SetActive(false);
    return out;
}

rt::SceneObject& BuildWinFrame(rt::Runtime& rt, rt::Button& button) {
    // A gold frame around the button and a tag above it: nothing covers the button's face, so
    // the winning option keeps its own colours.
    const rt::Rect r = button.rect;
    constexpr float kOut = 14, kBar = 9;
    const float w = r.w + 2 * kOut, h = r.h + 2 * kOut;
    rt::Image& frame =
        MakePanel(rt, button.Object(), "WinEffect", {-kOut, -kOut, w, h}, rt::Color{1, 1, 1, 0}, 0);
    rt::SceneObject& f = frame.Object();
    MakePanel(rt, f, "Top", {kBar, 0, w - 2 * kBar, kBar}, palette::Gold, kBar * 0.5f);
    MakePanel(rt, f, "Bottom", {kBar, h - kBar, w - 2 * kBar, kBar}, palette::Gold, kBar * 0.5f);
    MakePanel(rt, f, "Left", {0, kBar, kBar, h - 2 * kBar}, palette::Gold, kBar * 0.5f);
    MakePanel(rt, f, "Right", {w - kBar, kBar, kBar, h - 2 * kBar}, palette::Gold, kBar * 0.5f);
    // The tag sits on the frame's top right corner, inside the row, where no board beside the
    // row can cover it.
    rt::Image& tag = MakePanel(rt, f, "Tag", {w - 104, -4, 96, 40}, palette::Gold, 20);
    MakeLabel(rt, tag.Object(), "Word", {0, 0, 96, 40}, "WIN", 30, palette::Ink,
              rt::TextAlign::Center, true);
    f.SetActive(false);
    return f;
}

std::array<rt::SceneObject*, 6> BuildWinEffects(rt::Runtime& rt,
                                                const std::array<rt::Button*, 6>& buttons) {
    std::array<rt::SceneObject*, 6> out{};
    for (std::size_t i = 0; i < 6; ++i) {
        if (!buttons[i]) continue;
        out[i] = &BuildWinFrame(rt, *buttons[i]);
    }
    return out;
}

void PlaceDiceTableCamera(rt::Camera& camera, const rt::SceneObject& world) {
    // The whole set framed in the free part of the screen: the mat inside its rails, the shelf
    // with its holders and the arm over them at the top of its swing. About 35 degrees down,
    // which makes the dice largest (about a twelfth of the view's height) while their top
    // faces still read; the near row of squares shows through the clear front rail.
    const float railX = kMatHalfX + kRailThickness, railZ = kMatHalfZ + kRailThickness;
    const float shelfX = kShelfHalfX + 0.3f;
    const float armTop = kPivotY + 0.3f;
    std::vector<rt::Vec3> points;
    for (float x : {-railX, railX}) {
        for (float y : {0.0f, kRailHeight}) {
            points.push_back({x, y, -railZ});
            points.push_back({x, y, railZ});
        }
    }
    for (float x : {-shelfX, shelfX}) {
        points.push_back({x, armTop, kShelfBackZ});
        points.push_back({x, armTop, kShelfFrontZ});
        points.push_back({x, kShelfTop + 1.0f, kShelfBackZ});
    }
    FrameTable(camera, world, points, 35, 28);
}
}  // namespace scenes
