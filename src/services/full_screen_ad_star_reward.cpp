#include "services/full_screen_ad_star_reward.h"

#include "platform/ads.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "services/ad_manager.h"
#include "services/pending_star_offer.h"

void FullScreenAd_StarReward::Awake() {
    if (caption) authoredCaption_ = caption->text;
}

void FullScreenAd_StarReward::OnDisable() {
    // A line cut short by hiding must not stay on the caption.
    if (caption) caption->text = authoredCaption_;
}

void FullScreenAd_StarReward::WatchStarAd() {
    PendingStarOffer* round = PendingStarOffer::current;
    // One offer at a time: a second would share the first one's close.
    if ((round && round->fullscreenAd_ID != 0) || AdManager::starRewardDue > 0) return;
    if (round) round->fullscreenAd_ID = id;

    rt::Ads& ads = rt::Ads::Current();
    // Without a live controller nobody would hear the close, so nothing would be paid.
    if (!AdManager::Instance || !ads.IsInterstitialReady()) {
        if (round) round->fullscreenAd_ID = 0;
        rt::Log::Info("Star offer: no video is ready.");
        StopAllRoutines();
        StartRoutine(ShowNoVideoLine());
        return;
    }
    AdManager::starRewardDue = stars;
    ads.ShowInterstitial();
    Object().SetActive(false);
}

rt::Routine FullScreenAd_StarReward::ShowNoVideoLine() {
    if (caption) caption->text = noVideoLine;
    co_await rt::WaitForSeconds(noVideoSeconds);
    if (caption) caption->text = authoredCaption_;
}
