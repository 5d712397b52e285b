// Where the cosmetic looks go in the main scene: the dice tables' surfaces, and the Roleta's
// backdrops and stand, which are pictures drawn behind and in front of its 3D wheel.
#include "platform/scene_object.h"
#include "platform/ui_gradient.h"
#include "scenes/cosmetics_catalogue.h"
#include "scenes/dice_table_world.h"
#include "scenes/ui_builders.h"

namespace scenes {
namespace {

void BuildWheelBackdrop(rt::Runtime& rt, MainScene& scene) {
    UIManager& ui = *scene.ui;
    // A backdrop canvas (negative order) is drawn under the 3D view; on the camera's object, it
    // shows and hides with the Roleta's camera.
    rt::SceneObject& holder = rt.Create("WheelBackdrop", &scene.roleta.camera->Object());
    holder.AddComponent<rt::Canvas>().sortOrder = -10;
    rt::Image& big =
        MakePanel(rt, holder, "BigBackdrop", {440, 118, 1040, 640}, rt::Color::White(), 80);
    auto& gradient = big.Object().AddComponent<rt::UIGradient>();
    gradient.m_angle = -90;
    ui.wheelBackdrop_BigImage = &big;
    ui.wheelBackdrop_SmallImage =
        &MakeIcon(rt, holder, "SmallBackdrop", {582, 118, 756, 756}, "circle");
    // The stand's plinth is drawn over the wheel's foot, on the table's own canvas.
    rt::Image& foot =
        MakePanel(rt, *scene.roleta.canvas, "WheelFoot", {700, 832, 520, 34}, palette::Gold, 16);
    ui.wheelFootImage = &foot;
    // Under everything else on the canvas: the winning option's tag stands over it.
    foot.Object().SetSiblingIndex(0);
}

}  // namespace

void BuildCosmeticSurfaces(rt::Runtime& rt, MainScene& scene) {
    UIManager& ui = *scene.ui;
    AuthorCosmeticMaterials(ui);
    const DiceTableSurfaces colour = SurfacesOf(*scene.colorGame.world);
    ui.boardRenderers = colour.board;
    ui.tableRenderers = colour.table;
    ui.diceHolderRenderers = colour.diceHolders;
    ui.colorGameWallRenderer = colour.wall;
    ui.colorGameFloorRenderer = colour.floor;
    ui.colorGameDividerRenderer = colour.divider;
    const DiceTableSurfaces pasi = SurfacesOf(*scene.pasi.world);
    ui.pasiBoardRenderers = pasi.board;
    ui.pasiTableRenderers = pasi.table;
    ui.pasiDiceHolderRenderers = pasi.diceHolders;
    ui.pasiWallRenderer = pasi.wall;
    ui.pasiFloorRenderer = pasi.floor;
    ui.pasiDividerRenderer = pasi.divider;
    BuildWheelBackdrop(rt, scene);
}

}  // namespace scenes
