#include "wheels/roleta_manager.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "core/audio_manager.h"
#include "core/ledger.h"
#include "core/money_manager.h"
#include "core/number_format.h"
#include "core/power.h"
#include "core/receipt.h"
#include "core/round_record.h"
#include "core/round_seed.h"
#include "core/round_state.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/settings_store.h"
#include "platform/time.h"
#include "tables/desk_table.h"
#include "tables/game_manager.h"
#include "tables/table_hooks.h"
#include "wheels/wheel_motion.h"

namespace {

// The help panel opens once per run of the program, so a new run starts with it unseen.
const bool kResetForNewRun =
    (rt::Runtime::OnNewRun([] { RoletaManager::isRoletaFreshOpen = false; }), true);

using wheel_motion::kRestSteps;
using wheel_motion::kSectorDegrees;

// What each colour shows and sounds; its word is the desk's word for the colour's option.
struct Colour {
    ColorNameWin name;
    rt::Sprite RoletaManager::*picture;
    const char* sound;
};

const std::array<Colour, 6> kColours{{
    {ColorNameWin::Red_Win, &RoletaManager::colorSpriteRed, "Sound_Pula"},
    {ColorNameWin::Blue_Win, &RoletaManager::colorSpriteBlue, "Sound_Asul"},
    {ColorNameWin::Green_Win, &RoletaManager::colorSpriteGreen, "Sound_Berde"},
    {ColorNameWin::Yellow_Win, &RoletaManager::colorSpriteYellow, "Sound_Dilaw"},
    {ColorNameWin::Pink_Win, &RoletaManager::colorSpritePink, "Sound_Rosas"},
    {ColorNameWin::White_Win, &RoletaManager::colorSpriteWhite, "Sound_Puti"},
}};

// The colour under the pointer at rest angle -30 x i, for i = 0 to 11.
constexpr std::array<ColorNameWin, kRestSteps> kColourAtRestStep{
    ColorNameWin::Green_Win,  ColorNameWin::Pink_Win, ColorNameWin::White_Win,
    ColorNameWin::Yellow_Win, ColorNameWin::Blue_Win, ColorNameWin::Red_Win,
    ColorNameWin::Green_Win,  ColorNameWin::Pink_Win, ColorNameWin::White_Win,
    ColorNameWin::Yellow_Win, ColorNameWin::Blue_Win, ColorNameWin::Red_Win};

// The power as the log shows it: the shortest digits that read back as the same value (0.55).
std::string PowerText(float power) {
    std::array<char, 32> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), power);
    return ec == std::errc() ? std::string(buffer.data(), end) : std::string("?");
}

}  // namespace

void RoletaManager::Awake() {
    instance = this;
    ClearOnDestroy(instance);
    round_state::SetState(GameState::Waiting);
}

void RoletaManager::OnEnable() {
    if (isRoletaFreshOpen) return;
    isRoletaFreshOpen = true;
    if (infoCanvas) infoCanvas->SetActive(true);
}

void RoletaManager::Start() {
    // Steps 0 to 10, then one Move: the wheel first rests at 30 to 330 degrees, never at 0.
    newRandomNummer = rt::Random::Range(0, kRestSteps - 1);
    Move();
}

void RoletaManager::Move() {
    AudioManager::Play("Switch");
    startAngle = wheel_motion::NextRestStep(newRandomNummer);
    SetWheelAngle(startAngle);
}

void RoletaManager::TurnWheel() {
    if (_sectorsAngles.empty()) {
        rt::Log::Warning("RoletaManager: no sector angles authored; the wheel cannot spin");
        return;
    }
    // The spin fixes the stakes: the board closes, no stake is taken or returned after it.
    table_hooks::CloseBetBoard();
    if (GameManager::instance) {
        GameManager::instance->FixStakes(SelectGame::Roleta, powerValue);
        GameManager::instance->RoletaGameobjectsInteractables(false);
    }

    if (powerSliderObject) powerSliderObject->SetActive(false);
    for (rt::Button* b : {btnInfo, btnMove, btnSpin, btnBack})
        if (b) b->interactable = false;

    AudioManager::Play("ButtonPress");
    currentLerpRotationTime = 0;

    // Below 0.3 the count of the previous spin stands (0 after a scene load).
    fullCircles = wheel_motion::FullCircles(powerValue, fullCircles);
    rt::Log::Info(PowerText(powerValue) + "  -  " + std::to_string(fullCircles));

    // The round's own draw: the seed committed to before the stakes decides the sector.
    const int index = round_seed::Flight().Range(0, static_cast<int>(_sectorsAngles.size()));
    randomFinalAngle = _sectorsAngles[static_cast<std::size_t>(index)];
    finalAngle = -(randomFinalAngle + 360.0f * static_cast<float>(fullCircles));

    round_state::SetState(GameState::Playing);
    AudioManager::Play("WheelSound");
}

