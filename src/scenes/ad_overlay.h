// The screens of the game's own advertisements, which the local advertising library shows:
// a full-screen overlay with a "house" card (a table, the prize wheel or the shop, in turn),
// its count-down and its close control, and a banner strip at the bottom. Both are canvases
// at the root that survive scene loads (a restart's interstitial stays up while the main
// scene is rebuilt under it) and remove themselves when they end.
//
// Paths a script can use: "AdOverlay/BtnClose" (the close control: for a rewarded
// advertisement it skips at any time; for an interstitial it can be pressed once the lock
// has run out), "AdOverlay/CountDown/Seconds", "AdOverlay/Card/Title", "AdOverlay/Card/Earns".
#pragma once

#include <string>

#include "platform/ads_local.h"
#include "platform/component.h"
#include "platform/runtime.h"
#include "platform/ui.h"

namespace scenes {

/// Runs one advertisement on the overlay: counts it down on game time and ends it.
class AdOverlay : public rt::Component {
public:
    rt::AdPresentation presentation;
    rt::Text* seconds = nullptr;  // the count-down's figure
    rt::Text* note = nullptr;     // what watching earns, or when the close control opens
    rt::Button* btnClose = nullptr;
    std::string rewardLine;  // what a rewarded advertisement earns, for the note

    /// The close control's action: skips a rewarded advertisement, closes an interstitial once
    /// its lock has run out.
    void Close();
    /// Game seconds left of the count-down (0 once it has run out).
    float SecondsLeft() const;
    bool Closable() const;

    /// Starts the count-down from now; called once the fields are set.
    void Begin();
    void Update() override;

private:
    void Refresh();
    void End(bool watchedToEnd);
    double shownAt_ = 0;
    bool ended_ = false;
};

/// The local library's presenter: builds the overlay or the banner in the current runtime.
bool PresentAd(const rt::AdPresentation& presentation);

/// The overlay on the screen now, or nullptr.
AdOverlay* ShownAdOverlay(rt::Runtime& runtime);

/// Escape while an advertisement is up goes to it: it presses the close control when it can
/// be pressed. True when an advertisement was up (the key is used either way).
bool AdOverlayEscape(rt::Runtime& runtime);

/// Makes `button` (a table's watch-star-ad button) the star offer with `id`, paying `stars`.
void AddStarAdOffer(rt::Button& button, int id, int stars = 10);

}  // namespace scenes
