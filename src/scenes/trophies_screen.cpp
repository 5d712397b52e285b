// The trophies screen: one row per trophy with its picture, the tier in progress, its star
// reward, a progress bar with the percentage, a circle per tier reached and the picture of
// the tier reached. Opened from the menu; the rows scroll a page at a time.
#include <algorithm>
#include <array>
#include <string>

#include "core/audio_manager.h"
#include "progression/save_files.h"
#include "progression/trophies_manager.h"
#include "progression/trophies_prefab.h"
#include "scenes/main_scene.h"
#include "scenes/ui_builders.h"
#include "shell/balance_label.h"
#include "shell/show_and_hide_game_objects.h"

namespace scenes {
namespace {

constexpr rt::Rect kRowsArea{120, 210, 1560, 830};
constexpr float kRowHeight = 190;
constexpr float kRowPitch = 208;
constexpr int kTiersDrawn = 4;  // circles and tier pictures on a row

// The tier pictures: a cup with the tier's name on a plate, each plate covering the one
// beneath it (the first stays under the tier reached).
struct TierLook {
    const char* word;
    rt::Color cup;
    rt::Color wordColour;
};
constexpr std::array<TierLook, kTiersDrawn> kTierLooks{{
    {"BRONZE", rt::Color::Hex(0xe09a5c), rt::Color::Hex(0xe8a66a)},
    {"SILVER", rt::Color::Hex(0xd8dde8), rt::Color::Hex(0xdfe4ee)},
    {"GOLD", rt::Color::Hex(0xffffff), palette::Gold},
    {"LEGEND", rt::Color::Hex(0xffffff), palette::Cyan},
}};
constexpr rt::Color kPlate = rt::Color::Hex(0x24336a);

}  // namespace

/// Lays the rows of a panel out in a column inside its area and shows the page in view; the
/// up and down buttons move a page at a time and are dimmed at the ends.
class TrophiesScroll : public rt::Component {
public:
    rt::SceneObject* content = nullptr;
    rt::Button* btnUp = nullptr;
    rt::Button* btnDown = nullptr;
    rt::Text* pageText = nullptr;
    int rowsInView = 4;

