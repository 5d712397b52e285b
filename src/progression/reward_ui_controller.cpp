/*
 * Plays the show of a claimed gift: the box shakes and bursts, the amount is counted up, credited
 * and congratulated, and the screen closes. Reward starts it, and CreditOfShow picks coins or
 * stars from rewardType and randomIndex, which must therefore be set beforehand. The amount stays
 * pending until the count ends; PayPending then credits it, or does so from OnDisable if the show
 * is cut short. isRewarding turns away a second show meanwhile, and screenShow records which
 * controller holds the shared screen.
 */
#include "progression/reward_ui_controller.h"

#include <algorithm>
#include <string>

#include "core/audio_manager.h"
#include "core/ledger.h"
#include "core/money_manager.h"
#include "core/owed_credit.h"
#include "core/star_money_manager.h"
#include "platform/animator.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/time.h"
#include "shell/show_and_hide_game_objects.h"

namespace {

constexpr double kShakeSeconds = 2.0;
constexpr double kShakeStep = 0.07;
// The growth is paced for 0.2 seconds but stopped after 0.15, which is why the box is hidden
// before it reaches kBurstScale.
constexpr double kBurstSeconds = 0.15;
constexpr double kBurstFullSeconds = 0.2;
constexpr float kBurstScale = 20;
constexpr double kCountStep = 0.03;

void SetActive(rt::SceneObject* o, bool active) {
    if (o) o->SetActive(active);
}

void SetText(rt::Text* t, const std::string& text) {
    if (t) t->text = text;
}

rt::Image* ImageOf(rt::SceneObject* o) {
    return o ? o->GetComponent<rt::Image>() : nullptr;
}

double Now() {
    return rt::Time::NowPrecise();
}

}  // namespace

// A call during a running show is dropped, not queued. The flag tested here is set inside the
// routine, before its first wait.
void RewardUIController::Reward(int rewardValue) {
    if (isRewarding) return;
    StartRoutine(CRPlayRewardAnim(rewardValue));
}

void RewardUIController::Close() {
    if (isRewarding) return;
    Object().SetActive(false);
}

void RewardUIController::Show() {
    if (auto* sh = Object().GetComponent<ShowAndHideGameObjects>()) sh->ButtonPressShow();
}

void RewardUIController::Hide() {
    // The screen is shared by every gift: a show closes it only while it is still its own,
    // never under the show of the gift claimed after it.
    if (screenShow != this) return;
    // Given up before hiding, so a second Hide from the same show does nothing.
    screenShow = nullptr;
    if (auto* sh = Object().GetComponent<ShowAndHideGameObjects>()) sh->ButtonPressHide();
}

// Read twice in a show, once to set the pending credit and once after the burst to choose the
// count. rewardType and randomIndex must not change in between, or the two would disagree.
RewardUIController::Credit RewardUIController::CreditOfShow() const {
    switch (rewardType) {
        case RewardType::CoinReward:
            return Credit::Coins;
        case RewardType::StarsReward:
            return Credit::Stars;
        case RewardType::RandomReward:
            return randomIndex == 1 ? Credit::Coins
                                    : (randomIndex == 2 ? Credit::Stars : Credit::None);
        default:
            return Credit::None;
    }
}

void RewardUIController::PayPending() {
    // Cleared before paying, so the amount is credited once even when both the end of the count
    // and OnDisable come here.
    const Credit credit = std::exchange(pendingCredit, Credit::None);
    if (credit == Credit::None) return;
    // A claimed gift's amount is owed in the store since the claim; paying clears the debt.
    if (!creditSource.empty() && owed_credit::Pay(creditSource)) return;
    // Reached when the gift names no source or Pay returns false; the amount then goes straight to
    // the wallet.
    ledger::Cause cause("gift");
    if (credit == Credit::Coins && Quorvalen::MoneyManager::Instance)
        Quorvalen::MoneyManager::Instance->AddMoney(pendingAmount);
    if (credit == Credit::Stars && Quorvalen::StarMoneyManager::Instance)
        Quorvalen::StarMoneyManager::Instance->AddStarMoney(pendingAmount);
}

// Pays what an interrupted show still holds and frees the controller for the next Reward. If the
// count had already ended, for instance during the three seconds of congratulations, pendingCredit
// is None and nothing more is paid.
void RewardUIController::OnDisable() {
    if (screenShow == this) screenShow = nullptr;
    if (!isRewarding) return;
    if (pendingCredit != Credit::None)
        rt::Log::Info("RewardUIController: a gift's show was cut short; its " +
                      std::to_string(pendingAmount) +
                      (pendingCredit == Credit::Coins ? " coins" : " stars") +
                      " are credited at once");
    PayPending();
    isRewarding = false;
}

