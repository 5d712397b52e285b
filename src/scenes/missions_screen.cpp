// The missions: one board with a container of mission sets per table. While a table is played
// the board stands in the left third of its screen with that table's missions, so that table's
// wins count; from the menu the same board opens as the missions screen, with a tab per table,
// the balances and BACK.
#include <array>
#include <optional>
#include <string>

#include "core/audio_manager.h"
#include "platform/dialog.h"
#include "progression/mission_manager.h"
#include "progression/mission_object.h"
#include "progression/save_files.h"
#include "scenes/main_scene.h"
#include "scenes/table_record.h"
#include "scenes/ui_builders.h"
#include "shell/show_and_hide_game_objects.h"
#include "shell/tab.h"

namespace scenes {
namespace {

constexpr float kBoardW = 600;
constexpr float kBoardH = 724;
constexpr float kCardH = 186;
constexpr float kCardPitch = 196;
// Where the board stands beside a table, and on the missions screen.
constexpr rt::Vec2 kBesideTable{20, 136};
constexpr rt::Vec2 kOnScreen{660, 250};

// The tables in the tabs' order: tab 1 Roleta, 2 Rivod Ozoz, 3 Pasi.
constexpr SelectGame kTabTables[] = {SelectGame::Roleta, SelectGame::ColorGame, SelectGame::Pasi};

/// Shows a card's goal beside its count.
class MissionGoalLabel : public rt::Component {
public:
    MissionObject* card = nullptr;
    rt::Text* label = nullptr;
    void Update() override {
        // Read every frame, written when the goal changes.
        if (!card || !label || shownGoal_ == card->missionGoalNum) return;
        shownGoal_ = card->missionGoalNum;
        label->text = "/ " + std::to_string(*shownGoal_);
    }

private:
    std::optional<int> shownGoal_;  // none written yet
};

/// Lays a panel's cards out in a column, in their order inside it.
class MissionColumn : public rt::Component {
public:
    void Update() override {
        float y = 0;
        for (std::size_t i = 0; i < Object().ChildCount(); ++i) {
            if (auto* e = Object().Child(i)->GetComponent<rt::UIElement>()) {
                e->rect.y = y;
                y += kCardPitch;
            }
        }
    }
};

rt::SceneObject& BuildPanel(rt::Runtime& rt, rt::SceneObject* parent) {
    rt::SceneObject& panel = rt.Create("MissionPanel", parent);
    panel.AddComponent<rt::UIElement>().rect = {0, 0, kBoardW - 20, 3 * kCardPitch};
    panel.AddComponent<MissionPanelID>();
    panel.AddComponent<MissionColumn>();
    return panel;
}

rt::SceneObject& BuildCard(rt::Runtime& rt, rt::SceneObject* parent) {
    rt::Image& back = MakePanel(rt, *parent, "MissionCard", {0, 0, kBoardW - 20, kCardH},
                                palette::NightPanel, 28);
    rt::SceneObject& o = back.Object();
    // In its place in the column from the frame it appears, before the column next lays out.
    if (parent) back.rect.y = static_cast<float>(parent->ChildCount() - 1) * kCardPitch;
    auto& card = o.AddComponent<MissionObject>();
    card.headerText = &MakeLabel(rt, o, "Title", {22, 12, 470, 52}, "", 34, palette::Gold,
                                 rt::TextAlign::Left, true);
    card.headerBodyText =
        &MakeLabel(rt, o, "Body", {22, 62, 536, 44}, "", 32, palette::White, rt::TextAlign::Left);
    card.missionGoalText = &MakeLabel(rt, o, "Count", {22, 114, 90, 56}, "0", 44, palette::Gold,
                                      rt::TextAlign::Right, true);
    auto& goal = MakeLabel(rt, o, "Goal", {118, 118, 130, 50}, "", 34, palette::PaleStar,
                           rt::TextAlign::Left, true);
    auto& goalLabel = goal.Object().AddComponent<MissionGoalLabel>();
    goalLabel.card = &card;
    goalLabel.label = &goal;

    MissionObject* self = &card;
    rt::Button& buy = MakeButton(
        rt, o, "BtnBuy", {392, 110, 166, 64}, palette::Gold, "BUY", 34, [self] { self->Buy(); },
        palette::Ink);
    // Paying 5,000 coins is a purchase: it waits a moment after it shows (a new set's cards
    // come up under the finger that finished the last), and acts once a frame.
    buy.holdAfterShown = rt::kAnswerHoldSeconds;
    buy.oncePerFrame = true;
    card.btnBuy = &buy.Object();
    card.coinPesoImage = &MakeIcon(rt, o, "Coin", {256, 120, 44, 44}, "coin").Object();
    card.priceText = &MakeLabel(rt, o, "Price", {300, 118, 92, 50}, "5,000", 26, palette::Gold,
                                rt::TextAlign::Left, true);
    rt::Button& watch = MakeButton(
        rt, o, "BtnWatchVideoAd", {336, 110, 222, 64}, palette::Cyan, "WATCH AD", 32,
        [self] { self->WatchVideoAd(); }, palette::Ink);
    card.btnWatchVideoAd = &watch.Object();
    // A finished card wears one tick, where its buttons stood.
    card.bigCheckMark =
        &MakeIcon(rt, o, "Check", {440, 96, 86, 86}, "check", palette::Green).Object();
    card.smallCheckMark = card.bigCheckMark;
    for (rt::SceneObject* hidden : {card.btnBuy, card.coinPesoImage, &card.priceText->Object(),
                                    card.btnWatchVideoAd, card.bigCheckMark})
        hidden->SetActive(false);
    return o;
}

int TabIndexOf(SelectGame table) {
    for (int i = 0; i < 3; ++i)
        if (kTabTables[i] == table) return i;
    return -1;
}

}  // namespace

/// Puts the missions board where the player is: beside the table being played (that table's
/// tab chosen, no tab bar), on its own screen when opened from the menu, or nowhere.
class MissionsDock : public rt::Component {
public:
    UIManager* ui = nullptr;
    rt::SceneObject* canvas = nullptr;
    rt::SceneObject* screen = nullptr;  // backdrop, tabs, balances, BACK
    rt::UIElement* board = nullptr;
    Tab* tabs = nullptr;
    /// The title of the table whose missions are shown.
    rt::Text* tableText = nullptr;
    /// Set by the menu's MISSIONS button, cleared by the screen's BACK.
    bool openFromMenu = false;