    int FirstRow() const { return first_; }
    void ScrollBy(int rows) {
        first_ += rows;
        Layout();
    }
    void OnEnable() override { Layout(); }
    void Update() override { Layout(); }

private:
    void Layout() {
        if (!content) return;
        const int count = static_cast<int>(content->ChildCount());
        first_ = std::clamp(first_, 0, std::max(0, count - rowsInView));
        for (int i = 0; i < count; ++i) {
            rt::SceneObject* row = content->Child(static_cast<std::size_t>(i));
            const bool inView = i >= first_ && i < first_ + rowsInView;
            if (row->ActiveSelf() != inView) row->SetActive(inView);
            if (auto* e = row->GetComponent<rt::UIElement>())
                e->rect.y = static_cast<float>(i - first_) * kRowPitch;
        }
        if (btnUp) btnUp->interactable = first_ > 0;
        if (btnDown) btnDown->interactable = first_ + rowsInView < count;
        if (pageText)
            pageText->text = count == 0 ? ""
                                        : std::to_string(first_ + 1) + "-" +
                                              std::to_string(std::min(count, first_ + rowsInView)) +
                                              " OF " + std::to_string(count);
    }
    int first_ = 0;
};

namespace {

// The row template: every part a TrophiesPrefab fills and draws.
rt::SceneObject& BuildTrophyRow(rt::Runtime& rt, rt::SceneObject* parent) {
    // Named by its place in the list, so a script can reach each row.
    const std::string name = "TrophyRow" + std::to_string(parent ? parent->ChildCount() : 0);
    rt::Image& card =
        MakePanel(rt, *parent, name, {0, 0, kRowsArea.w, kRowHeight}, palette::NightPanel, 32);
    rt::SceneObject& row = card.Object();
    auto& p = row.AddComponent<TrophiesPrefab>();
    MakePanel(rt, row, "ItemBack", {24, 20, 150, 150}, palette::Violet, 75);
    p.itemImage = &MakeIcon(rt, row, "Item", {44, 40, 110, 110}, "");
    p.trophiesTitleText = &MakeLabel(rt, row, "Title", {200, 16, 900, 60}, "", 44, palette::White,
                                     rt::TextAlign::Left, true);
    p.trophiesDescriptionText = &MakeLabel(rt, row, "Description", {200, 76, 940, 46}, "", 30,
                                           palette::PaleStar, rt::TextAlign::Left);
    MakePanel(rt, row, "BarTrack", {200, 138, 700, 28}, palette::Ink, 14);
    p.progressBarImage = &MakePanel(rt, row, "Bar", {200, 138, 700, 28}, palette::Gold, 14);
    p.progressBarImage->fillMethod = rt::FillMethod::Horizontal;
    p.progressBarImage->fillAmount = 0;
    p.trophiesProgressText = &MakeLabel(rt, row, "Percent", {920, 126, 240, 50}, "", 36,
                                        palette::Gold, rt::TextAlign::Left, true);
    // The tier reached: its cup above, one lit circle per tier below.
    for (int i = 0; i < kTiersDrawn; ++i) {
        const float x = 1190 + static_cast<float>(i) * 58;
        MakeIcon(rt, row, "CircleSlot" + std::to_string(i), {x, 134, 38, 38}, "circle",
                 palette::ButtonDark);
        p.progressCircles.push_back(&MakeIcon(rt, row, "Circle" + std::to_string(i),
                                              {x + 5, 139, 28, 28}, "circle", palette::Gold)
                                         .Object());
    }
    for (int i = 0; i < kTiersDrawn; ++i) {
        const TierLook& look = kTierLooks[static_cast<std::size_t>(i)];
        rt::Image& plate =
            MakePanel(rt, row, "Tier" + std::to_string(i), {1212, 10, 150, 116}, kPlate, 20);
        MakeIcon(rt, plate.Object(), "Cup", {40, 4, 70, 70}, "trophy", look.cup);
        MakeLabel(rt, plate.Object(), "Word", {0, 76, 150, 34}, look.word, 24, look.wordColour,
                  rt::TextAlign::Center, true);
        plate.Object().SetActive(false);
        p.trophiesImage.push_back(&plate.Object());
    }
    MakeIcon(rt, row, "Star", {1380, 46, 56, 56}, "star");
    p.trophiesStarRewardText = &MakeLabel(rt, row, "StarReward", {1444, 38, 110, 70}, "", 44,
                                          palette::PaleStar, rt::TextAlign::Left, true);
    return row;
}

}  // namespace

void BuildTrophiesScreen(rt::Runtime& rt, MainScene& scene) {
    rt::Canvas& canvas = MakeCanvas(rt, "Canvas_Trophies", 20);
    rt::SceneObject& screen = canvas.Object();
    scene.trophiesCanvas = &screen;
    MakeIcon(rt, screen, "Backdrop", {0, 0, rt::kReferenceWidth, rt::kReferenceHeight}, "backdrop");
    MakePanel(rt, screen, "Blocker", {0, 0, rt::kReferenceWidth, rt::kReferenceHeight},
              rt::Color{0, 0, 0, 0}, 0, true);
    MakeIcon(rt, screen, "Star", {46, 56, 60, 60}, "star");
    auto& stars = MakeLabel(rt, screen, "StarText", {120, 46, 360, 80}, "", 44, palette::PaleStar,
                            rt::TextAlign::Left, true);
    auto& starLabel = stars.Object().AddComponent<BalanceLabel>();
    starLabel.label = &stars;
    starLabel.stars = true;
    MakeIcon(rt, screen, "Cup", {700, 40, 110, 110}, "trophy");
    MakeLabel(rt, screen, "Title", {820, 40, 500, 110}, "TROPHIES", 96, palette::Gold,
              rt::TextAlign::Left, true);
    MakeLabel(rt, screen, "Subtitle", {0, 150, 1920, 44},
              "Every win climbs a ladder; each tier completed pays stars", 32, palette::PaleStar);

    rt::SceneObject& area = rt.Create("Rows", &screen);
    area.AddComponent<rt::UIElement>().rect = kRowsArea;
    auto& scroll = area.AddComponent<TrophiesScroll>();
    scroll.content = &area;
    scroll.rowsInView = 4;
    TrophiesScroll* s = &scroll;
    scroll.btnUp = &MakeButton(rt, screen, "BtnUp", {1730, 240, 130, 130}, palette::ButtonDark,
                               "\xE2\x96\xB2", 56, [s] {
                                   AudioManager::Play("ButtonPress");
                                   s->ScrollBy(-s->rowsInView);
                               });
    scroll.pageText = &MakeLabel(rt, screen, "PageText", {1700, 560, 190, 60}, "", 32,
                                 palette::PaleStar, rt::TextAlign::Center, true);
    scroll.btnDown = &MakeButton(rt, screen, "BtnDown", {1730, 900, 130, 130}, palette::ButtonDark,
                                 "\xE2\x96\xBC", 56, [s] {
                                     AudioManager::Play("ButtonPress");
                                     s->ScrollBy(s->rowsInView);
                                 });

    rt::Button& back = MakeButton(rt, screen, "BtnBack", {1690, 40, 190, 90}, palette::Violet,
                                  "BACK", 38, [] { AudioManager::Play("ButtonPress"); });
    auto& sh = back.Object().AddComponent<ShowAndHideGameObjects>();
    sh.panelHideToShow = {&screen};
    sh.panelShowToHide = {scene.menu};
    back.onClick.AddPersistentListener([&sh] { sh.ButtonPressShow(); });
    screen.SetActive(false);

    // The controller lives beside the screen, so it loads and counts wins while the screen
    // is closed; its rows go into the screen's list.
    auto& tm = rt.Create("TrophiesManager").AddComponent<TrophiesManager>();
    save_files::LoadAsset(TrophiesManager::kResourcePath, tm.trophiesObject);
    tm.dyanamic_trophiesObject = tm.trophiesObject;
    tm.trophiesPanel = &area;
    tm.trophiesPrefabObject = BuildTrophyRow;
}

}  // namespace scenes
