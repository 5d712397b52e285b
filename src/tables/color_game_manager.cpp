#include "tables/color_game_manager.h"

#include "flow/ui_manager.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "tables/check_idle_color_game.h"
#include "tables/click_color_dice.h"
#include "tables/color_dice.h"
#include "tables/dice_get_front_value.h"
#include "tables/game_manager.h"

namespace {
// The power of the last throw and the shown help live for one run of the app.
const bool kClearedEachRun =
    dice::ClearEachRun(ColorGameManager::powerStaticBool, ColorGameManager::powerStaticValue,
                       ColorGameManager::isColorGameFreshOpen);
}  // namespace

void ColorGameManager::GetColorValueOfHolder(rt::SceneObject& holder) {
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
        default:
            break;
    }
}

void ColorGameManager::CheckColor(ColorDice& cdm) {
    dice::Round<ColorGameManager>::Record(*this, cdm.diceColorID, cdm.colorNameWin, idColorNames);
}

dice::DieParts ColorGameManager::DieAt(int index) const {
    return dice::PartsOf<ClickColorDice>(colorDices[static_cast<std::size_t>(index)]);
}

void ColorGameManager::RecordDie(int index) {
    if (ColorDice* die = colorDices[static_cast<std::size_t>(index)]) CheckColor(*die);
}

void ColorGameManager::ShuffleDie(int id) {
    for (ColorDice* die : colorDices)
        if (die && die->diceColorID == id) die->RandomColorDice();
}

void ColorGameManager::LockBets() {
    if (GameManager::instance) GameManager::instance->ColorGameobjectsInteractables(false);
}

void ColorGameManager::ClearIdleTimer() {
    if (CheckIdleColorGame::Instance) CheckIdleColorGame::Instance->resetTimer = 0;
}

void ColorGameManager::ShowResult() {
    if (UIManager::instance) UIManager::instance->ColorGameSetWinColor();
}

std::array<dice::Payment<ColorGameManager>, 6> ColorGameManager::Payments() {
    using P = dice::Payment<ColorGameManager>;
    GameManager* d = GameManager::instance;
    // The desk's stakes, flags and labels in option order: green, red, blue, yellow, pink, white.
    const std::array<int, 6> stakes =
        d ? std::array<int, 6>{d->colorGame_InventoryBetGreen, d->colorGame_InventoryBetRed,
                               d->colorGame_InventoryBetBlue,  d->colorGame_InventoryBetYellow,
                               d->colorGame_InventoryBetPink,  d->colorGame_InventoryBetWhite}
          : std::array<int, 6>{};
    const std::array<bool, 6> flags =
        d ? std::array<bool, 6>{d->colorGame_isGreenBet, d->colorGame_isRedBet,
                                d->colorGame_isBlueBet,  d->colorGame_isYellowBet,
                                d->colorGame_isPinkBet,  d->colorGame_isWhiteBet}
          : std::array<bool, 6>{};
    const std::array<rt::Text*, 6> labels =
        d ? std::array<rt::Text*, 6>{d->colorGame_greenBetText, d->colorGame_redBetText,
                                     d->colorGame_blueBetText,  d->colorGame_yellowBetText,
                                     d->colorGame_pinkBetText,  d->colorGame_whiteBetText}
          : std::array<rt::Text*, 6>{};
    auto row = [&](ColorNameWin c, int* count, void (ColorGameManager::*pay)(int)) {
        const auto k = static_cast<std::size_t>(GameManager::OptionIndexOf(c));
        return P{static_cast<int>(c), count, stakes[k], flags[k], labels[k], pay};
    };
    // The order of payment.
    return {row(ColorNameWin::Red_Win, &redMultiplier, &ColorGameManager::RedWinMoney),
            row(ColorNameWin::Blue_Win, &blueMultiplier, &ColorGameManager::BlueWinMoney),
            row(ColorNameWin::Pink_Win, &pinkMultiplier, &ColorGameManager::PinkWinMoney),
            row(ColorNameWin::White_Win, &whiteMultiplier, &ColorGameManager::WhiteWinMoney),
            row(ColorNameWin::Yellow_Win, &yellowMultiplier, &ColorGameManager::YellowWinMoney),
            row(ColorNameWin::Green_Win, &greenMultiplier, &ColorGameManager::GreenWinMoney)};
}

void ColorGameManager::Pay(ColorNameWin colour, int x) {
    for (const auto& row : Payments())
        if (row.face == static_cast<int>(colour)) dice::Round<ColorGameManager>::Pay(*this, row, x);
}
