/*
 * Holds the installed advertising library and implements two: one whose readiness and endings are
 * set from outside, and one that runs on game time. In the timed one, Initialize sets the first
 * ready times, a show call checks readiness and hands a presentation to the presenter, and its
 * finish callback starts the reload and raises the end event. Callbacks reach the timed library's
 * state through a weak pointer, so they can outlive it.
 */
#include "platform/ads.h"

#include <thread>

#include "platform/ads_local.h"
#include "platform/ads_scripted.h"
#include "platform/log.h"
#include "platform/time.h"

namespace rt {
namespace {

// A function-local static is built on first use, so Current works even when called while other
// static objects are being initialised.
std::unique_ptr<Ads>& Installed() {
    static std::unique_ptr<Ads> library = std::make_unique<ScriptedAds>();
    return library;
}

const char* PlacementOf(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        default:
            return "banner";
    }
}

}  // namespace

Ads& Ads::Current() {
    return *Installed();
}

void Ads::Install(std::unique_ptr<Ads> library) {
    // The assignment destroys the previous library, so a reference obtained earlier from Current
    // must not be used after this call.
    Installed() = library ? std::move(library) : std::make_unique<ScriptedAds>();
}

// ---------------------------------------------------------------------------------------------
// ScriptedAds

void ScriptedAds::Initialize() {
    ++initializeCalls;
    initialized = true;
}

void ScriptedAds::ShowBanner(BannerPosition position) {
    shown.push_back(position == BannerPosition::Bottom ? "banner-bottom" : "banner-top");
}

void ScriptedAds::ShowInterstitial() {
    if (!interstitialReady) {
        ++refusedShows;
        return;
    }
    // Showing takes the advertisement, so a second call before the flag is set again counts as
    // refused.
    interstitialReady = false;
    shown.push_back("interstitial");
}

void ScriptedAds::ShowRewarded() {
    if (!rewardedReady) {
        ++refusedShows;
        return;
    }
    rewardedReady = false;
    shown.push_back("rewarded");
}

int ScriptedAds::ShownCount(const std::string& what) const {
    int n = 0;
    for (const auto& s : shown) n += s == what ? 1 : 0;
    return n;
}

void ScriptedAds::CloseInterstitial() {
    InterstitialCompleted.Raise(kNetwork, "interstitial");
}

void ScriptedAds::CompleteRewarded() {
    RewardedCompleted.Raise(kNetwork, "rewarded");
}

void ScriptedAds::SkipRewarded() {
    RewardedSkipped.Raise(kNetwork, "rewarded");
}

// ---------------------------------------------------------------------------------------------
// LocalAds

struct LocalAds::State {
    AdPresenter presenter;
    Timing timing;
    bool initialized = false;
    // Ready times are on the Time::NowPrecise clock: initialised at 10 with a first load of 3, a
    // kind is ready from 13.
    double rewardedReadyAt = 0;
    double interstitialReadyAt = 0;
    bool showing = false;
    std::uint64_t show = 0;  // serial of the advertisement on the screen
    bool banner = false;
};

LocalAds::LocalAds(AdPresenter presenter) : LocalAds(std::move(presenter), Timing{}) {}

LocalAds::LocalAds(AdPresenter presenter, Timing timing) : state_(std::make_shared<State>()) {
    state_->presenter = std::move(presenter);
    state_->timing = timing;
}

LocalAds::~LocalAds() = default;

bool LocalAds::IsInitialized() const {
    return state_->initialized;
}

void LocalAds::Initialize() {
    if (state_->initialized) return;
    state_->initialized = true;
    const double ready = Time::NowPrecise() + state_->timing.firstLoadSeconds;
    state_->rewardedReadyAt = ready;
    state_->interstitialReadyAt = ready;
}

bool LocalAds::IsRewardedReady() const {
    const State& s = *state_;
    return s.initialized && !s.showing && Time::NowPrecise() >= s.rewardedReadyAt;
}

bool LocalAds::IsInterstitialReady() const {
    const State& s = *state_;
    return s.initialized && !s.showing && Time::NowPrecise() >= s.interstitialReadyAt;
}

bool LocalAds::IsShowing() const {
    return state_->showing;
}

const LocalAds::Timing& LocalAds::GetTiming() const {
    return state_->timing;
}

void LocalAds::ShowBanner(BannerPosition position) {
    if (!state_->initialized || state_->banner) return;
    if (position != BannerPosition::Bottom) {
        Log::Warning("Ads: banners are shown at the bottom only");
        return;
    }
    AdPresentation p;
    p.format = AdFormat::Banner;
    // The flag is set only when the presenter accepts, so a refused banner can be asked for again.
    if (state_->presenter && state_->presenter(p)) state_->banner = true;
}

void LocalAds::ShowInterstitial() {
    if (!IsInterstitialReady()) {
        Log::Warning("Ads: no interstitial is ready");
        return;
    }
    Show(AdFormat::Interstitial);
}

void LocalAds::ShowRewarded() {
    if (!IsRewardedReady()) {
        Log::Warning("Ads: no rewarded advertisement is ready");
        return;
    }
    Show(AdFormat::Rewarded);
}

bool LocalAds::Show(AdFormat format) {
    State& s = *state_;
    const std::uint64_t serial = ++s.show;
    AdPresentation p;
    p.format = format;
    p.seconds =
        format == AdFormat::Rewarded ? s.timing.rewardedSeconds : s.timing.interstitialLockSeconds;
    std::weak_ptr<State> weak = state_;
    p.finish = [weak, serial, format](bool watchedToEnd) {
        auto state = weak.lock();
        // A late finish from show 1 arriving while show 2 is up fails the serial test, so it
        // cannot end the newer one.
        if (!state || !state->showing || state->show != serial) return;
        state->showing = false;
        // Only the kind just shown reloads: ended at 20 with a reload of 4, it is ready again at
        // 24.
        const double again = Time::NowPrecise() + state->timing.reloadSeconds;
        if (format == AdFormat::Rewarded)
            state->rewardedReadyAt = again;
        else
            state->interstitialReadyAt = again;
        // An interstitial has a single ending, so watchedToEnd matters only for the rewarded kind.
        AdEndEvent& event = format == AdFormat::Interstitial ? InterstitialCompleted
                            : watchedToEnd                   ? RewardedCompleted
                                                             : RewardedSkipped;
        // A network calls back on a thread of its own; waiting for it keeps runs repeatable.
        std::thread network([&event, format] { event.Raise(kNetwork, PlacementOf(format)); });
        // The thread borrows `format` from this callback, so it must end before the callback
        // returns.
        network.join();
    };
    // Set before the presenter runs, because a finish called from inside it is ignored unless
    // `showing` is true. A refusal clears it again and leaves the ready time alone, so the kind
    // can be shown at once.
    s.showing = true;
    if (!s.presenter || !s.presenter(p)) {
        s.showing = false;
        Log::Warning("Ads: there is no screen to show the advertisement on");
        return false;
    }
    return true;
}

}  // namespace rt
