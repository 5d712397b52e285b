#include "scenes/gifts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "core/audio_manager.h"
#include "platform/animator.h"
#include "progression/daily_reward_controller.h"
#include "progression/daily_reward_items.h"
#include "progression/progression_keys.h"
#include "progression/reward_ui_controller.h"
#include "scenes/ui_builders.h"
#include "shell/show_and_hide_game_objects.h"

namespace scenes {
namespace {

namespace keys = progression_keys;

// One gift's authored values.
struct GiftRecord {
    const char* object;  // the gift's scene object under "DailyRewards"
    int id;
    RewardType type;
    int hours;
    int minCoins, maxCoins, minStars, maxStars;
    bool confirm;
    const char* title;
    const char* message;
    const char* key;
};

constexpr const char* kCoinTitle = "FREE COINS";
constexpr const char* kCoinMessage = "Watch a short video to earn free coins?";

// Coins from 500 up, so a claim always shows its count-up; stars are a smaller treat.
constexpr std::array<GiftRecord, 7> kGifts{{
    {"CoinsRoleta", 1, RewardType::CoinReward, 6, 500, 800, 20, 50, true, kCoinTitle, kCoinMessage,
     keys::kNextRewardTimeCoinsRoleta.data()},
    {"CoinsColorGame", 2, RewardType::CoinReward, 6, 500, 800, 20, 50, true, kCoinTitle,
     kCoinMessage, keys::kNextRewardTimeCoinsColorGame.data()},
    {"CoinsPasi", 3, RewardType::CoinReward, 6, 500, 800, 20, 50, true, kCoinTitle, kCoinMessage,
     keys::kNextRewardTimeCoinsPasi.data()},
    {"Random", 4, RewardType::RandomReward, 12, 500, 1500, 20, 50, true, "MYSTERY GIFT",
     "Watch a short video to open a gift of coins or stars?", keys::kNextRewardTimeRandom.data()},
    // The star gifts are taken with a tap; their ids are not among those a watched
    // advertisement pays.
    {"StarsRoleta", 5, RewardType::StarsReward, 8, 0, 0, 20, 50, false, "", "",
     keys::kNextRewardTimeStarsRoleta.data()},
    {"StarsColorGame", 6, RewardType::StarsReward, 8, 0, 0, 20, 50, false, "", "",
     keys::kNextRewardTimeStarsColorGame.data()},
    {"StarsPasi", 7, RewardType::StarsReward, 8, 0, 0, 20, 50, false, "", "",
     keys::kNextRewardTimeStarsPasi.data()},
}};

// The reward screen every gift's presentation drives.
struct GiftScreen {
    rt::SceneObject* box = nullptr;
    rt::SceneObject* panel = nullptr;
    rt::Text* rewardText = nullptr;
    rt::Text* congrats = nullptr;
    rt::SceneObject* done = nullptr;
    rt::SceneObject* picture = nullptr;
};

GiftScreen ScreenOf(rt::SceneObject& canvas) {
    GiftScreen s;
    s.box = canvas.FindPath("GiftBox");
    s.panel = canvas.FindPath("RewardPanel");
    s.rewardText = canvas.FindPath("RewardPanel/RewardText")->GetComponent<rt::Text>();
    s.congrats = canvas.FindPath("RewardPanel/CongratsText")->GetComponent<rt::Text>();
    s.done = canvas.FindPath("RewardPanel/BtnDone");
    s.picture = canvas.FindPath("RewardPanel/RewardImage");
    return s;
}

// A gift's button in a group of its own: the button pulses, the icon and the label stand
// still on top of it (taps pass through them to the button).
struct GiftButton {
    rt::SceneObject* button = nullptr;
    rt::Text* label = nullptr;
};

// A wide button has its icon at the left of the label; a tile has it above.
GiftButton MakeGiftButton(rt::Runtime& rt, rt::SceneObject& parent, const std::string& group,
                          rt::Rect rect, rt::Color color, const char* icon, const char* text) {
    rt::SceneObject& g = rt.Create(group, &parent);
    g.AddComponent<rt::UIElement>().rect = rect;
    rt::Button& b = MakeButton(rt, g, "BtnGift", {0, 0, rect.w, rect.h}, color, "", 0);
    // A claim asks for a video or opens a show; one a frame.
    b.oncePerFrame = true;
    const bool tile = rect.h > rect.w * 0.6f;
    const float iconSize = tile ? 80 : std::min(100.0f, rect.h - 12);
    MakeIcon(rt, g, "Icon",
             tile ? rt::Rect{(rect.w - iconSize) / 2, 14, iconSize, iconSize}
                  : rt::Rect{18, (rect.h - iconSize) / 2, iconSize, iconSize},
             icon);
    // The label keeps to the room a button keeps round its words, so a long one ("CHECKING
    // WIFI . . . . . .") is set smaller instead of running to the tile's edges.
    const float padX = std::max(14.0f, rect.h * 0.16f), padY = std::max(3.0f, rect.h * 0.08f);
    const rt::Rect labelRect =
        tile ? rt::Rect{padX, 100, rect.w - 2 * padX, rect.h - 100 - padY}
             : rt::Rect{iconSize + 28, padY, rect.w - iconSize - 28 - padX, rect.h - 2 * padY};
    rt::Text& label = MakeLabel(rt, g, "GiftText", labelRect, text, tile ? 24 : 32, palette::White,
                                rt::TextAlign::Center, true);
    return {&b.Object(), &label};
}

DailyRewardController& MakeGift(rt::Runtime& rt, rt::SceneObject& root, const GiftRecord& r,
                                const GiftScreen& screen, rt::SceneObject* canvasReward,
                                rt::SceneObject* canvasGift, const GiftButton& button) {
    rt::SceneObject& o = rt.Create(r.object, &root);
    auto& gift = o.AddComponent<DailyRewardController>();
    gift.drc_ID = r.id;
    gift.rewardType = r.type;
    gift.rewardIntervalHours = r.hours;
    gift.rewardIntervalMinutes = 0;
    gift.rewardIntervalSeconds = 0;
    gift.minCoinRewardValue = r.minCoins;
    gift.maxCoinRewardValue = r.maxCoins;
    gift.minStarRewardValue = r.minStars;
    gift.maxStarRewardValue = r.maxStars;
    gift.showDialogConfirmation = r.confirm;
    gift.showDialogRepeat = false;
    gift.titleDialog = r.title;
    gift.messageDialog = r.message;
    gift.NextRewardTimePPK = r.key;
    gift.buttonGameObject = button.button;
    gift.dailyRewardText = button.label;

    auto& show = o.AddComponent<RewardUIController>();
    show.animatedGiftBox = screen.box;
    show.rewardPanel = screen.panel;
    show.rewardText = screen.rewardText;
    show.congratsText = screen.congrats;
    show.btnDone = screen.done;
    show.rewardImage = screen.picture;
    show.giftColors = {palette::Red,    palette::Blue, palette::Green,
                       palette::Yellow, palette::Pink, palette::Gold};
    gift.Enum_OnRewardTypeChange();
    auto& sh = o.AddComponent<ShowAndHideGameObjects>();
    sh.panelShowToHide = {canvasReward, canvasGift};

    rt::Button* b = button.button->GetComponent<rt::Button>();
    if (r.id >= 1 && r.id <= 4)
        b->onClick.AddPersistentListener([&gift] {
            AudioManager::Play("ButtonPress");
            gift.GrabGift();
        });
    else
        b->onClick.AddPersistentListener([&gift] { gift.GrabDailyReward(); });
    return gift;
}

}  // namespace

rt::SceneObject& BuildGiftCanvas(rt::Runtime& rt) {
    rt::Canvas& c = MakeCanvas(rt, "CanvasGift", 41);
    rt::SceneObject& o = c.Object();
    MakeIcon(rt, o, "GiftBox", {810, 290, 300, 300}, "gift");
    rt::Image& panel =
        MakePanel(rt, o, "RewardPanel", {560, 200, 800, 680}, palette::NightPanel, 40, true);
    rt::SceneObject& p = panel.Object();
    rt::SceneObject& picture = MakeIcon(rt, p, "RewardImage", {330, 40, 140, 140}, "coin").Object();
    MakeLabel(rt, p, "RewardText", {0, 190, 800, 120}, "", 96, palette::Gold, rt::TextAlign::Center,
              true);
    MakeLabel(rt, p, "CongratsText", {40, 320, 720, 200}, "", 46, palette::White,
              rt::TextAlign::Center, true);
    MakeButton(
        rt, p, "BtnDone", {250, 550, 300, 96}, palette::Gold, "DONE", 48,
        [] { AudioManager::Play("ButtonPress"); }, palette::Ink);
    // The coin or star pops when the amount is credited.
    auto& anim = p.AddComponent<rt::Animator>();
    anim.AddState(
        {"Idle", 0.01f, false, [&picture](float) { picture.SetLocalScale(rt::Vec3::One()); }});
    anim.AddState({"Reward", 0.4f, false, [&picture](float t) {
                       const float s = 1 + 0.35f * std::sin(t * 3.14159265f);
                       picture.SetLocalScale({s, s, 1});
                   }});
    anim.SetDefaultState("Idle");
    anim.AddTransition({"", "Reward", {}, "Reward"});
    anim.AddTransition(
        {"Reward", "Idle", [](const rt::Animator& a) { return a.NormalizedTime() >= 1; }, ""});
    p.SetActive(false);
    o.SetActive(false);
    return o;
}

void BuildGifts(rt::Runtime& rt, MainScene& scene) {
    UIManager& ui = *scene.ui;
    rt::SceneObject* canvasReward = ui.CanvasReward;
    rt::SceneObject* canvasGift = ui.CanvasGift;
    const GiftScreen screen = ScreenOf(*canvasGift);
    // The done button closes the screen at once instead of waiting for it to close itself.
    auto& close = screen.done->AddComponent<ShowAndHideGameObjects>();
    close.panelHideToShow = {canvasReward, canvasGift};
    screen.done->GetComponent<rt::Button>()->onClick.AddPersistentListener(
        [&close] { close.ButtonPressShow(); });

    // Always shown, so every gift counts down and its show runs whatever screen is open.
    rt::SceneObject& root = rt.Create("DailyRewards");
    auto& items = root.AddComponent<DailyRewardItems>();

    auto table = [&](const TableScreen& t, const GiftRecord& coins, const GiftRecord& stars,
                     DailyRewardController*& coinSlot, DailyRewardController*& starSlot) {
        // Tiles between the table and its power column, clear of the wheel at every window shape,
        // and of THROW and PLAY AGAIN below them at the top of their pulse.
        const GiftButton c = MakeGiftButton(rt, *t.canvas, "CoinGift", {1445, 236, 160, 170},
                                            palette::Amber, "coin", "MORE COINS!");
        const GiftButton s = MakeGiftButton(rt, *t.canvas, "StarGift", {1445, 428, 160, 170},
                                            palette::Violet, "star", "FREE STARS!");
        coinSlot = &MakeGift(rt, root, coins, screen, canvasReward, canvasGift, c);
        starSlot = &MakeGift(rt, root, stars, screen, canvasReward, canvasGift, s);
    };
    table(scene.roleta, kGifts[0], kGifts[4], items.drc_watchAdsForCoinsRoleta,
          items.drc_watchAdsForStarsRoleta);
    table(scene.colorGame, kGifts[1], kGifts[5], items.drc_watchAdsForCoinsColorGame,
          items.drc_watchAdsForStarsColorGame);
    table(scene.pasi, kGifts[2], kGifts[6], items.drc_watchAdsForCoinsPasi,
          items.drc_watchAdsForStarsPasi);
    // Wide enough for "CHECKING WIFI . . . . . ." on one line.
    const GiftButton random = MakeGiftButton(rt, *scene.menu, "RandomGift", {660, 830, 600, 92},
                                             palette::Pink, "gift", "MORE GIFTS!");
    items.drc_watchAdsForRandom =
        &MakeGift(rt, root, kGifts[3], screen, canvasReward, canvasGift, random);
}

}  // namespace scenes
