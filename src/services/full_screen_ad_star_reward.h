// The offer on a table's result panel after a win: watch an advertisement for stars.
//
// Pressing it asks the advertising library for an interstitial straight away (the request is
// not counted toward the every-fourth rule of AdManager::ShowFullscreenAd), while no other
// offer is pending. With none ready the offer says so on its caption for a moment and stays;
// with one shown the offer's id stands in the pending star offer (PendingStarOffer) and its
// stars are due, and the offer hides itself. When the interstitial closes, the advertising
// controller credits the stars on the main thread and clears the id.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/routine.h"
#include "platform/ui.h"

class FullScreenAd_StarReward : public rt::Component {
public:
    /// Authored per button; any value but 0 (0 means "no offer pending" in the registry).
    int id = 1;
    /// Stars the offer pays once its advertisement has closed; authored.
    int stars = 10;
    /// The button's caption, which carries the short line when no video is ready.
    rt::Text* caption = nullptr;
    std::string noVideoLine = "NO VIDEO READY YET";
    /// Game seconds the line stays before the caption comes back.
    float noVideoSeconds = 2;

    /// Run when the button is pressed.
    void WatchStarAd();

    void Awake() override;
    void OnDisable() override;

private:
    rt::Routine ShowNoVideoLine();
    std::string authoredCaption_;
};
