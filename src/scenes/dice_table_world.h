// The 3D set both dice tables stand on, and the controls of their canvases: a mat with six
// squares inside low rails, a raised shelf at the far edge with three holders, an arm hanging
// over the shelf that swings forward through the holders and sweeps the dice off the shelf onto
// the mat, zones around it, and the power slider, spin, move, restart and reward panel.
//
// Coordinates are the table root's: +x right, +y up, +z away from the camera; the mat's top is
// at y = 0 and its centre at the origin.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/runtime.h"
#include "platform/ui.h"
#include "scenes/main_scene.h"
#include "tables/dice_rules.h"
#include "scenes/shuffle_tumble.h"
#include "scenes/stake_stacks.h"
#include "scenes/table_record.h"

namespace scenes {

/// How one table dresses the shared set.
struct DiceTableLook {
    /// The six die faces in the renderer's box order: right, left, up, down, forward, back.
    std::array<rt::FaceLook, 6> dieFaces;
    /// The six mat squares in option order.
    std::array<rt::FaceLook, 6> matSquares;
    rt::Color matColor;
    rt::Color railColor;
};

/// A look from the die's faces in option-free box order, the mat squares in option order, and
/// the cloth and wood colours.
inline DiceTableLook MakeLook(const std::array<rt::FaceLook, 6>& dieFaces,
                              const std::array<rt::FaceLook, 6>& squares, rt::Color mat,
                              rt::Color rail) {
    return DiceTableLook{dieFaces, squares, mat, rail};
}

/// What the shared set made, for the table's own components.
struct DiceTableWorld {
    /// Die 1, 2, 3: the bodies (layers 8, 9, 10) and their first children, the models.
    std::array<rt::SceneObject*, 3> bodies{};
    std::array<rt::SceneObject*, 3> models{};
    /// The holder markers, hidden until a re-throw shows a recorded die in its holder.
    std::array<rt::SceneObject*, 3> markers{};
    /// The physics material the three dice share.
    std::shared_ptr<rt::PhysicMaterial> diceMaterial;
    rt::Animator* arm = nullptr;
    /// Where a die may be during a throw.
    dice::WorldBounds bounds;
};

/// The world gravity a run starts with, in metres per second squared: each throw sets a new
/// one when play starts, after the dice have flown, so the first throw of a run flies under
/// this one. Inside the throws' bands, so that the first throw flies as the later ones do.
inline constexpr float kProjectGravity = -14.6f;

/// The physics settings of the game, once when a run starts: the world gravity above.
void ApplyProjectPhysics(rt::Runtime& rt);

/// The surfaces of a set that the shop's looks go on.
struct DiceTableSurfaces {
    std::vector<rt::MeshRenderer*> board;        // the mat and the chute
    std::vector<rt::MeshRenderer*> table;        // the rails, the shelf and its walls
    std::vector<rt::MeshRenderer*> diceHolders;  // the three holders on the shelf
    rt::MeshRenderer* wall = nullptr;
    rt::MeshRenderer* floor = nullptr;
    rt::MeshRenderer* divider = nullptr;  // the strip along the foot of the wall
};

/// The surfaces of the set built under `world`.
DiceTableSurfaces SurfacesOf(const rt::SceneObject& world);

/// Builds the set under `world` (the table's root).
DiceTableWorld BuildDiceTableWorld(rt::Runtime& rt, rt::SceneObject& world,
                                   const DiceTableLook& look);

/// The controls a dice table adds to its canvas.
struct DiceTableControls {
    rt::Slider* powerSlider = nullptr;
    rt::Image* gauge = nullptr;
    rt::Button* btnSpin = nullptr;
    rt::Button* btnMove = nullptr;
    rt::SceneObject* btnRestart = nullptr;
    rt::SceneObject* rewardPanel = nullptr;
    rt::SceneObject* btnWatchStarAd = nullptr;
};

/// Adds the power slider, spin, move, restart and the reward panel to the table's canvas.
/// The spin and move buttons call `spin` and `move`.
DiceTableControls BuildDiceTableControls(rt::Runtime& rt, TableScreen& screen,
                                         const std::string& title, std::function<void()> spin,
                                         std::function<void()> move);

/// The highlight of a winning option: a gold frame around `button` and a "WIN" tag above it,
/// hidden until shown.
rt::SceneObject& BuildWinFrame(rt::Runtime& rt, rt::Button& button);

/// The effect shown over each winning option: a gold glow and a "WIN" tag on the option's
/// button, hidden until the result display shows it. In the order of `buttons`.
std::array<rt::SceneObject*, 6> BuildWinEffects(rt::Runtime& rt,
                                                const std::array<rt::Button*, 6>& buttons);

/// Sees the whole set: mat, shelf and arm.
void PlaceDiceTableCamera(rt::Camera& camera, const rt::SceneObject& world);

/// Authors a whole dice table on its screen: the set in `look`, the camera, the round
/// controller `Manager` with its idle watch `Watch` on the canvas (so they wake when the player
/// first opens the table), the dice (`Click` on each body, `Die` with ids 1 to 3 on each model,
/// held in the controller's array `dice`), the holder markers with their `Mirror`, and the
/// controls. Returns the controller for what is the table's own.
template <class Manager, class Watch, class Die, class Click, class Mirror>
Manager& BuildDiceRound(rt::Runtime& rt, TableScreen& screen, const std::string& controllerName,
                        const TableRecord& record, const DiceTableLook& look,
                        std::array<Die*, 3> Manager::*dice, int Die::*id) {
    DiceTableWorld set = BuildDiceTableWorld(rt, *screen.world, look);
    PlaceDiceTableCamera(*screen.camera, *screen.world);
    std::array<rt::Vec3, 6> squares{};
    for (std::size_t k = 0; k < 6; ++k)
        if (rt::SceneObject* square = screen.world->FindChild("Square" + std::to_string(k + 1)))
            squares[k] = square->LocalPosition();
    BuildStakeStacks(rt, *screen.world, record.table, squares);
    rt::SceneObject& host = rt.Create(controllerName, screen.canvas);
    Manager& m = host.AddComponent<Manager>();
    host.AddComponent<Watch>().maxTime = record.idleMaxTime;
    const std::array<rt::SceneObject**, 3> holders{&m.dice1HolderTemp, &m.dice2HolderTemp,
                                                   &m.dice3HolderTemp};
    for (std::size_t i = 0; i < 3; ++i) {
        set.bodies[i]->AddComponent<Click>();
        Die& die = set.models[i]->AddComponent<Die>();
        auto& tumble = set.models[i]->AddComponent<ShuffleTumble>();
        tumble.mesh = set.models[i]->GetComponent<rt::MeshRenderer>();
        tumble.throwing = &m.hasThrown;
        die.*id = static_cast<int>(i) + 1;
        (m.*dice)[i] = &die;
        set.markers[i]->AddComponent<Mirror>().id = static_cast<int>(i);
        *holders[i] = set.markers[i];
    }
    m.dicePhysicsMaterial = {set.diceMaterial};
    m.anim_SwingArm = set.arm;
    m.worldBounds = set.bounds;
    Manager* round = &m;
    const DiceTableControls c = BuildDiceTableControls(
        rt, screen, record.title, [round] { round->Roll(); }, [round] { round->Move(); });
    m.powerSlider = c.powerSlider;
    m.backround = c.gauge;
    m.btnSpin = c.btnSpin;
    m.btnMove = c.btnMove;
    m.btnInfo = screen.btnInfo;
    m.btnBack = screen.btnBack;
    m.infoCanvas = screen.infoCanvas;
    m.btnRestart = c.btnRestart;
    m.rewardPanel = c.rewardPanel;
    m.btnWatchStarAd = c.btnWatchStarAd;
    return m;
}

}  // namespace scenes