    void Update() override {
        if (!ui || !canvas || !screen || !board) return;
        const SelectGame atTable = TableOnScreen();
        // The round's verdict takes the board's place once a round is settled (its wins were
        // counted before it shows); the board comes back with the next round.
        const bool verdictUp = atTable != SelectGame::None && VerdictShown(atTable);
        const bool show = (atTable != SelectGame::None && !verdictUp) || openFromMenu;
        if (canvas->ActiveSelf() != show) canvas->SetActive(show);
        if (!show) return;
        const bool beside = atTable != SelectGame::None;
        if (screen->ActiveSelf() == beside) screen->SetActive(!beside);
        const rt::Vec2 at = beside ? kBesideTable : kOnScreen;
        board->rect.x = at.x;
        board->rect.y = at.y;
        if (beside && tabs && atTable != shownTable_) {
            tabs->ProcessActiveTab(TabIndexOf(atTable));
            // The board stands where the table's own title and hint were; its header carries
            // the title, and the help and the guide say how to play.
            for (const char* name : {"Title", "Hint"})
                if (rt::SceneObject* o = TableCanvas(atTable)->FindChild(name)) o->SetActive(false);
            if (MissionManager::Instance)
                MissionManager::Instance->OnPress_MissionActiveTab(TabIndexOf(atTable) + 1);
        }
        shownTable_ = beside ? atTable : SelectGame::None;
        if (tableText) {
            const int tab = TabShown();
            if (titleTab_ != tab) {
                titleTab_ = tab;
                tableText->text =
                    tab < 0 ? "" : std::string(RecordOf(kTabTables[tab]).title) + " MISSIONS";
            }
        }
    }

private:
    bool VerdictShown(SelectGame table) const {
        // Looked up once found: the panel lives as long as its table's canvas.
        const rt::SceneObject*& panel = verdictPanels_[static_cast<std::size_t>(table)];
        if (!panel) panel = TableCanvas(table)->FindPath("Verdict/VerdictPanel");
        return panel && panel->ActiveInHierarchy();
    }
    rt::SceneObject* TableCanvas(SelectGame table) const {
        return table == SelectGame::ColorGame ? ui->colorGameCanvas
               : table == SelectGame::Roleta  ? ui->roletaCanvas
                                              : ui->pasiGameCanvas;
    }
    // The title of the table whose container the tab bar shows.
    // The tab whose missions show (0 to 2), or -1.
    int TabShown() const {
        for (int i = 0; i < 3; ++i)
            if (tabs && tabs->tabContents[static_cast<std::size_t>(i)]->ActiveSelf()) return i;
        return -1;
    }
    SelectGame TableOnScreen() const {
        const auto shown = [](const rt::SceneObject* o) { return o && o->ActiveInHierarchy(); };
        if (shown(ui->colorGameCanvas)) return SelectGame::ColorGame;
        if (shown(ui->roletaCanvas)) return SelectGame::Roleta;
        if (shown(ui->pasiGameCanvas)) return SelectGame::Pasi;
        return SelectGame::None;
    }
    SelectGame shownTable_ = SelectGame::None;
    std::optional<int> titleTab_;  // the tab the title names; none written yet
    mutable std::array<const rt::SceneObject*, 4> verdictPanels_{};  // by SelectGame
};

void BuildMissionsScreen(rt::Runtime& rt, MainScene& scene) {
    rt::Canvas& canvas = MakeCanvas(rt, "Canvas_Missions", 5);
    rt::SceneObject& root = canvas.Object();

    // The screen around the board when it is opened from the menu.
    rt::SceneObject& screen = rt.Create("Screen", &root);
    screen.AddComponent<rt::UIElement>().rect = {0, 0, rt::kReferenceWidth, rt::kReferenceHeight};
    MakeIcon(rt, screen, "Backdrop", {0, 0, rt::kReferenceWidth, rt::kReferenceHeight}, "backdrop");
    MakePanel(rt, screen, "Blocker", {0, 0, rt::kReferenceWidth, rt::kReferenceHeight},
              rt::Color{0, 0, 0, 0}, 0, true);
    MakeLabel(rt, screen, "Title", {660, 30, 600, 110}, "MISSIONS", 96, palette::Gold,
              rt::TextAlign::Center, true);
    MakeIcon(rt, screen, "Coin", {46, 46, 70, 70}, "coin");
    scene.ui->itemMissionMoneyText = &MakeLabel(rt, screen, "CoinText", {126, 40, 420, 80}, "", 48,
                                                palette::Gold, rt::TextAlign::Left, true);
    MakeIcon(rt, screen, "Star", {46, 130, 64, 64}, "star");
    scene.ui->itemMissionStarText = &MakeLabel(rt, screen, "StarText", {120, 122, 300, 80}, "", 44,
                                               palette::PaleStar, rt::TextAlign::Left, true);
    MakeLabel(rt, screen, "Hint", {1300, 300, 560, 200},
              "Win at a table to count.\nEvery set of three done pays 100 stars.", 32,
              palette::PaleStar);

    // The board: the set label and one container per table.
    rt::Image& boardPanel =
        MakePanel(rt, root, "Board", {kOnScreen.x, kOnScreen.y, kBoardW, kBoardH},
                  rt::Color::Hex(0x101a33, 0.82f), 32);
    rt::SceneObject& board = boardPanel.Object();
    auto& tableText = MakeLabel(rt, board, "TableText", {0, 8, kBoardW, 40}, "", 30,
                                palette::PaleStar, rt::TextAlign::Center, true);
    auto& setText = MakeLabel(rt, board, "SetText", {0, 44, kBoardW, 60}, "MISSION SET 1", 44,
                              palette::White, rt::TextAlign::Center, true);
    auto& mm = rt.Create("MissionManager").AddComponent<MissionManager>();
    mm.missionSetText = &setText;
    std::vector<rt::SceneObject*> containers;
    for (SelectGame t : kTabTables) {
        rt::SceneObject& c = rt.Create(std::string(RecordOf(t).prefix) + "Missions", &board);
        c.AddComponent<rt::UIElement>().rect = {10, 114, kBoardW - 20, kBoardH - 124};
        containers.push_back(&c);
    }
    mm.roletaMissionPanel = containers[0];
    mm.colorGameMissionPanel = containers[1];
    mm.pasiMissionPanel = containers[2];
    mm.missionPrefabObject = BuildCard;
    mm.parentMissionPrefab = BuildPanel;
    // The live sets and their mirrors start as the authored lists.
    save_files::LoadAsset(MissionManager::kRoletaPath, mm.missionObject_Roleta);
    save_files::LoadAsset(MissionManager::kColorGamePath, mm.missionObject_ColorGame);
    save_files::LoadAsset(MissionManager::kPasiPath, mm.missionObject_Pasi);
    mm.dynamic_missionObject_Roleta = mm.missionObject_Roleta;
    mm.dynamic_missionObject_ColorGame = mm.missionObject_ColorGame;
    mm.dynamic_missionObject_Pasi = mm.missionObject_Pasi;

    // The tab bar over the containers.
    auto& tab = screen.AddComponent<Tab>();
    Tab* tabs = &tab;
    for (int i = 0; i < 3; ++i) {
        const TableRecord& record = RecordOf(kTabTables[i]);
        rt::Button& b = MakeButton(rt, screen, std::string("BtnTab") + record.prefix,
                                   // Apart enough that the chosen tab, grown by a tenth,
                                   // stays clear of its neighbours.
                                   {575 + static_cast<float>(i) * 270, 160, 250, 76}, record.tint,
                                   record.title, 30, [tabs, i] { tabs->ProcessActiveTab(i); });
        auto& id = b.Object().AddComponent<MissionActiveTab>();
        id.id = i + 1;
        MissionActiveTab* press = &id;
        b.onClick.AddPersistentListener([press] { press->OnPress(); });
        tab.tabButtons.push_back(&b);
        tab.tabContents.push_back(containers[static_cast<std::size_t>(i)]);
    }

    auto& dock = rt.Create("MissionsDock").AddComponent<MissionsDock>();
    dock.ui = scene.ui;
    dock.canvas = &root;
    dock.screen = &screen;
    dock.board = &boardPanel;
    dock.tabs = tabs;
    dock.tableText = &tableText;
    MissionsDock* d = &dock;
    rt::SceneObject* menu = scene.menu;
    MakeButton(rt, screen, "BtnBack", {1690, 40, 190, 90}, palette::Violet, "BACK", 38, [d, menu] {
        AudioManager::Play("ButtonPress");
        d->openFromMenu = false;
        if (menu) menu->SetActive(true);
    });
    scene.missionsDock = d;
    root.SetActive(false);
}

void BuildMissionsEntry(rt::Runtime& rt, MainScene& scene) {
    MissionsDock* dock = scene.missionsDock;
    rt::SceneObject* menu = scene.menu;
    rt::Button& b = MakeButton(rt, *scene.menu, "BtnMissions", {1715, 40, 165, 116},
                               palette::Violet, "", 0, [dock, menu] {
                                   AudioManager::Play("ButtonPress");
                                   dock->openFromMenu = true;
                                   menu->SetActive(false);
                               });
    MakeIcon(rt, b.Object(), "Icon", {50, 8, 64, 64}, "check");
    MakeLabel(rt, b.Object(), "Label", {0, 74, 165, 34}, "MISSIONS", 27, palette::White,
              rt::TextAlign::Center, true);
}

}  // namespace scenes
