/*
 * Draws the game's own advertisements as root canvases and drives the full-screen one to its end.
 * PresentAd either puts up a banner or builds the overlay, fills its fields and starts the
 * count-down; the frame updates then refresh the figure, the note and the close control. A
 * rewarded advertisement ends itself at zero or is skipped by a tap, while an interstitial waits
 * for a tap once its time is up. Both routes meet in End, which removes the canvas and reports
 * whether it was watched. Overlay and banner take their cards from one shared turn counter.
 */
#include "scenes/ad_overlay.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/scene_object.h"
#include "platform/time.h"
#include "progression/pending_rewards.h"
#include "scenes/scenes.h"
#include "scenes/ui_builders.h"
#include "services/ad_manager.h"
#include "services/full_screen_ad_star_reward.h"

namespace scenes {
namespace {

constexpr const char* kOverlayName = "AdOverlay";
constexpr const char* kBannerName = "AdBanner";
// Above every screen of the game, the fade included.
constexpr int kOverlaySortOrder = 2000;
// Below the overlay's order, so a full-screen advertisement covers a banner that is up.
constexpr int kBannerSortOrder = 1900;
// A count-down is over within this much of its end (frame times do not add up exactly).
constexpr double kTimeSlack = 1e-4;

struct HouseCard {
    const char* picture;
    rt::Color tint;
    const char* title;
    const char* tagline;
    const char* where;
};

// The fair advertises itself, one card after the other.
constexpr std::array<HouseCard, 5> kHouseCards{{
    {"dice_color", rt::Color::White(), "RIVOD OZOZ",
     "Three colour dice tumble onto the mat. Your colour on one die pays twice the stake, on all "
     "three four times.",
     "On the menu: RIVOD OZOZ"},
    {"wheel", rt::Color::White(), "ROLETA",
     "Twelve colours and one spin. The colour the pointer stops on pays five times the stake.",
     "On the menu: ROLETA"},
    {"dice_6", rt::Color::White(), "PASI",
     "Uno, Dos, Tres... Sais. Call the number the three dice will show.", "On the menu: PASI"},
    {"wheel", palette::Gold, "DADER EDIVED",
     "The prize wheel of the fair: coins or stars on every spin, and two grand prizes.",
     "Spin it after a video"},
    {"coin", rt::Color::White(), "THE SHOP",
     "New boards, tables, backgrounds and dice skins, for coins or stars.", "On the menu: SHOP"},
}};

std::size_t nextCard = 0;
// The constant exists for its initialiser: it registers the reset at start-up, and the comma
// operator then yields true. Without it the card turn would carry over from one run to the next.
const bool kResetForNewRun = (rt::Runtime::OnNewRun([] { nextCard = 0; }), true);

// What a rewarded advertisement earns, from the registration its caller left.
std::string RewardLine(rt::Runtime& runtime) {
    // The registration is asked before the scene, so a pending gift or mission keeps its own
    // wording even on the prize wheel's screen. An id of 0 counts as none.
    const PendingRewards* round = PendingRewards::current;
    if (round && round->drc_ID != 0) return "Watch to the end to claim your gift";
    if (round && round->rewardAd_ID != 0) return "Watch to the end to finish your mission";
    if (runtime.ActiveSceneIndex() == kPrizeWheelScene) return "Watch to the end to spin the wheel";
    return "Watch to the end for your reward";
}

void BuildHouseCard(rt::Runtime& rt, rt::SceneObject& canvas, const HouseCard& card) {
    rt::Image& panel =
        MakePanel(rt, canvas, "Card", {300, 170, 1320, 740}, palette::NightPanel, 48, true);
    rt::SceneObject& c = panel.Object();
    // The row of warm bulbs along the top edge.
    for (int i = 0; i < 11; ++i)
        MakeIcon(rt, c, "Bulb", {64.0f + 116.0f * static_cast<float>(i), -22, 44, 44}, "bulb",
                 palette::Amber);
    MakeIcon(rt, c, "Picture", {90, 140, 400, 400}, card.picture, card.tint);
    MakeLabel(rt, c, "Title", {540, 120, 720, 120}, card.title, 88, palette::Gold,
              rt::TextAlign::Left, true);
    MakeLabel(rt, c, "Tagline", {540, 250, 720, 210}, card.tagline, 44, palette::White,
              rt::TextAlign::Left);
    MakeLabel(rt, c, "Where", {540, 470, 720, 70}, card.where, 38, palette::Cyan,
              rt::TextAlign::Left, true);
}

bool PresentBanner(rt::Runtime& rt) {
    // A banner already up counts as shown: no second strip is built and the card turn does not
    // advance.
    if (rt.Find(kBannerName)) return true;
    rt::Canvas& canvas = MakeCanvas(rt, kBannerName, kBannerSortOrder);
    rt::SceneObject& o = canvas.Object();
    rt::Image& strip =
        MakePanel(rt, o, "Strip", {0, 990, rt::kReferenceWidth, 90}, palette::Violet, 0, true);
    const HouseCard& card = kHouseCards[nextCard++ % kHouseCards.size()];
    MakeIcon(rt, strip.Object(), "Picture", {30, 10, 70, 70}, card.picture, card.tint);
    MakeLabel(rt, strip.Object(), "Title", {120, 0, 1700, 90},
              std::string(card.title) + "  -  " + card.where, 40, palette::Gold,
              rt::TextAlign::Left, true);
    rt.DontDestroyOnLoad(o);
    return true;
}

}  // namespace

void AdOverlay::Begin() {
    // The start is stamped before the refresh, because the refresh works out the time left from
    // it.
    shownAt_ = rt::Time::NowPrecise();
    Refresh();
}

void AdOverlay::Update() {
    if (ended_) return;
    // An interstitial at zero falls through to the refresh instead, which unlocks its close
    // control.
    if (presentation.format == rt::AdFormat::Rewarded && SecondsLeft() <= 0) {
        End(true);
        return;
    }
    Refresh();
}

float AdOverlay::SecondsLeft() const {
    // Worked out from the start stamp rather than by summing frame times, so a long frame is
    // counted in full. With 5 seconds asked and 4.99995 gone, the 0.00005 left is within the slack
    // and gives 0.
    const double left = presentation.seconds - (rt::Time::NowPrecise() - shownAt_);
    return left <= kTimeSlack ? 0.0f : static_cast<float>(left);
}

bool AdOverlay::Closable() const {
    return presentation.format == rt::AdFormat::Rewarded || SecondsLeft() <= 0;
}

void AdOverlay::Refresh() {
    const float left = SecondsLeft();
    // The slack comes off before rounding up, so 3.00005 seconds left reads 3 and not 4, while 2.4
    // also reads 3.
    const int whole = static_cast<int>(std::ceil(left - kTimeSlack));
    if (seconds) seconds->text = std::to_string(std::max(0, whole));
    // The figure's parent is the count-down ring, so the ring goes away together with its number.
    if (seconds) seconds->Object().Parent()->SetActive(left > 0);
    if (btnClose) btnClose->interactable = Closable();
    if (!note) return;
    if (presentation.format == rt::AdFormat::Rewarded) {
        note->text = rewardLine + ": " + std::to_string(whole) + " s";
    } else if (AdManager::starRewardDue > 0) {
        note->text =
            left > 0 ? "Your " + std::to_string(AdManager::starRewardDue) +
                           " stars come when this closes"
                     : "Close it for your " + std::to_string(AdManager::starRewardDue) + " stars";
    } else {
        note->text = left > 0 ? "Back to the fair in a moment" : "Close it to go back to the fair";
    }
}

void AdOverlay::Close() {
    // Checked here as well as on the button, since Close is public and can be called without a
    // press.
    if (ended_ || !Closable()) return;
    // A rewarded advertisement closed before its end is a skip.
    End(presentation.format == rt::AdFormat::Interstitial);
}

void AdOverlay::End(bool watchedToEnd) {
    // Set first, so a later Update or Close on this overlay finds it ended and cannot report a
    // second result.
    ended_ = true;
    rt::SceneObject& root = Object();
    // Inactive at once, so ShownAdOverlay passes over this canvas and a new advertisement can be
    // presented from within the finish call.
    root.SetActive(false);
    root.GetRuntime().Destroy(root);
    // Taken out first: the end may be heard by a screen that shows something new at once.
    auto finish = std::move(presentation.finish);
    if (finish) finish(watchedToEnd);
}

bool PresentAd(const rt::AdPresentation& presentation) {
    if (!rt::Runtime::Exists()) return false;
    rt::Runtime& rt = rt::Runtime::Current();
    // The banner branch comes before the overlay test, so a banner can be put up beneath a running
    // overlay. A second full-screen advertisement is refused with false, and its finish is not
    // called here.
    if (presentation.format == rt::AdFormat::Banner) return PresentBanner(rt);
    if (ShownAdOverlay(rt)) return false;

    const bool rewarded = presentation.format == rt::AdFormat::Rewarded;
    rt::Canvas& canvas = MakeCanvas(rt, kOverlayName, kOverlaySortOrder);
    rt::SceneObject& o = canvas.Object();
    // The whole screen takes the taps while the advertisement is up.
    rt::Image& backdrop =
        MakeIcon(rt, o, "Backdrop", {0, 0, rt::kReferenceWidth, rt::kReferenceHeight}, "backdrop");
    backdrop.raycastTarget = true;
    MakeLabel(rt, o, "Badge", {60, 40, 700, 70}, rewarded ? "REWARDED VIDEO" : "ADVERTISEMENT", 40,
              palette::PaleStar, rt::TextAlign::Left, true);
    // The counter moves on after use and wraps by remainder: a turn of 5 gives 5 % 5 = 0, the
    // first card again.
    BuildHouseCard(rt, o, kHouseCards[nextCard++ % kHouseCards.size()]);
    rt::Text& note = MakeLabel(rt, *o.FindChild("Card"), "Earns", {40, 620, 1240, 80}, "", 46,
                               palette::PaleStar, rt::TextAlign::Center, true);

    rt::Image& ring = MakeIcon(rt, o, "CountDown", {1540, 30, 120, 120}, "circle", palette::Gold);
    rt::Text& figure = MakeLabel(rt, ring.Object(), "Seconds", {0, 0, 120, 120}, "", 64,
                                 palette::Ink, rt::TextAlign::Center, true);

    // The component has to exist before the button, whose handler keeps a reference to it. Both
    // belong to this canvas and go with it.
    auto& overlay = o.AddComponent<AdOverlay>();
    rt::Button& close =
        MakeButton(rt, o, "BtnClose", {1690, 40, 200, 100}, palette::ButtonDark,
                   rewarded ? "SKIP" : "CLOSE", 44, [&overlay] { overlay.Close(); });
    // The fields must be filled before Begin: its refresh writes the first figure and note through
    // them. The reward line is fixed here, so it keeps the registration and scene that held when
    // the advertisement opened.
    overlay.presentation = presentation;
    overlay.seconds = &figure;
    overlay.note = &note;
    overlay.btnClose = &close;
    overlay.rewardLine = RewardLine(rt);
    overlay.Begin();
    rt.DontDestroyOnLoad(o);
    return true;
}

AdOverlay* ShownAdOverlay(rt::Runtime& runtime) {
    for (auto& root : runtime.Roots())
        if (!root->IsDestroyed() && root->ActiveInHierarchy() && root->Name() == kOverlayName)
            if (auto* overlay = root->GetComponent<AdOverlay>()) return overlay;
    return nullptr;
}

bool AdOverlayEscape(rt::Runtime& runtime) {
    AdOverlay* overlay = ShownAdOverlay(runtime);
    if (!overlay) return false;
    // Click leads to Close for both formats. While an interstitial is locked nothing is pressed,
    // yet the key is still used up and cannot reach the screen beneath.
    if (overlay->btnClose && overlay->btnClose->AcceptsInput()) overlay->btnClose->Click();
    return true;
}

void AddStarAdOffer(rt::Button& button, int id, int stars) {
    auto& offer = button.Object().AddComponent<FullScreenAd_StarReward>();
    offer.id = id;
    offer.stars = stars;
    offer.caption = CaptionOf(button);
    // The caption advertises what the offer pays, from the same authored value.
    if (offer.caption) {
        offer.caption->text = "WATCH AD: +" + std::to_string(stars) + " STARS";
        // Shrinks the caption to fit the longer words but does not enlarge it: 34 becomes 28, and
        // 24 stays 24.
        offer.caption->fontSize = std::min(offer.caption->fontSize, 28.0f);
    }
    button.onClick.AddPersistentListener([&offer] { offer.WatchStarAd(); });
}

}  // namespace scenes
