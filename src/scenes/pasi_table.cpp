#include "scenes/pasi_table.h"

#include "scenes/dice_table_world.h"
#include "scenes/ui_builders.h"
#include "tables/check_idle_pasi_game.h"
#include "tables/click_number_dice.h"
#include "tables/number_dice.h"
#include "tables/number_dice_get_front_value.h"
#include "tables/number_game_manager.h"

namespace scenes {
namespace {

// The picture of number n, 1 to 6.
std::string Picture(int n) {
    return "dice_" + std::to_string(n);
}

DiceTableLook NumberLook() {
    DiceTableLook look;
    // Right six, left one, up three, down four, forward five, back two.
    const std::array<int, 6> onFace{6, 1, 3, 4, 5, 2};
    for (std::size_t f = 0; f < 6; ++f)
        look.dieFaces[f] = rt::FaceLook{rt::Color::Hex(0xfff8e7), Picture(onFace[f])};
    for (std::size_t i = 0; i < 6; ++i)
        look.matSquares[i] = rt::FaceLook{palette::Options[i], Picture(static_cast<int>(i) + 1)};
    look.matColor = rt::Color::Hex(0x1f4d3a);
    look.railColor = rt::Color::Hex(0x6e4a2a);
    return look;
}

}  // namespace

void BuildPasiTable(rt::Runtime& rt, MainScene& scene) {
    TableScreen& screen = scene.pasi;
    DiceTableWorld set = BuildDiceTableWorld(rt, *screen.world, NumberLook());
    PlaceDiceTableCamera(*screen.camera, *screen.world);

    // On the canvas, so the controller wakes when the player first opens Pasi.
    rt::SceneObject& host = rt.Create("NumberGameManager", screen.canvas);
    NumberGameManager& round = host.AddComponent<NumberGameManager>();
    host.AddComponent<CheckIdlePasiGame>().maxTime = 6;
    round.textureUno = Picture(1);
    round.textureDos = Picture(2);
    round.textureTres = Picture(3);
    round.textureKwatro = Picture(4);
    round.textureSingko = Picture(5);
    round.textureSais = Picture(6);
    round.dicePhysicsMaterial.push_back(set.diceMaterial);
    round.anim_SwingArm = set.arm;
    std::array<rt::SceneObject**, 3> holders{&round.dice1HolderTemp, &round.dice2HolderTemp,
                                             &round.dice3HolderTemp};
    for (int id = 1; id <= 3; ++id) {
        const auto k = static_cast<std::size_t>(id - 1);
        set.bodies[k]->AddComponent<ClickNumberDice>();
        NumberDice& die = set.models[k]->AddComponent<NumberDice>();
        die.diceNumberID = id;
        round.numberDices[k] = &die;
        set.markers[k]->AddComponent<NumberDiceGetFrontValue>().id = id - 1;
        *holders[k] = set.markers[k];
    }

    NumberGameManager* m = &round;
    const DiceTableControls controls = BuildDiceTableControls(
        rt, screen, "PASI", [m] { m->Roll(); }, [m] { m->Move(); });
    round.btnInfo = screen.btnInfo;
    round.btnBack = screen.btnBack;
    round.btnSpin = controls.btnSpin;
    round.btnMove = controls.btnMove;
    round.powerSlider = controls.powerSlider;
    round.backround = controls.gauge;
    round.rewardPanel = controls.rewardPanel;
    round.btnWatchStarAd = controls.btnWatchStarAd;
    round.btnRestart = controls.btnRestart;

    GameManager& desk = *scene.desk;
    const std::array<rt::SceneObject*, 6> glow =
        BuildWinEffects(rt, {desk.pasi_btnUno, desk.pasi_btnDos, desk.pasi_btnTres,
                             desk.pasi_btnKwatro, desk.pasi_btnSingko, desk.pasi_btnSais});
    std::array<rt::SceneObject**, 6> slots{&desk.pasi_vfx1, &desk.pasi_vfx2, &desk.pasi_vfx3,
                                           &desk.pasi_vfx4, &desk.pasi_vfx5, &desk.pasi_vfx6};
    for (std::size_t i = 0; i < 6; ++i) *slots[i] = glow[i];
}

}  // namespace scenes
