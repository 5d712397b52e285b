/*
 * Connects the advertising library's events to the game. Update polls readiness, and a change
 * travels through the static OnRewardAdReady event back to this component, which passes it to the
 * hooks. Completion handlers only log and post work to the main thread, where rewards are started
 * or paid. The star offer is handed over through two shared values, starRewardDue and the pending
 * offer's fullscreenAd_ID, which PayStarReward clears together once the interstitial has closed.
 */
#include "services/ad_manager.h"

#include "core/ledger.h"
#include "core/star_money_manager.h"
#include "platform/ads.h"
#include "platform/log.h"
#include "platform/main_thread_queue.h"
#include "platform/runtime.h"
#include "platform/settings_store.h"
#include "services/ad_hooks.h"
#include "services/pending_star_offer.h"

namespace {

// The constant exists for its initialiser, which registers the reset during static initialisation.
// The due reward is static and outlives every scene, so rebuilding the controller does not clear
// it.
const bool kResetForNewRun = (rt::Runtime::OnNewRun([] { AdManager::starRewardDue = 0; }), true);

// An interstitial chance comes with every this many counted requests.
constexpr int kRequestsPerInterstitial = 4;

}  // namespace

void AdManager::Awake() {
    Instance = this;
    ClearOnDestroy(Instance);
    rt::Ads& ads = rt::Ads::Current();
    // The controller is rebuilt with its scene, so a later one finds the library already started
    // and skips this.
    if (!ads.IsInitialized()) ads.Initialize();
    rt::SettingsStore::Init();
}

// These events are static and outlive the component. Each Attach needs its matching Detach in
// OnDisable, or an event could call into a destroyed controller.
void AdManager::OnEnable() {
    OnRewardAdReady.Attach(this, &AdManager::Event_IsRewardAdReady);
    rt::Ads::InterstitialCompleted.Attach(this, &AdManager::InterstitialAdCompletedHandler);
    rt::Ads::RewardedCompleted.Attach(this, &AdManager::RewardedAdCompletedHandler);
    rt::Ads::RewardedSkipped.Attach(this, &AdManager::RewardedAdSkippedHandler);
}

void AdManager::OnDisable() {
    OnRewardAdReady.Detach(this);
    rt::Ads::InterstitialCompleted.Detach(this);
    rt::Ads::RewardedCompleted.Detach(this);
    rt::Ads::RewardedSkipped.Detach(this);
}

void AdManager::Start() {
    adCountDown = rt::SettingsStore::GetInt(AD_COUNT_DOWN, 0);
    // A count the cycle can never hold would never reach the chance again.
    if (adCountDown < 0 || adCountDown >= kRequestsPerInterstitial) adCountDown = 0;
}

void AdManager::Update() {
    SetIsRewardAdReady(rt::Ads::Current().IsRewardedReady());
}

// The new value is stored before the event is raised, so a listener that asks IsRewardAdReady sees
// it. As the field begins false, a first poll that finds nothing ready raises no event.
void AdManager::SetIsRewardAdReady(bool value) {
    if (value == isRewardAdReady) return;
    isRewardAdReady = value;
    OnRewardAdReady.Raise(value);
}

// The call hook is tested apart from the presence hook, because calling an empty std::function
// throws.
void AdManager::Event_IsRewardAdReady(bool isAdReady) {
    if (ad_hooks::Present(ad_hooks::dailyRewardItemsPresent) &&
        ad_hooks::dailyRewardItemsLoadRewardedAd)
        ad_hooks::dailyRewardItemsLoadRewardedAd(isAdReady);
    if (ad_hooks::Present(ad_hooks::luckyRoletaManagerPresent) &&
        ad_hooks::luckyRoletaManagerPlayButton)
        ad_hooks::luckyRoletaManagerPlayButton(isAdReady);
}

void AdManager::ShowBannerAd() {
    rt::Ads::Current().ShowBanner(rt::BannerPosition::Bottom);
}

void AdManager::ShowFullscreenAd() {
    // Leaves before counting, so requests made during a pending star offer do not move the cycle.
    if (PendingStarOffer::current && PendingStarOffer::current->fullscreenAd_ID != 0) return;
    ++adCountDown;
    // Saved on every request, so a restart resumes the cycle. From 0, three requests store 1, 2
    // and 3; the fourth reaches 4, stores 0 and is the chance.
    rt::SettingsStore::SetInt(AD_COUNT_DOWN, adCountDown);
    if (adCountDown < kRequestsPerInterstitial) return;
    adCountDown = 0;
    rt::SettingsStore::SetInt(AD_COUNT_DOWN, 0);
    rt::Ads& ads = rt::Ads::Current();
    // The count is already back at 0 here, so a chance with nothing ready is spent and the next
    // comes four requests later.
    if (ads.IsInterstitialReady()) ads.ShowInterstitial();
}

void AdManager::ShowRewardedAd() {
    rt::Ads& ads = rt::Ads::Current();
    if (ads.IsRewardedReady()) ads.ShowRewarded();
}

// The three handlers may run on the library's thread: they log and queue, nothing else. The
// queued work looks up what it calls when it runs, on the main thread, so a scene rebuilt in
// between is met as it is then.

void AdManager::RewardedAdCompletedHandler(const std::string&, const std::string&) {
    rt::Log::Info("Rewarded ad has completed. The user should be rewarded now.");
    // The lambdas capture nothing, not even this, so they can still run after the controller that
    // posted them is gone.
    rt::MainThreadQueue::Post([] {
        if (ad_hooks::Present(ad_hooks::dailyRewardItemsPresent) &&
            ad_hooks::dailyRewardItemsCallReward)
            ad_hooks::dailyRewardItemsCallReward();
    });
    rt::MainThreadQueue::Post([] {
        if (ad_hooks::Present(ad_hooks::luckyRoletaManagerPresent) &&
            ad_hooks::luckyRoletaManagerCallReward)
            ad_hooks::luckyRoletaManagerCallReward();
    });
}

void AdManager::RewardedAdSkippedHandler(const std::string&, const std::string&) {
    rt::Log::Info("Rewarded ad was skipped. The user should NOT be rewarded.");
}

void AdManager::InterstitialAdCompletedHandler(const std::string&, const std::string&) {
    rt::Log::Info("Interstitial ad has been closed.");
    // Posted for every interstitial that closes, including those from ShowFullscreenAd;
    // PayStarReward returns at once when no stars are due.
    rt::MainThreadQueue::Post([] { PayStarReward(); });
}

void AdManager::PayStarReward() {
    if (starRewardDue <= 0) return;
    const int stars = starRewardDue;
    // Cleared before anything is credited, so a second close cannot pay the same offer twice.
    starRewardDue = 0;
    // An id of 0 lets full-screen requests count again and a new star offer start.
    if (PendingStarOffer::current) PendingStarOffer::current->fullscreenAd_ID = 0;
    if (Quorvalen::StarMoneyManager::Instance) {
        // A named local, so the cause stays in scope while AddStarMoney runs; an unnamed temporary
        // would end on this line.
        ledger::Cause cause("video reward");
        Quorvalen::StarMoneyManager::Instance->AddStarMoney(stars);
        rt::Log::Info("Star offer: " + std::to_string(stars) + " stars for the advertisement.");
    }
}
