// A timed gift: coins, stars or a random choice of the two, available again a fixed interval
// after it was last taken. While waiting its label counts down (hours:minutes:seconds, whole
// days not shown) and its button pulses; claiming it goes through a rewarded advertisement,
// with a confirmation first when authored so, and the reward presentation on the same scene
// object shows and credits the amount.
//
// The next availability is stored under the gift's own key as the decimal text of a 64-bit
// binary local date-time, so a change of time zone does not move it. A stored text that is
// not such a number reads as absent (the gift is available), with a warning.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/game_types.h"
#include "platform/component.h"
#include "platform/event.h"
#include "platform/local_clock.h"
#include "platform/scene_object.h"
#include "platform/tween.h"
#include "platform/ui.h"

class DailyRewardController : public rt::Component {
public:
    /// The controller created last.
    static inline DailyRewardController* Instance = nullptr;
    /// Raised when IsRewardNowAvailable changes; both flags carry the new value. Each gift has
    /// its own, so one gift's change reaches only its own button.
    rt::Event<bool, bool> OnRewardAvailable;
    /// Raised when one of the four advertisement gifts (ids 1 to 4) becomes available again,
    /// with whether a rewarded advertisement is ready; the list that owns the gifts listens
    /// and refreshes all four (DailyRewardItems::LoadRewardedAd).
    static inline rt::Event<bool> AdvertisementGiftAvailable;

    /// 1 Roleta coins, 2 Rivod Ozoz coins, 3 Pasi coins, 4 random gift (these four are paid
    /// after a watched advertisement); 8 and 9 hide their button while waiting. Authored.
    int drc_ID = 0;
    RewardType rewardType = RewardType::CoinReward;
    /// Ask for confirmation before the advertisement; again on every claim with
    /// showDialogRepeat, else only until the first claim.
    bool showDialogConfirmation = false;
    bool showDialogRepeat = false;
    std::string titleDialog;
    std::string messageDialog;
    /// The label is not written while waiting.
    bool disableDailyReward = false;
    int rewardIntervalHours = 6;
    int rewardIntervalMinutes = 0;
    int rewardIntervalSeconds = 0;
    /// Ranges, both ends included.
    int minCoinRewardValue = 20;
    int maxCoinRewardValue = 50;
    int minStarRewardValue = 20;
    int maxStarRewardValue = 50;
    rt::SceneObject* buttonGameObject = nullptr;
    /// Count-down or state text; may be absent.
    rt::Text* dailyRewardText = nullptr;
    /// The settings key of this gift's next availability; each gift has its own. Authored.
    std::string NextRewardTimePPK;

    /// The amount drawn at the last claim.
    int reward = 0;
    /// For a random gift: 1 when coins were drawn, 2 when stars were.
    int indexRandom = 0;

    bool IsRewardNowAvailable() const { return isRewardNowAvailable; }
    /// Stores a changed value and raises OnRewardAvailable; the same value does nothing.
    void SetIsRewardNowAvailable(bool value);
    /// Authored starting value of the availability flag (false unless the scene says so).
    bool isRewardNowAvailable = false;

    /// The claim through an advertisement; the claim button's action.
    void GrabGift();
    /// Pays the gift now if it is available: draws, shows through the presentation, and
    /// moves the next time one interval on.
    void GrabDailyReward();
    bool CanRewardNow() const { return TimeUntilReward() <= 0; }
    /// Stores now plus the interval as the next time and makes it durable at once.
    void ResetNextRewardTime();
    int GetRandomRewardCoin() const;
    int GetRandomRewardStar() const;
    int Get_RandomReward_Index() const { return indexRandom; }
    /// Under which name the amount of a claimed gift is owed until its show credits it.
    std::string CreditSource() const;
    /// Copies rewardType into the presentation on the same object.
    void Enum_OnRewardTypeChange();

    /// The stored next time on the local clock; now when nothing valid is stored.
    rt::DateTime NextRewardTime() const;
    /// Seconds until the gift is available; 0 or less when it is.
    double TimeUntilReward() const;
    /// The count-down text for `seconds` left: "hh:mm:ss", whole days not shown.
    static std::string CountdownText(double seconds);

    /// Availability changed: readiness labels, showing ids 8 and 9, the pulse.
    void Event_IsRewardNowAvailable(bool isAvailable, bool notAvailable);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    rt::TweenHandle tween;

private:
    void Claim();
    /// The stored instant in UTC, if one is stored and valid.
    std::optional<rt::DateTime> StoredNextUtc() const;
    std::optional<rt::DateTime> ReadNextUtc() const;
    mutable bool warnedBadTime_ = false;
    // The last read of the stored instant, kept while the store has had no write since.
    mutable bool cachedRead_ = false;
    mutable std::uint64_t cachedWrites_ = 0;
    mutable std::string cachedKey_;
    mutable std::optional<rt::DateTime> cachedNextUtc_;
};
