/*
 * Keeps the clock of one timed gift and turns it into a button, a label and a payment. Update
 * polls the stored next time and passes the result to SetIsRewardNowAvailable, whose event drives
 * the button. A claim runs in two halves: GrabGift, perhaps after a dialog, registers the gift in
 * PendingRewards and asks for the advertisement; DailyRewardItems::CallReward later calls
 * GrabDailyReward, which draws and owes the amount and moves the time on. The stored time decides
 * whether a gift is paid, and the flag catches up with it at the next Update.
 */
#include "progression/daily_reward_controller.h"

#include <charconv>
#include <cstdio>

#include "core/audio_manager.h"
#include "core/owed_credit.h"
#include "platform/dialog.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/settings_store.h"
#include "progression/gift_hooks.h"
#include "progression/pending_rewards.h"
#include "progression/progression_keys.h"
#include "progression/reward_ui_controller.h"
#include "services/ad_manager.h"

namespace {

bool HidesWhileWaiting(int id) {
    return id == 8 || id == 9;
}

}  // namespace

// Update calls this every frame, so the equality test turns a polled state into one event per
// change. The flag is set before the event goes out, so a handler that reads it sees the new
// value.
void DailyRewardController::SetIsRewardNowAvailable(bool value) {
    if (value == isRewardNowAvailable) return;
    isRewardNowAvailable = value;
    OnRewardAvailable.Raise(value, value);
}

void DailyRewardController::Awake() {
    Instance = this;
    ClearOnDestroy(Instance);
    rt::SettingsStore::Init();
}

void DailyRewardController::OnEnable() {
    OnRewardAvailable.Attach(this, &DailyRewardController::Event_IsRewardNowAvailable);
}

void DailyRewardController::OnDisable() {
    OnRewardAvailable.Detach(this);
    if (rt::Tweens::IsRunning()) tween.Kill(false);
}

void DailyRewardController::Start() {
    if (buttonGameObject)
        tween = rt::Tweens::ScaleTo(*buttonGameObject, {1.1f, 1.1f, 1.1f}, 0.5f)
                    .SetEase(rt::Ease::InOutSine)
                    .SetLoops(-1, rt::LoopType::Yoyo);
    // OnRewardAvailable is raised on a change alone, so a gift that starts out waiting gets no
    // event to hide its button; ids 8 and 9 are hidden here instead.
    if (HidesWhileWaiting(drc_ID) && !isRewardNowAvailable && buttonGameObject)
        buttonGameObject->SetActive(false);
}

void DailyRewardController::Update() {
    const double left = TimeUntilReward();
    SetIsRewardNowAvailable(left <= 0);
    if (disableDailyReward || left <= 0) return;
    if (dailyRewardText) dailyRewardText->text = CountdownText(left);
}

std::string DailyRewardController::CountdownText(double seconds) {
    // The parts of the time left, each cut to whole units; days drop out.
    const auto total = static_cast<long long>(seconds);
    // 93784 seconds are 26 hours, 3 minutes and 4 seconds; 26 modulo 24 leaves 2, so the text is
    // "02:03:04". With 0.4 seconds left it reads "00:00:00" although the gift still waits.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", total / 3600 % 24, total / 60 % 60,
                  total % 60);
    return buf;
}

std::optional<rt::DateTime> DailyRewardController::StoredNextUtc() const {
    // Read every frame for the count-down: the store is asked again only after a write.
    const std::uint64_t writes = rt::SettingsStore::WriteCount();
    // cachedRead_ is kept apart from the optional because "nothing stored" is a cached answer too.
    // The key is compared as well, since it is a public field that can change without a write to
    // the store.
    if (cachedRead_ && cachedWrites_ == writes && cachedKey_ == NextRewardTimePPK)
        return cachedNextUtc_;
    cachedNextUtc_ = ReadNextUtc();
    cachedRead_ = true;
    cachedWrites_ = writes;
    cachedKey_ = NextRewardTimePPK;
    return cachedNextUtc_;
}

std::optional<rt::DateTime> DailyRewardController::ReadNextUtc() const {
    const std::string text = rt::SettingsStore::GetString(NextRewardTimePPK);
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    std::optional<rt::DateTime> utc;
    // The number must fill the whole text: "123abc" yields 123 but stops before the end, so it is
    // rejected.
    if (ec == std::errc() && p == end) utc = rt::FromBinary(value);
    if (!utc && !warnedBadTime_) {
        warnedBadTime_ = true;
        rt::Log::Warning("DailyRewardController: the next time stored under " + NextRewardTimePPK +
                         " is not a date-time (\"" + text + "\"); the gift is available now");
    }
    return utc;
}

rt::DateTime DailyRewardController::NextRewardTime() const {
    const auto utc = StoredNextUtc();
    return utc ? rt::LocalClock::ToLocal(*utc) : rt::LocalClock::Now();
}

double DailyRewardController::TimeUntilReward() const {
    // Measured between instants, so a change to or from summer time neither adds an hour
    // to the wait nor takes one away.
    const auto utc = StoredNextUtc();
    return utc ? utc->SecondsSince(rt::LocalClock::UtcNow()) : 0.0;
}

