// The main menu: pick a table, then Play or Practice; the prize wheel's entry at the top right;
// the music and sound switches and the maker's pages along the bottom.
#include "core/audio_manager.h"
#include "core/round_record.h"
#include "platform/time.h"
#include "scenes/main_scene.h"
#include "scenes/table_record.h"
#include "scenes/ui_builders.h"
#include "shell/balance_label.h"
#include "shell/show_and_hide_game_objects.h"

namespace scenes {
namespace {

// Any value other than ColorGame and Roleta, GameMode-less None included, falls to the Pasi
// screen. The reference points into the MainScene record, a local of BuildMainScene, so it serves
// only while the scene is being built; click handlers must keep the scene objects' own pointers
// instead.
const TableScreen& ScreenOf(const MainScene& scene, SelectGame table) {
    switch (table) {
        case SelectGame::ColorGame:
            return scene.colorGame;
        case SelectGame::Roleta:
            return scene.roleta;
        default:
            return scene.pasi;
    }
}

// A mode panel: Play and Practice open the table; Back returns to the table choice.
void BuildModePanel(rt::Runtime& rt, MainScene& scene, const TableRecord& card) {
    // Child rects count from the panel's own corner. The panel ends at 200 + 600 = 800 on the
    // menu, 30 above the random gift's button at 830.
    rt::SceneObject& panel = rt.Create(card.modePanel, scene.menu);
    // Clear of the mystery gift below it.
    panel.AddComponent<rt::UIElement>().rect = {560, 200, 800, 600};
    MakePanel(rt, panel, "Card", {0, 0, 800, 600}, palette::NightPanel, 40, true);
    MakeLabel(rt, panel, "Title", {0, 40, 800, 110}, card.title, 84, card.tint,
              rt::TextAlign::Center, true);
    MakeLabel(rt, panel, "Hint", {0, 150, 800, 50}, "Stake coins, or practise for free", 34,
              palette::PaleStar);

    // Copied out as a plain pointer because the handlers below run long after the scene record is
    // gone.
    UIManager* ui = scene.ui;
    const TableScreen& screen = ScreenOf(scene, card.table);
    // The table's card on the menu opens this panel in place of the table choice.
    if (rt::SceneObject* cardButton = scene.tablePanel->FindChild(card.menuButton)) {
        // On ButtonPressShow the objects in panelHideToShow go away and those in panelShowToHide
        // appear. This switch is separate from the handler BuildMenu gave the card, which tells
        // the UIManager which table was picked.
        auto& open = cardButton->AddComponent<ShowAndHideGameObjects>();
        open.panelHideToShow = {scene.tablePanel};
        open.panelShowToHide = {&panel};
        // Capturing the reference is sound after this function returns: it names the component on
        // the card, not a local variable.
        cardButton->GetComponent<rt::Button>()->onClick.AddPersistentListener(
            [&open] { open.ButtonPressShow(); });
    }
    // Gives Play and Practice the same change of screen; the two differ only in their look and in
    // the UIManager call made by their own handlers. The outer captures are used only during the
    // build, while the click listener keeps nothing but the new component.
    auto openTable = [&](rt::Button& b) {
        auto& sh = b.Object().AddComponent<ShowAndHideGameObjects>();
        sh.panelHideToShow = {scene.menu, &panel};
        // The card press hid the table choice, so it is turned on again here, inside the hidden
        // menu; otherwise the menu would come back with neither cards nor a mode panel. The camera
        // is dereferenced, so the table's screen must have been built with one.
        sh.panelShowToHide = {screen.canvas, &screen.camera->Object(), scene.tablePanel};
        b.onClick.AddPersistentListener([&sh] { sh.ButtonPressShow(); });
    };
    openTable(MakeButton(
        rt, panel, "BtnPlay", {150, 240, 500, 120}, palette::Gold, "PLAY", 60,
        [ui] {
            AudioManager::Play("ButtonPress");
            ui->BtnPlay();
        },
        palette::Ink));
    openTable(MakeButton(rt, panel, "BtnPractice", {150, 380, 500, 100}, palette::ButtonDark,
                         "PRACTICE", 48, [ui] {
                             AudioManager::Play("ButtonPress");
                             ui->BtnPractice();
                         }));
    rt::Button& back = MakeButton(rt, panel, "BtnBack", {300, 500, 200, 70}, palette::Violet,
                                  "BACK", 34, [] { AudioManager::Play("ButtonPress"); });
    // Back is the reverse of the card press: this panel goes and the table choice returns. It
    // calls nothing on the UIManager.
    auto& sh = back.Object().AddComponent<ShowAndHideGameObjects>();
    sh.panelHideToShow = {&panel};
    sh.panelShowToHide = {scene.tablePanel};
    back.onClick.AddPersistentListener([&sh] { sh.ButtonPressShow(); });
    // The three mode panels share one place on the menu, so each stays hidden until its card is
    // pressed.
    panel.SetActive(false);
}

// Says once, on the first menu of a start, that a round left in the air was finished.
class FinishedRoundNotice : public rt::Component {
public:
    static constexpr float kSeconds = 8;
    rt::Text* text = nullptr;

