/*
 * Sets up the Pasi table from its own values and the shared dice-table builders. PasiRecord holds
 * the table's texts, colour and button names, and BuildPasiTable passes it on with the dice look
 * to BuildDiceRound, which returns the round controller. The picture names and win effects are
 * then written into that controller and the scene's desk. Picture names come from one helper, so
 * the dice faces and the controller's textures agree.
 */
#include "scenes/pasi_table.h"

#include "scenes/dice_table_world.h"
#include "scenes/table_record.h"
#include "scenes/ui_builders.h"
#include "tables/check_idle_pasi_game.h"
#include "tables/click_number_dice.h"
#include "tables/number_dice.h"
#include "tables/number_dice_get_front_value.h"
#include "tables/number_game_manager.h"

namespace scenes {

// The table's authored values, which the menu, the table screen and the controllers use.
const TableRecord& PasiRecord() {
    // Built on the first call and kept until the program ends, so callers may hold the returned
    // reference.
    static const TableRecord record{
        SelectGame::Pasi,
        "Pasi",
        "BtnPasiGame",
        "ModePasi",
        "PASI",
        "Three number dice",
        palette::Green,
        {100, 0, 0},
        GameManager::kNumberWords,
        {"BtnUno", "BtnDos", "BtnTres", "BtnKwatro", "BtnSingko", "BtnSais"},
        "Stake coins on numbers, set the power and throw the three dice.\n"
        "A number shown by one die pays twice the stake, by two dice three times,\n"
        "by all three dice four times.",
        6};
    return record;
}
namespace {

// The picture of number n, 1 to 6.
std::string Picture(int n) {
    return "dice_" + std::to_string(n);
}

DiceTableLook NumberLook() {
    // Ivory faces; right six, left one, up three, down four, forward five, back two.
    const rt::Color ivory = rt::Color::Hex(0xfff8e7);
    // The first list goes by face direction, with opposite faces adding up to seven (6+1, 3+4,
    // 5+2); the second runs in number order, 1 to 6.
    return MakeLook({rt::FaceLook{ivory, Picture(6)},
                     {ivory, Picture(1)},
                     {ivory, Picture(3)},
                     {ivory, Picture(4)},
                     {ivory, Picture(5)},
                     {ivory, Picture(2)}},
                    {rt::FaceLook{palette::Green, Picture(1)},
                     {palette::Red, Picture(2)},
                     {palette::Blue, Picture(3)},
                     {palette::Yellow, Picture(4)},
                     {palette::Pink, Picture(5)},
                     {palette::White, Picture(6)}},
                    rt::Color::Hex(0x1f4d3a), rt::Color::Hex(0x6e4a2a));
}

}  // namespace

// scene.desk and its six Pasi buttons must be set before this runs, because the button pointers
// are read here.
void BuildPasiTable(rt::Runtime& rt, MainScene& scene) {
    NumberGameManager& round = BuildDiceRound<NumberGameManager, CheckIdlePasiGame, NumberDice,
                                              ClickNumberDice, NumberDiceGetFrontValue>(
        rt, scene.pasi, "NumberGameManager", PasiRecord(), NumberLook(),
        &NumberGameManager::numberDices, &NumberDice::diceNumberID);
    std::array<std::string*, 6> pictures{&round.textureUno,    &round.textureDos,
                                         &round.textureTres,   &round.textureKwatro,
                                         &round.textureSingko, &round.textureSais};
    // The array order decides the picture: index 3 is textureKwatro and gets "dice_4".
    for (std::size_t i = 0; i < 6; ++i) *pictures[i] = Picture(static_cast<int>(i) + 1);

    // The winning numbers' effects, Uno to Sais.
    GameManager& desk = *scene.desk;
    const std::array<rt::SceneObject*, 6> glow =
        BuildWinEffects(rt, {desk.pasi_btnUno, desk.pasi_btnDos, desk.pasi_btnTres,
                             desk.pasi_btnKwatro, desk.pasi_btnSingko, desk.pasi_btnSais});
    // Holds the addresses of the desk's fields so the loop can fill them; keep the order of the
    // buttons above, as pasi_vfx1 takes glow[0], made from pasi_btnUno.
    std::array<rt::SceneObject**, 6> slots{&desk.pasi_vfx1, &desk.pasi_vfx2, &desk.pasi_vfx3,
                                           &desk.pasi_vfx4, &desk.pasi_vfx5, &desk.pasi_vfx6};
    for (std::size_t i = 0; i < 6; ++i) *slots[i] = glow[i];
}

}  // namespace scenes
