/*
 * Supplies what the shared dice round asks of the colour table: the dice and their records, the
 * holder colours, the locks and the payments. At settlement the round counts faces through the
 * pointers in PaymentOrder, then calls the payment operation of each option shown by one to three
 * dice. That operation goes through Pay back to the shared round, which credits the stored payout
 * and calls ReportWin. Faces are ColorNameWin values while stakes go by option index, so this code
 * converts between the two.
 */
#include "tables/color_game_manager.h"

#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "tables/check_idle_color_game.h"
#include "tables/click_color_dice.h"
#include "tables/color_dice.h"
#include "tables/dice_get_front_value.h"
#include "tables/game_manager.h"
#include "tables/table_hooks.h"

namespace {
// The power of the last throw and the shown help live for one run of the app.
const bool kClearedEachRun =
    dice::ClearEachRun(ColorGameManager::powerStaticBool, ColorGameManager::powerStaticValue,
                       ColorGameManager::isColorGameFreshOpen);
}  // namespace

void ColorGameManager::GetColorValueOfHolder(rt::SceneObject& holder) {
    // The colour comes from the mirror, which copies the record in its own Update, so it can be as
    // old as that last copy.
    const auto* mirror = holder.GetComponent<DiceGetFrontValue>();
    rt::MeshRenderer* top = dice::Round<ColorGameManager>::MarkerMesh(holder);
    if (!mirror || !top) return;
    switch (mirror->colorName) {
        case ColorNameWin::Red_Win:
            top->material->color = colorRed;
            break;
        case ColorNameWin::Blue_Win:
            top->material->color = colorBlue;
            break;
        case ColorNameWin::Green_Win:
            top->material->color = colorGreen;
            break;
        case ColorNameWin::Yellow_Win:
            top->material->color = colorYellow;
            break;
        case ColorNameWin::Pink_Win:
            top->material->color = colorPink;
            break;
        case ColorNameWin::White_Win:
            top->material->color = colorWhite;
            break;
        // A die recorded as None leaves the marker in the colour it had.
        default:
            break;
    }
}

void ColorGameManager::CheckColor(ColorDice& cdm) {
    // Record ignores ids outside 1 to 3 and dice marked for re-throw; otherwise it sets the
    // complete flag and stores the colour, so die 2 fills idColorNames[1].
    dice::Round<ColorGameManager>::Record(*this, cdm.diceColorID, cdm.colorNameWin, idColorNames);
}

dice::DieParts ColorGameManager::DieAt(int index) const {
    const auto i = static_cast<std::size_t>(index);
    // This is called several times a frame; the cache repeats the component lookups only when the
    // die or its body has changed.
    return dieParts[i].At(colorDices[i]);
}

void ColorGameManager::RecordDie(int index) {
    if (ColorDice* die = colorDices[static_cast<std::size_t>(index)]) CheckColor(*die);
}

void ColorGameManager::ShuffleDie(int id) {
    // Dice are matched by their id, not by their place in the array.
    for (ColorDice* die : colorDices)
        if (die && die->diceColorID == id) die->RandomColorDice();
}

void ColorGameManager::LockBets() {
    if (GameManager::instance) GameManager::instance->ColorGameobjectsInteractables(false);
}

void ColorGameManager::ClearIdleTimer() {
    if (CheckIdleColorGame::Instance) CheckIdleColorGame::Instance->resetTimer = 0;
}

// The steps point at this controller's own count fields, so they must not outlive it. With the
// counts starting at 0, two red dice raise redMultiplier to 2, and RedWinMoney is then called with
// 3.
std::array<dice::PaymentStep<ColorGameManager>, 6> ColorGameManager::PaymentOrder() {
    using Step = dice::PaymentStep<ColorGameManager>;
    auto step = [](ColorNameWin c, int* count, void (ColorGameManager::*pay)(int)) {
        return Step{static_cast<int>(c), GameManager::OptionIndexOf(c), count, pay};
    };
    // The order of payment, which is not the option order.
    return {step(ColorNameWin::Red_Win, &redMultiplier, &ColorGameManager::RedWinMoney),
            step(ColorNameWin::Blue_Win, &blueMultiplier, &ColorGameManager::BlueWinMoney),
            step(ColorNameWin::Pink_Win, &pinkMultiplier, &ColorGameManager::PinkWinMoney),
            step(ColorNameWin::White_Win, &whiteMultiplier, &ColorGameManager::WhiteWinMoney),
            step(ColorNameWin::Yellow_Win, &yellowMultiplier, &ColorGameManager::YellowWinMoney),
            step(ColorNameWin::Green_Win, &greenMultiplier, &ColorGameManager::GreenWinMoney)};
}

void ColorGameManager::Pay(ColorNameWin colour, int) {
    // The factor is the settlement's; the operations keep their one argument for the buttons
    // and scenes that name them.
    dice::Round<ColorGameManager>::Pay(*this, GameManager::OptionIndexOf(colour));
}

void ColorGameManager::ReportWin(int option, int count) {
    // The hooks take a colour, so the option index is turned back into one; count is the number of
    // matching dice, not the payout factor.
    const ColorNameWin colour = GameManager::ColorOfOption(option);
    table_hooks::Call(table_hooks::colorMission, SelectGame::ColorGame, colour, count);
    table_hooks::Call(table_hooks::colorTrophy, SelectGame::ColorGame, colour, count);
}
