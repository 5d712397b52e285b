#include "wheels/lucky_roleta_manager.h"

#include <cctype>
#include <cmath>
#include <string>

#include "core/audio_manager.h"
#include "core/ledger.h"
#include "core/owed_credit.h"
#include "core/money_manager.h"
#include "core/power.h"
#include "core/number_format.h"
#include "core/star_money_manager.h"
#include "platform/dialog.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/settings_store.h"
#include "platform/time.h"
#include "services/ad_manager.h"
#include "wheels/lucky_roleta_prizes.h"
#include "wheels/wheel_motion.h"
#include "wheels/wheels_keys.h"

namespace {

using wheel_motion::kRestSteps;
constexpr int kMainScene = 2;
// A chance table's "no row" (or a row at 0) sends the wheel here: the 500-coin sector.
constexpr float kFallbackSector = 150;
constexpr std::string_view kOwedStars = "prize wheel stars";
constexpr std::string_view kOwedCoins = "prize wheel coins";

std::string Capitals(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

void LuckyRoletaManager::Awake() {
    Instance = this;
    ClearOnDestroy(Instance);
    thisGameState = ThisGameState::Waiting;
}

void LuckyRoletaManager::Start() {
    if (btnMove) btnMove->onClick.AddListener([this] { Move(); });
    if (btnSpin) btnSpin->onClick.AddListener([this] { TurnWheel(); });
    if (btnPlay) btnPlay->onClick.AddListener([this] { Play(); });
    if (btnClaim)
        btnClaim->onClick.AddListener([this] {
            rt::Runtime& runtime = Object().GetRuntime();
            runtime.LoadScene(runtime.ActiveSceneIndex());
        });

    // Steps 0 to 10, then one Move: the wheel first rests at 30 to 330 degrees, never at 0.
    newRandomNummer = rt::Random::Range(0, kRestSteps - 1);
    Move();

    // An empty list leaves no table in force: with the cheat on, the first spin then targets 0.
    if (!moneyChanceTablesList.empty()) {
        const int index = rt::Random::Range(0, static_cast<int>(moneyChanceTablesList.size()));
        moneyChanceTable = &moneyChanceTablesList[static_cast<std::size_t>(index)];
    }

    if (starText && Quorvalen::StarMoneyManager::Instance)
        starText->text = " " + FormatPlain(Quorvalen::StarMoneyManager::Instance->StarMoney());
    if (coinText && Quorvalen::MoneyManager::Instance)
        coinText->text = "P. " + FormatGrouped(Quorvalen::MoneyManager::Instance->Money());
}

void LuckyRoletaManager::Move() {
    AudioManager::Play("Switch");
    startAngle = wheel_motion::NextRestStep(newRandomNummer);
    SetWheelAngle(startAngle);
}

void LuckyRoletaManager::PlayButton(bool isAdReady) {
    if (isAdReady && pleaseWaitText) pleaseWaitText->text.clear();
    if (btnPlay) btnPlay->interactable = isAdReady;
}

void LuckyRoletaManager::Play() {
    if (rt::SettingsStore::GetPlainInt(keys::ShowConfirmationAdsroleta) == 1) {
        Claim();
        return;
    }
    rt::ConfirmationDialog dialog;
    dialog.title = "Dader Edived";
    dialog.message = "You must watch ads to play Dader Edived";
    // Through the live controller: the answer may come after this scene has gone.
    dialog.onPositive = [] {
        if (Instance) Instance->Claim();
    };
    dialog.Show();
}

void LuckyRoletaManager::Claim() {
    if (AdManager::Instance) AdManager::Instance->ShowRewardedAd();
    if (rt::SettingsStore::GetPlainInt(keys::ShowConfirmationAdsroleta) != 1)
        rt::SettingsStore::SetPlainBool(keys::ShowConfirmationAdsroleta, true);
}

rt::Routine LuckyRoletaManager::CallReward() {
    co_await rt::EndOfFrame{};
    if (canvasButtons) canvasButtons->SetActive(false);
    if (canvasRoleta) canvasRoleta->SetActive(true);
}

void LuckyRoletaManager::GoBackToMainScene() {
    Object().GetRuntime().LoadScene(kMainScene);
}

void LuckyRoletaManager::TurnWheel() {
    if (powerSliderObject) powerSliderObject->SetActive(false);
    for (rt::Button* b : {btnMove, btnSpin})
        if (b) b->interactable = false;
    AudioManager::Play("ButtonPress");
    currentLerpRotationTime = 0;

    // Below 0.3 the count of the previous spin stands (0 after a scene load).
    fullCircles = wheel_motion::FullCircles(powerValue, fullCircles);

    if (!isCheat) {
        if (!_sectorsAngles.empty()) {
            const int index = rt::Random::Range(0, static_cast<int>(_sectorsAngles.size()));
            randomFinalAngle = _sectorsAngles[static_cast<std::size_t>(index)];
        } else {
            rt::Log::Warning("LuckyRoletaManager: no sector angles authored");
        }
    } else if (moneyChanceTable) {
        const int v = moneyChanceTable->CalculateMoneyChance();
        randomFinalAngle = v != 0 ? static_cast<float>(v) : kFallbackSector;
    }
    // With the cheat on and no table the previous target stands (0 after a scene load).

    thisGameState = ThisGameState::Playing;
    finalAngle = -(randomFinalAngle + 360.0f * static_cast<float>(fullCircles));
    // The prize is drawn now; it is owed from here, so leaving the wheel (or the game) before
    // it lands never loses what the video paid for.
    if (const auto prize = LuckyRoletaPrizeAtRest(std::fmod(finalAngle, 360.0f))) {
        rt::SettingsStore::Group group;
        if (prize->stars > 0)
            owed_credit::Owe(kOwedStars, {true, prize->stars, "prize wheel", prize->text});
        if (prize->coins > 0)
            owed_credit::Owe(kOwedCoins, {false, prize->coins, "prize wheel", prize->text});
    }
    AudioManager::Play("WheelSound");
}

void LuckyRoletaManager::OnDisable() {
    // The scene goes (BACK, Escape, quitting) while the wheel turns or waits to pay.
    if (owed_credit::Owed(kOwedStars) || owed_credit::Owed(kOwedCoins)) {
        const auto prize = LuckyRoletaPrizeAtRest(std::fmod(finalAngle, 360.0f));
        rt::Log::Info("LuckyRoletaManager: the wheel was left before it stopped; its prize " +
                      std::string(prize ? prize->text : "") + " is credited now");
        PayOwedPrize();
    }
}

bool LuckyRoletaManager::PayOwedPrize() {
    rt::SettingsStore::Group group;
    const bool stars = owed_credit::Pay(kOwedStars);
    const bool coins = owed_credit::Pay(kOwedCoins);
    return stars || coins;
}

void LuckyRoletaManager::Update() {
    const float slider = powerSlider ? powerSlider->Value() : 0.0f;
    if (backround) backround->fillAmount = slider;
    // The slider's value to the hundredth, halves to the even neighbour, as the dice read it.
    powerValue = power::RoundPower(slider);
    currentLerpRotationTime += rt::Time::DeltaTime();

    if (thisGameState != ThisGameState::Playing) return;

    if (currentLerpRotationTime > maxLerpRotationTime || WheelAngle() == finalAngle) {
        currentLerpRotationTime = maxLerpRotationTime;
        thisGameState = ThisGameState::Complete;
        startAngle = std::fmod(finalAngle, 360.0f);
        StartRoutine(Delay());
    }

    // On the end frame x is 1 and the wheel lands exactly on finalAngle.
    const float x = maxLerpRotationTime > 0 ? currentLerpRotationTime / maxLerpRotationTime : 1.0f;
    SetWheelAngle(startAngle + (finalAngle - startAngle) * wheel_motion::Ease(x));
}

rt::Routine LuckyRoletaManager::Delay() {
    co_await rt::WaitForSeconds(1.3);
    co_await rt::EndOfFrame{};
    for (rt::Button* b : {btnMove, btnSpin})
        if (b) b->Object().SetActive(false);
    if (rewardPanel) rewardPanel->SetActive(true);
    if (btnClaim && btnClaim->Object().Parent()) btnClaim->Object().Parent()->SetActive(true);
    GiveAwardByAngle();
}

void LuckyRoletaManager::GiveAwardByAngle() {
    if (const auto prize = LuckyRoletaPrizeAtRest(startAngle)) RewardPrizeName(prize->prize);
}

void LuckyRoletaManager::RewardPrizeName(LuckyRoletaPrizeWin prizeName) {
    const auto prize = LuckyRoletaPrizeOf(prizeName);
    if (!prize || (prize->coins == 0 && prize->stars == 0)) return;
    if (rewardWinText) rewardWinText->text = Capitals(prize->text);
    // The prize owed since SPIN is paid here; a prize named without a spin is paid as is.
    if (PayOwedPrize()) return;
    ledger::Cause cause("prize wheel", prize->text);
    if (prize->stars > 0 && Quorvalen::StarMoneyManager::Instance)
        Quorvalen::StarMoneyManager::Instance->AddStarMoney(prize->stars);
    if (prize->coins > 0 && Quorvalen::MoneyManager::Instance)
        Quorvalen::MoneyManager::Instance->AddMoney(prize->coins);
}

float LuckyRoletaManager::WheelAngle() const {
    return wheel_motion::AngleOf(wheel);
}

void LuckyRoletaManager::SetWheelAngle(float degrees) {
    wheel_motion::SetAngle(wheel, degrees);
}