void DailyRewardController::Event_IsRewardNowAvailable(bool isAvailable, bool /*notAvailable*/) {
    if (isAvailable) {
        // Without an AdManager the gift is still announced, with readiness false.
        if (drc_ID >= 1 && drc_ID <= 4)
            AdvertisementGiftAvailable.Raise(AdManager::Instance &&
                                             AdManager::Instance->IsRewardAdReady());
        if (HidesWhileWaiting(drc_ID) && buttonGameObject) buttonGameObject->SetActive(true);
        if (buttonGameObject) rt::Tweens::Play(*buttonGameObject);
    } else {
        if (HidesWhileWaiting(drc_ID) && buttonGameObject) buttonGameObject->SetActive(false);
        if (buttonGameObject) rt::Tweens::Pause(*buttonGameObject);
    }
}

void DailyRewardController::GrabGift() {
    // Claim writes this mark whether or not a dialog was shown, so it means that a claim of this
    // id has gone through before.
    const bool answered =
        rt::SettingsStore::GetPlainInt(progression_keys::ShowConfirmationAds(drc_ID)) == 1;
    if (!showDialogConfirmation || (answered && !showDialogRepeat)) {
        Claim();
        return;
    }
    rt::ConfirmationDialog dialog;
    dialog.title = titleDialog;
    dialog.message = messageDialog;
    // The dialog panel goes with the scene, so it never outlives this controller.
    dialog.onPositive = [this] { Claim(); };
    dialog.Show();
}

void DailyRewardController::Claim() {
    // Tested here and not in GrabGift, so that a dialog left open is judged by the state at the
    // moment it is answered.
    if (!isRewardNowAvailable) return;
    // The id goes in before the advertisement is requested, because CallReward reads it to find
    // the gift to pay.
    if (PendingRewards::current) PendingRewards::current->drc_ID = drc_ID;
    if (AdManager::Instance) AdManager::Instance->ShowRewardedAd();
    const std::string key = progression_keys::ShowConfirmationAds(drc_ID);
    if (rt::SettingsStore::GetPlainInt(key) != 1) rt::SettingsStore::SetPlainBool(key, true);
}

int DailyRewardController::GetRandomRewardCoin() const {
    // Range leaves out its upper end; adding one makes the maximum reachable, so 20 to 50 is drawn
    // as Range(20, 51).
    return rt::Random::Range(minCoinRewardValue, maxCoinRewardValue + 1);
}

int DailyRewardController::GetRandomRewardStar() const {
    return rt::Random::Range(minStarRewardValue, maxStarRewardValue + 1);
}

void DailyRewardController::GrabDailyReward() {
    // Asks the stored time, not the flag: right after a payment the flag can still be true until
    // the next Update, while the stored time has already moved on.
    if (!CanRewardNow()) return;
    AudioManager::Play("ButtonPress");
    switch (rewardType) {
        case RewardType::CoinReward:
            reward = GetRandomRewardCoin();
            break;
        case RewardType::StarsReward:
            reward = GetRandomRewardStar();
            break;
        case RewardType::RandomReward:
            indexRandom = rt::Random::Range(1, 3);
            reward = indexRandom == 2 ? GetRandomRewardStar() : GetRandomRewardCoin();
            break;
        default:
            break;
    }
    // Integer division cuts the draw to a multiple of five: 47 is owed and shown as 45, while
    // reward keeps 47.
    const int shown = reward / 5 * 5;
    {
        // The gift's next time and the amount it owes are one step: a game ended during the
        // show pays the amount at the next start instead of losing it.
        rt::SettingsStore::Group group;
        // indexRandom keeps the value of an earlier random draw, so it counts only when the type
        // is RandomReward.
        const bool stars = rewardType == RewardType::StarsReward ||
                           (rewardType == RewardType::RandomReward && indexRandom == 2);
        if (rewardType != RewardType::None)
            owed_credit::Owe(CreditSource(), {stars, shown, "gift", NextRewardTimePPK});
        ResetNextRewardTime();
    }
    if (auto* presentation = Object().GetComponent<RewardUIController>()) {
        presentation->randomIndex = indexRandom;
        presentation->creditSource = CreditSource();
        presentation->Reward(shown);
    }
    if (gift_hooks::showRewardCanvases) gift_hooks::showRewardCanvases();
}

std::string DailyRewardController::CreditSource() const {
    return "gift " + std::to_string(drc_ID);
}

void DailyRewardController::ResetNextRewardTime() {
    const double interval =
        rewardIntervalHours * 3600.0 + rewardIntervalMinutes * 60.0 + rewardIntervalSeconds;
    // The interval runs from the claim, not from the old due time, so gifts left untaken do not
    // pile up. The default of 6 hours gives 21600 seconds.
    const rt::DateTime next = rt::LocalClock::UtcNow().AddSeconds(interval);
    rt::SettingsStore::SetString(NextRewardTimePPK, std::to_string(rt::ToBinaryLocal(next)));
    rt::SettingsStore::Commit();
}

void DailyRewardController::Enum_OnRewardTypeChange() {
    if (auto* presentation = Object().GetComponent<RewardUIController>())
        presentation->rewardType = rewardType;
}
