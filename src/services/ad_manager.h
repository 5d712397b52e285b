// The game's only contact with the advertising library. It starts the library, polls every
// frame whether a rewarded advertisement is ready and passes each change on to the timed
// gifts and the prize wheel, turns every fourth full-screen request into an interstitial (the
// count survives restarts), shows rewarded advertisements on request, and queues the reward
// steps of the gifts and the wheel on the main thread when one was watched to the end.
//
// One lives in each scene that offers advertisements (the main scene, the prize wheel's);
// it is rebuilt with its scene, and reached through Instance.
#pragma once

#include <string>
#include <string_view>

#include "platform/component.h"
#include "platform/event.h"
#include "services/services_keys.h"

class AdManager : public rt::Component {
public:
    /// The live controller of the loaded scene; nullptr in a scene without one.
    static inline AdManager* Instance = nullptr;
    /// Raised when IsRewardAdReady changes, with the new value.
    static inline rt::Event<bool> OnRewardAdReady;
    /// Settings key of adCountDown (an integer, 0 when absent).
    static constexpr std::string_view AD_COUNT_DOWN = keys::AdCountDown;

    /// Stars the star offer's interstitial pays when it closes; 0 when no offer is pending.
    /// App-wide, so a pending offer is paid even if the scene is rebuilt meanwhile.
    static inline int starRewardDue = 0;

    /// Full-screen requests counted since the last interstitial chance; 0 to 3 between requests.
    int adCountDown = 0;

    /// The last polled readiness of a rewarded advertisement; false when created.
    bool IsRewardAdReady() const { return isRewardAdReady; }
    /// Stores a changed value and raises OnRewardAdReady with it; the same value does nothing.
    void SetIsRewardAdReady(bool value);

    /// Asks the library for a banner at the bottom of the screen.
    void ShowBannerAd();
    /// Counts a full-screen request; every fourth shows an interstitial when one is ready. Not
    /// counted while a star offer is pending (PendingStarOffer's fullscreenAd_ID is not 0).
    void ShowFullscreenAd();
    /// Shows a rewarded advertisement when one is ready; otherwise nothing, and nothing follows.
    void ShowRewardedAd();

    /// Readiness changed: reaches the timed gifts, then the prize wheel, each when present.
    void Event_IsRewardAdReady(bool isAdReady);
    void InterstitialAdCompletedHandler(const std::string& network, const std::string& placement);
    void RewardedAdCompletedHandler(const std::string& network, const std::string& placement);
    void RewardedAdSkippedHandler(const std::string& network, const std::string& placement);

    /// Main thread: credits a due star reward and clears the pending offer's id.
    static void PayStarReward();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    bool isRewardAdReady = false;
};