// Runs the shake and the burst, then hands over to CoinReward or StarReward. isRewarding is still
// true when this routine ends in those cases; the counting routine clears it after closing the
// screen.
rt::Routine RewardUIController::CRPlayRewardAnim(int rewardValue) {
    screenShow = this;
    Show();
    isRewarding = true;
    // Set before the first wait, so that OnDisable finds the amount whichever wait the show is cut
    // at.
    pendingCredit = CreditOfShow();
    pendingAmount = rewardValue;
    SetActive(btnDone, false);
    SetActive(rewardImage, false);
    SetText(congratsText, "");
    SetActive(rewardPanel, false);
    SetActive(animatedGiftBox, true);
    rt::Image* box = ImageOf(animatedGiftBox);

    double start = Now();
    // With a step of 0.07 seconds the two seconds hold at most 29 shakes, the last starting at
    // about 1.96.
    while (Now() - start < kShakeSeconds) {
        switch (rewardType) {
            case RewardType::RandomReward:
                if (box) box->sprite = giftSprite;
                AudioManager::Play("GiftShake");
                // An authored list with no colours leaves the tint alone.
                if (box && !giftColors.empty())
                    box->color = giftColors[static_cast<std::size_t>(
                        rt::Random::Range(0, static_cast<int>(giftColors.size())))];
                break;
            case RewardType::CoinReward:
            case RewardType::StarsReward:
                if (box) {
                    box->sprite = rewardType == RewardType::CoinReward ? coinSprite : starSprite;
                    // White removes a tint that a random gift's show may have left on the box.
                    box->color = rt::Color::White();
                }
                AudioManager::Play("Coin");
                break;
            default:
                break;
        }
        if (animatedGiftBox) {
            // Each shake sets a fresh angle and scale instead of adding to the last, so the box
            // does not drift. The scales are drawn per axis, which also squashes it.
            animatedGiftBox->SetLocalEuler({0, 0, rt::Random::Range(-10.0f, 10.0f)});
            animatedGiftBox->SetLocalScale({rt::Random::Range(0.9f, 1.3f),
                                            rt::Random::Range(0.9f, 1.3f),
                                            rt::Random::Range(0.9f, 1.3f)});
        }
        co_await rt::WaitForSeconds{kShakeStep};
    }

    // The burst: towards twenty times the size, about three quarters of the way when hidden.
    start = Now();
    // The burst grows from whatever scale the last shake left. From 1 on an axis, three quarters
    // of the way is 1 + 19 * 0.75 = 15.25.
    const rt::Vec3 s = animatedGiftBox ? animatedGiftBox->LocalScale() : rt::Vec3::One();
    while (Now() - start < kBurstSeconds) {
        const float k = static_cast<float>(std::min(1.0, (Now() - start) / kBurstFullSeconds));
        if (animatedGiftBox)
            animatedGiftBox->SetLocalScale({s.x + (kBurstScale - s.x) * k,
                                            s.y + (kBurstScale - s.y) * k,
                                            s.z + (kBurstScale - s.z) * k});
        co_await rt::NextFrame{};
    }
    // The box is hidden at its burst size; the first shake of the next show overwrites both scale
    // and angle.
    SetActive(animatedGiftBox, false);
    SetActive(rewardPanel, true);

    switch (CreditOfShow()) {
        case Credit::Coins:
            StartRoutine(CoinReward(rewardValue));
            break;
        case Credit::Stars:
            StartRoutine(StarReward(rewardValue));
            break;
        default:
            // Nothing to pay. The screen still closes and the presentation takes the next
            // gift, instead of staying open and deaf for the rest of the scene.
            pendingCredit = Credit::None;
            co_await rt::WaitForSeconds{3.0};
            Hide();
            isRewarding = false;
            break;
    }
}

// Replaces the pending values with what was counted, then pays at once. The credit is therefore
// settled before the congratulation, and a show closed from here on loses nothing.
void RewardUIController::CreditCounted(Credit kind, int amount) {
    AudioManager::Play("BuySound");
    AudioManager::Play("GiftCoinReward");
    pendingCredit = kind;
    pendingAmount = amount;
    PayPending();
}

// Called after the credit, so the done button, hidden since the start of the show, appears only
// once the amount has been handled.
void RewardUIController::Congratulate(const std::string& text, const rt::Sprite& picture) {
    SetText(congratsText, text);
    SetActive(btnDone, true);
    if (rt::Image* img = ImageOf(rewardImage)) img->sprite = picture;
    SetActive(rewardImage, true);
    if (auto* anim = rewardPanel ? rewardPanel->GetComponent<rt::Animator>() : nullptr)
        anim->SetTrigger("Reward");
}

rt::Routine RewardUIController::CoinReward(int rewardValueTemp) {
    const int v = rewardValueTemp;
    // The count starts at a step near the amount to keep it short: 1200 starts at 1000 and shows
    // 201 numbers, about six seconds. Exactly 700 shows one number. Below 500 the start is already
    // past the amount, so no number is shown and the credit follows directly.
    int n = v < 700 ? 500 : (v < 1000 ? 700 : (v < 1500 ? 1000 : 1500));
    rewardStartNum = n;
    for (; n <= v; ++n) {
        SetText(rewardText, "P. " + std::to_string(n));
        AudioManager::Play("TickReward");
        co_await rt::WaitForSeconds{kCountStep};
    }
    CreditCounted(Credit::Coins, v);
    co_await rt::WaitForSeconds{0.2};

    Congratulate("CONGRATS!\nYOU HAVE EARNED\n" + std::to_string(v) + " COINS!", coinSprite);
    co_await rt::WaitForSeconds{3.0};
    Hide();
    isRewarding = false;
}

rt::Routine RewardUIController::StarReward(int rewardValueTemp) {
    const int v = rewardValueTemp;
    // Stars count from zero with both ends included: 50 stars show 51 numbers in about one and a
    // half seconds, and an amount of 0 shows a single "0". The time grows with the amount, since
    // there is no higher start as for coins.
    for (int n = 0; n <= v; ++n) {
        SetText(rewardText, std::to_string(n));
        AudioManager::Play("TickReward");
        co_await rt::WaitForSeconds{kCountStep};
    }
    CreditCounted(Credit::Stars, v);
    co_await rt::WaitForSeconds{0.2};

    Congratulate("CONGRATS!\nYOU HAVE EARNED \n" + std::to_string(v) + " STARS!", starSprite);
    co_await rt::WaitForSeconds{3.0};
    // The screen is released before isRewarding falls, so this controller takes a new show only
    // after its own has closed.
    Hide();
    isRewarding = false;
}