void RoletaManager::Update() {
    const float slider = powerSlider ? powerSlider->Value() : 0.0f;
    if (backround) backround->fillAmount = slider;
    // The slider's value to the hundredth, halves to the even neighbour, as the dice read it.
    powerValue = power::RoundPower(slider);
    currentLerpRotationTime += rt::Time::DeltaTime();

    if (round_state::State() != GameState::Playing) return;

    if (currentLerpRotationTime > maxLerpRotationTime || WheelAngle() == finalAngle) {
        round_state::SetState(GameState::Complete);
        currentLerpRotationTime = maxLerpRotationTime;
        startAngle = std::fmod(finalAngle, 360.0f);
        StartRoutine(Delay());
    }

    // Until the end frame startAngle still holds the rest angle before the spin, so the wheel
    // eases from there; on the end frame x is 1 and the wheel lands exactly on finalAngle.
    const float x = maxLerpRotationTime > 0 ? currentLerpRotationTime / maxLerpRotationTime : 1.0f;
    SetWheelAngle(startAngle + (finalAngle - startAngle) * wheel_motion::Ease(x));
}

rt::Routine RoletaManager::Delay() {
    co_await rt::WaitForSeconds(1.3);
    co_await rt::EndOfFrame{};
    for (rt::Button* b : {btnInfo, btnMove, btnSpin, btnBack})
        if (b) b->Object().SetActive(false);
    if (btnRestart) btnRestart->SetActive(true);
    if (rewardPanel) rewardPanel->SetActive(true);
    GiveAwardByAngle();
}

void RoletaManager::GiveAwardByAngle() {
    for (int i = 0; i < kRestSteps; ++i)
        if (startAngle == -kSectorDegrees * static_cast<float>(i)) {
            RewardColorName(kColourAtRestStep[static_cast<std::size_t>(i)]);
            return;
        }
}

RoundResult RoletaManager::Settle(ColorNameWin colorName) const {
    RoundResult settled;
    settled.table = SelectGame::Roleta;
    settled.mode = round_state::Mode();
    settled.wheelColor = colorName;
    std::optional<DeskTable> desk;
    if (GameManager::instance)
        desk.emplace(*DeskTable::Of(*GameManager::instance, SelectGame::Roleta));
    for (std::size_t k = 0; k < 6; ++k) {
        const bool shown = colorName != ColorNameWin::None &&
                           GameManager::ColorOfOption(static_cast<int>(k)) == colorName;
        settled.options[k] = OptionResult::Settle(desk ? desk->StandingStake(k) : 0, shown ? 1 : 0,
                                                  shown ? 5 : 0, settled.mode);
    }
    return settled;
}

void RoletaManager::RewardColorName(ColorNameWin colorName) {
    if (RoundState::current) RoundState::current->colorName = colorName;
    if (colorName == ColorNameWin::None) return;
    result = Settle(colorName);
    // The payout, its missions' and trophies' counts and the end of the round in the air are
    // one step in the store.
    rt::SettingsStore::Group group;
    ledger::Cause cause("payout", ToString(SelectGame::Roleta));
    // As at the dice tables: the stakes leave the buttons, and a winning one shows its payout.
    std::optional<DeskTable> desk;
    if (GameManager::instance)
        desk.emplace(*DeskTable::Of(*GameManager::instance, SelectGame::Roleta));
    if (desk)
        for (rt::Text** label : desk->labels)
            if (*label) (*label)->text.clear();

    for (const Colour& c : kColours) {
        if (c.name != colorName) continue;
        const int option = GameManager::OptionIndexOf(colorName);
        if (colorNameWinText)
            colorNameWinText->text = GameManager::kColorWords[static_cast<std::size_t>(option)];
        if (colorWinImage) colorWinImage->sprite = this->*c.picture;
        AudioManager::Play(c.sound);
        const OptionResult& won = result.options[static_cast<std::size_t>(option)];
        if (won.payout > 0) {
            if (btnWatchStarAd) btnWatchStarAd->SetActive(true);
            if (Quorvalen::MoneyManager::Instance)
                Quorvalen::MoneyManager::Instance->AddMoney(won.payout);
            if (desk)
                if (rt::Text* label = *desk->labels[static_cast<std::size_t>(option)])
                    label->text = FormatGrouped(won.payout);
            table_hooks::Call(table_hooks::colorMission, SelectGame::Roleta, colorName, 1);
            table_hooks::Call(table_hooks::colorTrophy, SelectGame::Roleta, colorName, 1);
        }
    }
    round_record::Clear();
    receipts::Settle(result);
    group.End();
    // The result display and every later reader take the settled value from here.
    RoundResult::Published.Raise(result);
    // A settled round is kept through a power loss, not only a crash.
    rt::SettingsStore::Commit();
}

float RoletaManager::WheelAngle() const {
    return wheel_motion::AngleOf(wheel);
}

void RoletaManager::SetWheelAngle(float degrees) {
    wheel_motion::SetAngle(wheel, degrees);
}