    // The notice is a reference to the shared string, so the order matters: the words are copied
    // to the label and the emptiness test decides whether the strip stays visible before the
    // string is cleared. An empty notice hides the strip at once.
    void Start() override {
        std::string& notice = round_record::FinishedNotice();
        if (text) text->text = notice;
        Object().SetActive(!notice.empty());
        // Said once: the next load of the scene (PLAY AGAIN) does not repeat it.
        notice.clear();
    }
    // Counts down by frame time from kSeconds and hides the whole strip, not just its words, at
    // zero or below.
    void Update() override {
        left_ -= rt::Time::DeltaTime();
        if (left_ <= 0) Object().SetActive(false);
    }

private:
    float left_ = kSeconds;
};

}  // namespace

// Needs scene.ui already set, since the handlers copy that pointer. It fills in scene.menu and
// scene.tablePanel, which the mode panels, the entries and the gifts use as parents or switch on
// and off, so it has to run before them.
void BuildMenu(rt::Runtime& rt, MainScene& scene) {
    rt::Canvas& canvas = MakeCanvas(rt, "Canvas_Menu", 10);
    rt::SceneObject& menu = canvas.Object();
    scene.menu = &menu;
    MakeIcon(rt, menu, "Backdrop", {0, 0, rt::kReferenceWidth, rt::kReferenceHeight}, "backdrop");
    // The player's balances, so the menu shows what can be staked.
    MakeIcon(rt, menu, "Coin", {44, 62, 64, 64}, "coin");
    auto& coins = MakeLabel(rt, menu, "CoinText", {120, 54, 360, 80}, "", 48, palette::Gold,
                            rt::TextAlign::Left, true);
    coins.Object().AddComponent<BalanceLabel>().label = &coins;
    MakeIcon(rt, menu, "Star", {46, 146, 60, 60}, "star");
    auto& stars = MakeLabel(rt, menu, "StarText", {120, 136, 360, 80}, "", 44, palette::PaleStar,
                            rt::TextAlign::Left, true);
    auto& starLabel = stars.Object().AddComponent<BalanceLabel>();
    starLabel.label = &stars;
    // This flag is the only difference in setup between the star balance and the coin balance
    // above.
    starLabel.stars = true;
    MakeLabel(rt, menu, "Title", {0, 60, 1920, 150}, "SARAVENTO", 140, palette::Gold,
              rt::TextAlign::Center, true);
    MakeLabel(rt, menu, "Subtitle", {0, 205, 1920, 50},
              "The tables of chance of the travelling fair", 36, palette::PaleStar);
    // The component sits on the strip rather than on its label, so hiding its object takes the
    // background away too. The strip fills 256 to 296, between the subtitle's end at 255 and the
    // cards at 300.
    rt::Image& finished =
        MakePanel(rt, menu, "FinishedRoundNotice", {560, 256, 800, 40}, palette::NightPanel, 20);
    finished.Object().AddComponent<FinishedRoundNotice>().text =
        &MakeLabel(rt, finished.Object(), "Text", {0, 0, 800, 40}, "", 28, palette::Gold);

    // A group of its own lets a mode panel replace all three cards by hiding one object.
    rt::SceneObject& tables = rt.Create("TablePanel", &menu);
    tables.AddComponent<rt::UIElement>().rect = {0, 300, 1920, 560};
    scene.tablePanel = &tables;
    UIManager* ui = scene.ui;
    // Cards start at 210, 730 and 1250: 460 wide with a gap of 60. The last ends at 1710, leaving
    // the same 210 at the right of the 1920 width.
    float x = 210;
    for (const TableRecord* record : {&ColorGameRecord(), &RoletaRecord(), &PasiRecord()}) {
        // The handler captures this reference, which names the record itself and not the loop
        // variable, so the records must outlive the menu.
        const TableRecord& card = *record;
        rt::Button& b = MakeButton(rt, tables, card.menuButton, {x, 0, 460, 520}, card.tint, "", 0,
                                   [ui, &card] {
                                       AudioManager::Play("ButtonPress");
                                       if (card.table == SelectGame::ColorGame) ui->BtnColorGame();
                                       if (card.table == SelectGame::Roleta) ui->BtnRoletaGame();
                                       if (card.table == SelectGame::Pasi) ui->BtnPasiGame();
                                   });
        if (b.targetGraphic) b.targetGraphic->cornerRadius = 48;
        MakeIcon(rt, b.Object(), "Picture", {130, 70, 200, 200},
                 card.table == SelectGame::Roleta
                     ? "wheel"
                     : (card.table == SelectGame::Pasi ? "dice_5" : "dice_color"));
        MakeLabel(rt, b.Object(), "Title", {0, 320, 460, 90}, card.title, 64, palette::White,
                  rt::TextAlign::Center, true);
        MakeLabel(rt, b.Object(), "Blurb", {0, 410, 460, 50}, card.blurb, 34, palette::PaleStar);
        x += 520;
    }

    // The prize wheel's entry, at the top right under the trophies and the missions.
    rt::Button& prizeWheel =
        MakeButton(rt, menu, "BtnLuckyRoulette", {1540, 170, 340, 112}, palette::Pink, "", 0, [ui] {
            AudioManager::Play("ButtonPress");
            ui->GoToLuckyRoulette();
        });
    // The button has no caption of its own; icon and labels are laid over it. The icon is centred
    // in height, 11 + 90 + 11 = 112, and ends at 102, just before the words at 104.
    MakeIcon(rt, prizeWheel.Object(), "Picture", {12, 11, 90, 90}, "wheel");
    MakeLabel(rt, prizeWheel.Object(), "Title", {104, 12, 232, 52}, "DADER EDIVED", 34,
              palette::White, rt::TextAlign::Center, true);
    MakeLabel(rt, prizeWheel.Object(), "Blurb", {104, 62, 232, 40}, "Free prize spin", 28,
              palette::Ink, rt::TextAlign::Center, true);

    // The switches and the maker's pages.
    rt::Button& music = MakeButton(rt, menu, "BtnMusic", {290, 930, 340, 100}, palette::ButtonDark,
                                   "", 0, [ui] { ui->ToggleMusic(); });
    // The UIManager is given the icon and the label of its switch; what is set here is only the
    // starting look, for music on. Unlike the neighbouring buttons, the two switches play no press
    // sound in their handlers.
    ui->musicImage = &MakeIcon(rt, music.Object(), "Icon", {20, 20, 60, 60}, "music_on");
    ui->musicText = &MakeLabel(rt, music.Object(), "Label", {90, 0, 240, 100}, "MUSIC ON", 34,
                               palette::White, rt::TextAlign::Center, true);
    rt::Button& sound = MakeButton(rt, menu, "BtnSound", {660, 930, 340, 100}, palette::ButtonDark,
                                   "", 0, [ui] { ui->ToggleSFX(); });
    ui->sfxImage = &MakeIcon(rt, sound.Object(), "Icon", {20, 20, 60, 60}, "sfx_on");
    ui->sfxText = &MakeLabel(rt, sound.Object(), "Label", {90, 0, 240, 100}, "SOUND ON", 34,
                             palette::White, rt::TextAlign::Center, true);
    // The bottom row keeps gaps of 30, for example 660 + 340 + 30 = 1030 here. PHOTO ends at 260
    // and SHARE starts at 1650 in the same row, so a change of width has to allow for them.
    MakeButton(rt, menu, "BtnSocial", {1030, 930, 280, 100}, palette::Violet, "FOLLOW US", 34,
               [ui] {
                   AudioManager::Play("ButtonPress");
                   ui->OpenQuorvalenGamesUrl();
               });
    MakeButton(rt, menu, "BtnVideo", {1340, 930, 280, 100}, palette::Violet, "VIDEOS", 34, [ui] {
        AudioManager::Play("ButtonPress");
        ui->OpenZentharo_YoutubeChannel();
    });
}

// Must run after BuildTrophiesScreen: the canvas pointer is copied into the list below at build
// time, and one taken earlier would still be null.
void BuildTrophiesEntry(rt::Runtime& rt, MainScene& scene) {
    rt::Button& b = MakeButton(rt, *scene.menu, "BtnTrophies", {1540, 40, 165, 116},
                               palette::Violet, "", 0, [] { AudioManager::Play("ButtonPress"); });
    // Beside the missions above the prize wheel: a square of icon and caption.
    MakeIcon(rt, b.Object(), "Icon", {50, 8, 64, 64}, "trophy");
    MakeLabel(rt, b.Object(), "Label", {0, 74, 165, 34}, "TROPHIES", 27, palette::White,
              rt::TextAlign::Center, true);
    auto& sh = b.Object().AddComponent<ShowAndHideGameObjects>();
    sh.panelHideToShow = {scene.menu};
    sh.panelShowToHide = {scene.trophiesCanvas};
    b.onClick.AddPersistentListener([&sh] { sh.ButtonPressShow(); });
}

// Runs after BuildMenu, whose cards it looks up by name, and after all three table screens, whose
// canvases and cameras the Play and Practice buttons store.
void BuildModePanels(rt::Runtime& rt, MainScene& scene) {
    for (const TableRecord* card : {&ColorGameRecord(), &RoletaRecord(), &PasiRecord()})
        BuildModePanel(rt, scene, *card);
}

}  // namespace scenes
