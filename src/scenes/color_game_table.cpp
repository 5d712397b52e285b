/*
 * Supplies the authored record of the three-dice colour table and builds its part of the main
 * scene. The shared dice-round builder takes the record, the look of the dice and mat, and the
 * classes of this game. The manager then gets its colours and the desk gets one win effect per
 * option button. The same palette serves the dice faces, the mat and the manager.
 */
#include "scenes/color_game_table.h"

#include "scenes/dice_table_world.h"
#include "scenes/table_record.h"
#include "scenes/ui_builders.h"
#include "tables/check_idle_color_game.h"
#include "tables/click_color_dice.h"
#include "tables/color_dice.h"
#include "tables/color_game_manager.h"
#include "tables/dice_get_front_value.h"

namespace scenes {

// The table's authored values, which the menu, the table screen and the controllers use.
const TableRecord& ColorGameRecord() {
    // Built on the first call and kept for the whole run, so callers may hold the reference.
    static const TableRecord record{
        SelectGame::ColorGame,
        "ColorGame",
        "BtnColorGame",
        "ModeColorGame",
        "RIVOD OZOZ",
        "Three colour dice",
        palette::Red,
        {0, 0, 0},
        GameManager::kColorWords,
        {"BtnGreen", "BtnRed", "BtnBlue", "BtnYellow", "BtnPink", "BtnWhite"},
        "Stake coins on colours, set the power and throw the three dice.\n"
        "A colour shown by one die pays twice the stake, by two dice three times,\n"
        "by all three dice four times.",
        6};
    return record;
}
namespace {

DiceTableLook ColourLook() {
    // Each square pairs a palette colour with the word at the same index, so both lists must share
    // the option order.
    std::array<rt::FaceLook, 6> squares;
    for (std::size_t i = 0; i < 6; ++i)
        squares[i] = {palette::Options[i], GameManager::kColorWords[i]};
    // Right white, left red, up green, down yellow, forward pink, back blue.
    return MakeLook({rt::FaceLook{palette::White, ""},
                     {palette::Red, ""},
                     {palette::Green, ""},
                     {palette::Yellow, ""},
                     {palette::Pink, ""},
                     {palette::Blue, ""}},
                    squares, rt::Color::Hex(0x6b1f2a), rt::Color::Hex(0x8a5a2b));
}

}  // namespace

void BuildColorGameTable(rt::Runtime& rt, MainScene& scene) {
    // The two member pointers tell the shared builder which fields of this game hold the dice and
    // a die's colour.
    ColorGameManager& m = BuildDiceRound<ColorGameManager, CheckIdleColorGame, ColorDice,
                                         ClickColorDice, DiceGetFrontValue>(
        rt, scene.colorGame, "ColorGameManager", ColorGameRecord(), ColourLook(),
        &ColorGameManager::colorDices, &ColorDice::diceColorID);
    // These must stay the colours used on the die faces in ColourLook.
    m.colorRed = palette::Red;
    m.colorGreen = palette::Green;
    m.colorWhite = palette::White;
    m.colorPink = palette::Pink;
    m.colorBlue = palette::Blue;
    m.colorYellow = palette::Yellow;

    GameManager& d = *scene.desk;
    // The effects are read back by position below, so this button order (green, red, blue, yellow,
    // pink, white) and the assignments must change together.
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
