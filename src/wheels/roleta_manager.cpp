#include "wheels/roleta_manager.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "core/audio_manager.h"
#include "core/money_manager.h"
#include "flow/ui_manager.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/time.h"
#include "tables/game_manager.h"

namespace {

// The help panel opens once per run of the program, so a new run starts with it unseen.
const bool kResetForNewRun =
    (rt::Runtime::OnNewRun([] { RoletaManager::isRoletaFreshOpen = false; }), true);

constexpr float kSectorDegrees = 30;
constexpr int kRestSteps = 12;

// What each colour shows, sounds and pays from; the desk's fields are matched by colour name,
// never by the option index.
struct Colour {
    ColorNameWin name;
    const char* word;
    rt::Sprite RoletaManager::*picture;
    const char* sound;
    bool GameManager::*betFlag;
    int GameManager::*stake;
};

const std::array<Colour, 6> kColours{{
    {ColorNameWin::Red_Win, "PULA", &RoletaManager::colorSpriteRed, "Sound_Pula",
     &GameManager::roleta_isRedBet, &GameManager::roleta_InventoryBetRed},
    {ColorNameWin::Blue_Win, "ASUL", &RoletaManager::colorSpriteBlue, "Sound_Asul",
     &GameManager::roleta_isBlueBet, &GameManager::roleta_InventoryBetBlue},
    {ColorNameWin::Green_Win, "BERDE", &RoletaManager::colorSpriteGreen, "Sound_Berde",
     &GameManager::roleta_isGreenBet, &GameManager::roleta_InventoryBetGreen},
    {ColorNameWin::Yellow_Win, "DILAW", &RoletaManager::colorSpriteYellow, "Sound_Dilaw",
     &GameManager::roleta_isYellowBet, &GameManager::roleta_InventoryBetYellow},
    {ColorNameWin::Pink_Win, "ROSAS", &RoletaManager::colorSpritePink, "Sound_Rosas",
     &GameManager::roleta_isPinkBet, &GameManager::roleta_InventoryBetPink},
    {ColorNameWin::White_Win, "PUTI", &RoletaManager::colorSpriteWhite, "Sound_Puti",
     &GameManager::roleta_isWhiteBet, &GameManager::roleta_InventoryBetWhite},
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
    if (UIManager::instance) UIManager::instance->SetGameState(GameState::Waiting);
}

void RoletaManager::OnEnable() {
    if (isRoletaFreshOpen) return;
    isRoletaFreshOpen = true;
    if (UIManager::instance && UIManager::instance->roletaInfoCanvas)
        UIManager::instance->roletaInfoCanvas->SetActive(true);
}

void RoletaManager::Start() {
    // Steps 0 to 10, then one Move: the wheel first rests at 30 to 330 degrees, never at 0.
    newRandomNummer = rt::Random::Range(0, kRestSteps - 1);
    Move();
}

void RoletaManager::Move() {
    if (newRandomNummer >= kRestSteps - 1) {
        SetWheelAngle(0);
        startAngle = 0;
        newRandomNummer = 0;
        AudioManager::Play("Switch");
        return;
    }
    ++newRandomNummer;
    AudioManager::Play("Switch");
    startAngle = kSectorDegrees * static_cast<float>(newRandomNummer);
    SetWheelAngle(startAngle);
}

void RoletaManager::TurnWheel() {
    if (_sectorsAngles.empty()) {
        rt::Log::Warning("RoletaManager: no sector angles authored; the wheel cannot spin");
        return;
    }
    if (UIManager::instance) UIManager::instance->CloseBetBoardForTheRound();
    if (GameManager::instance) GameManager::instance->RoletaGameobjectsInteractables(false);

    if (powerSliderObject) powerSliderObject->SetActive(false);
    for (rt::Button* b : {btnInfo, btnMove, btnSpin, btnBack})
        if (b) b->interactable = false;

    AudioManager::Play("ButtonPress");
    currentLerpRotationTime = 0;

    // Below 0.3 the count of the previous spin stands (0 after a scene load).
    const float p = powerValue;
    if (p >= 0.3f && p <= 0.4f)
        fullCircles = 5;
    else if (p > 0.4f && p <= 0.6f)
        fullCircles = 10;
    else if (p > 0.6f && p <= 0.8f)
        fullCircles = 15;
    else if (p > 0.8f)
        fullCircles = 20;
    rt::Log::Info(PowerText(powerValue) + "  -  " + std::to_string(fullCircles));

    const int index = rt::Random::Range(0, static_cast<int>(_sectorsAngles.size()));
    randomFinalAngle = _sectorsAngles[static_cast<std::size_t>(index)];
    finalAngle = -(randomFinalAngle + 360.0f * static_cast<float>(fullCircles));

    if (UIManager::instance) UIManager::instance->SetGameState(GameState::Playing);
    AudioManager::Play("WheelSound");
}

void RoletaManager::Update() {
    const float slider = powerSlider ? powerSlider->Value() : 0.0f;
    if (backround) backround->fillAmount = slider;
    // nearbyint rounds a half to the even neighbour in the default rounding mode.
    powerValue = static_cast<float>(std::nearbyint(slider * 100.0f)) / 100.0f;
    currentLerpRotationTime += rt::Time::DeltaTime();

    if (!UIManager::instance || UIManager::instance->GetGameState() != GameState::Playing) return;

    if (currentLerpRotationTime > maxLerpRotationTime || WheelAngle() == finalAngle) {
        UIManager::instance->SetGameState(GameState::Complete);
        currentLerpRotationTime = maxLerpRotationTime;
        startAngle = std::fmod(finalAngle, 360.0f);
        StartRoutine(Delay());
    }

    // Until the end frame startAngle still holds the rest angle before the spin, so the wheel
    // eases from there; on the end frame x is 1 and the wheel lands exactly on finalAngle.
    const float x = maxLerpRotationTime > 0 ? currentLerpRotationTime / maxLerpRotationTime : 1.0f;
    float s = x * x * x * (x * (6.0f * x - 15.0f) + 10.0f);
    s = s < 0 ? 0 : (s > 1 ? 1 : s);
    SetWheelAngle(startAngle + (finalAngle - startAngle) * s);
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

void RoletaManager::RewardColorName(ColorNameWin colorName) {
    UIManager* ui = UIManager::instance;
    if (ui) ui->colorName = colorName;
    if (colorName == ColorNameWin::None) return;

    for (const Colour& c : kColours) {
        if (c.name != colorName) continue;
        if (colorNameWinText) colorNameWinText->text = c.word;
        if (colorWinImage) colorWinImage->sprite = this->*c.picture;
        AudioManager::Play(c.sound);
        GameManager* desk = GameManager::instance;
        if (desk && desk->*c.betFlag) {
            if (btnWatchStarAd) btnWatchStarAd->SetActive(true);
            if (Quorvalen::MoneyManager::Instance)
                Quorvalen::MoneyManager::Instance->AddMoney(5 * (desk->*c.stake));
            // Roleta missions and trophies of this colour advance by 1 here once they exist.
        }
    }
    if (ui) ui->RoletaSetWinColor();
}

float RoletaManager::WheelAngle() const {
    if (!wheel) return 0;
    // The z angle of the z-x-y Euler decomposition of the wheel's local rotation.
    const rt::Quat& q = wheel->localRotation;
    const float sinZ = 2.0f * (q.x * q.y + q.w * q.z);
    const float cosZ = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    float degrees = std::atan2(sinZ, cosZ) / rt::Quat::kDegToRad;
    if (degrees < 0) degrees += 360.0f;
    return degrees >= 360.0f ? degrees - 360.0f : degrees;
}

void RoletaManager::SetWheelAngle(float degrees) {
    if (wheel) wheel->SetLocalEuler({0, 0, degrees});
}
