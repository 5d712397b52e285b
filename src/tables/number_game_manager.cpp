/*
 * Supplies the Pasi side of a dice round and hands the shared work to dice::Round, passing this
 * controller along. A die's reading is recorded in idNumberNames, a marker's
 * NumberDiceGetFrontValue copies its entry during its own Update, and GetNumberValueOfHolder turns
 * that copy into a picture. A marker must therefore have refreshed its mirror after the recording
 * before its picture is set.
 */
#include "tables/number_game_manager.h"

#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "tables/check_idle_pasi_game.h"
#include "tables/click_number_dice.h"
#include "tables/game_manager.h"
#include "tables/number_dice.h"
#include "tables/number_dice_get_front_value.h"
#include "tables/table_hooks.h"

namespace {
// Pasi's last power and shown help live for one run of the app, apart from the Rivod Ozoz's.
const bool kClearedEachRun =
    dice::ClearEachRun(NumberGameManager::powerStaticBool, NumberGameManager::powerStaticValue,
                       NumberGameManager::isPasiGameFreshOpen);
}  // namespace

void NumberGameManager::CheckNumber(NumberDice& ndm) {
    dice::Round<NumberGameManager>::Record(*this, ndm.diceNumberID, ndm.numberNameWin,
                                           idNumberNames);
}

void NumberGameManager::GetNumberValueOfHolder(rt::SceneObject& holder) {
    const auto* mirror = holder.GetComponent<NumberDiceGetFrontValue>();
    rt::MeshRenderer* face = dice::Round<NumberGameManager>::MarkerMesh(holder);
    if (!mirror || !face || mirror->numberName == NumberNameWin::None) return;
    // Only the picture changes; the marker keeps its colour.
    const std::array<const std::string*, 6> pictures{&textureUno,    &textureDos,    &textureTres,
                                                     &textureKwatro, &textureSingko, &textureSais};
    // Numbers count from 1 and pictures from 0, so a value of 3 takes pictures[2], textureTres.
    const int n = static_cast<int>(mirror->numberName);
    if (n >= 1 && n <= 6) face->material->mainTexture = *pictures[static_cast<std::size_t>(n - 1)];
}

// The index is a slot, not a diceNumberID, and is not checked: it must be valid for both dieParts
// and numberDices.
dice::DieParts NumberGameManager::DieAt(int index) const {
    const auto i = static_cast<std::size_t>(index);
    return dieParts[i].At(numberDices[i]);
}

void NumberGameManager::RecordDie(int index) {
    NumberDice* die = numberDices[static_cast<std::size_t>(index)];
    if (die) CheckNumber(*die);
}

// Matches the authored id rather than the slot, so the order of numberDices does not matter; empty
// slots are skipped.
void NumberGameManager::ShuffleDie(int id) {
    for (NumberDice* die : numberDices)
        if (die && die->diceNumberID == id) die->RandomNumberDice();
}

void NumberGameManager::LockBets() {
    if (GameManager* desk = GameManager::instance) desk->PasiGameobjectsInteractables(false);
}

void NumberGameManager::ClearIdleTimer() {
    if (CheckIdlePasiGame* watch = CheckIdlePasiGame::Instance) watch->resetTimer = 0;
}

// Each step carries a pointer to its count, not a copy, so a count changed after the list is built
// is still seen.
std::array<dice::PaymentStep<NumberGameManager>, 6> NumberGameManager::PaymentOrder() {
    const std::array<int*, 6> counts{&unoMultiplier,    &dosMultiplier,    &tresMultiplier,
                                     &kwatroMultiplier, &singkoMultiplier, &saisMultiplier};
    const std::array<void (NumberGameManager::*)(int), 6> pays{
        &NumberGameManager::UnoWinMoney,    &NumberGameManager::DosWinMoney,
        &NumberGameManager::TresWinMoney,   &NumberGameManager::KwatroWinMoney,
        &NumberGameManager::SingkoWinMoney, &NumberGameManager::SaisWinMoney};
    // Pasi pays in its option order, Uno to Sais, which is also the order of the numbers.
    std::array<dice::PaymentStep<NumberGameManager>, 6> steps{};
    // For k = 2 the step is number 3, option index 2, tresMultiplier and TresWinMoney; both arrays
    // above must keep the same order.
    for (std::size_t k = 0; k < 6; ++k)
        steps[k] = {static_cast<int>(k) + 1, static_cast<int>(k), counts[k], pays[k]};
    return steps;
}

void NumberGameManager::Pay(NumberNameWin number, int) {
    // The factor is the settlement's (see ColorGameManager::Pay).
    dice::Round<NumberGameManager>::Pay(*this, GameManager::OptionIndexOf(number));
}

// Takes the option index, 0 to 5, and turns it into the number's name, which both hooks receive
// with the count.
void NumberGameManager::ReportWin(int option, int count) {
    const NumberNameWin number = GameManager::NumberOfOption(option);
    table_hooks::Call(table_hooks::pasiMission, SelectGame::Pasi, number, count);
    table_hooks::Call(table_hooks::pasiTrophy, SelectGame::Pasi, number, count);
}
