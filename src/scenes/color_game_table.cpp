#include "scenes/color_game_table.h"

#include "scenes/dice_table_world.h"
#include "scenes/ui_builders.h"
#include "tables/check_idle_color_game.h"
#include "tables/click_color_dice.h"
#include "tables/color_dice.h"
#include "tables/color_game_manager.h"
#include "tables/dice_get_front_value.h"

namespace scenes {
namespace {

DiceTableLook ColourLook() {
    DiceTableLook look;
    // Right white, left red, up green, down yellow, forward pink, back blue.
    look.dieFaces = {rt::FaceLook{palette::White, ""}, rt::FaceLook{palette::Red, ""},
                     rt::FaceLook{palette::Green, ""}, rt::FaceLook{palette::Yellow, ""},
                     rt::FaceLook{palette::Pink, ""},  rt::FaceLook{palette::Blue, ""}};
    for (std::size_t i = 0; i < 6; ++i)
        look.matSquares[i] = rt::FaceLook{palette::Options[i], GameManager::kColorWords[i]};
    look.matColor = rt::Color::Hex(0x6b1f2a);
    look.railColor = rt::Color::Hex(0x8a5a2b);
    return look;
}

}  // namespace

void BuildColorGameTable(rt::Runtime& rt, MainScene& scene) {
    TableScreen& screen = scene.colorGame;
    DiceTableWorld set = BuildDiceTableWorld(rt, *screen.world, ColourLook());
    PlaceDiceTableCamera(*screen.camera, *screen.world);

    // The controller sits on the table's canvas: it wakes when the player first opens the table.
    rt::SceneObject& host = rt.Create("ColorGameManager", screen.canvas);
    auto& m = host.AddComponent<ColorGameManager>();
    host.AddComponent<CheckIdleColorGame>().maxTime = 6;

    for (std::size_t i = 0; i < 3; ++i) {
        auto& die = set.models[i]->AddComponent<ColorDice>();
        die.diceColorID = static_cast<int>(i) + 1;
        set.bodies[i]->AddComponent<ClickColorDice>();
        set.markers[i]->AddComponent<DiceGetFrontValue>().id = static_cast<int>(i);
        m.colorDices[i] = &die;
    }
    m.dice1HolderTemp = set.markers[0];
    m.dice2HolderTemp = set.markers[1];
    m.dice3HolderTemp = set.markers[2];
    m.dicePhysicsMaterial = {set.diceMaterial};
    m.anim_SwingArm = set.arm;
    m.colorRed = palette::Red;
    m.colorGreen = palette::Green;
    m.colorWhite = palette::White;
    m.colorPink = palette::Pink;
    m.colorBlue = palette::Blue;
    m.colorYellow = palette::Yellow;

    ColorGameManager* round = &m;
    DiceTableControls c = BuildDiceTableControls(
        rt, screen, "RIVOD OZOZ", [round] { round->Roll(); }, [round] { round->Move(); });
    m.powerSlider = c.powerSlider;
    m.backround = c.gauge;
    m.btnSpin = c.btnSpin;
    m.btnMove = c.btnMove;
    m.btnInfo = screen.btnInfo;
    m.btnBack = screen.btnBack;
    m.btnRestart = c.btnRestart;
    m.rewardPanel = c.rewardPanel;
    m.btnWatchStarAd = c.btnWatchStarAd;

    GameManager& d = *scene.desk;
    const auto effects =
        BuildWinEffects(rt, {d.colorGame_btnGreen, d.colorGame_btnRed, d.colorGame_btnBlue,
                             d.colorGame_btnYellow, d.colorGame_btnPink, d.colorGame_btnWhite});
    d.vfxGreen = effects[0];
    d.vfxRed = effects[1];
    d.vfxBlue = effects[2];
    d.vfxYellow = effects[3];
    d.vfxPink = effects[4];
    d.vfxWhite = effects[5];
}

}  // namespace scenes
