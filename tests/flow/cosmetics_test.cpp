// The cosmetic choices of the flow controller: the current IDs and their events, what each
// choice puts on the tables, the skin-set rule, and the restore when the main scene starts.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "flow/buy_item.h"
#include "flow/ui_manager.h"
#include "platform/scene_object.h"
#include "platform/settings_store.h"
#include "scenes/shop_screen.h"
#include "support/main_scene_fixture.h"

using testing_support::MainSceneTest;

namespace {

using SS = rt::SettingsStore;

// Collects each change as a pair, the new ID first and the previous one second. It detaches itself
// when it goes out of scope, since the handler holds `this` and the event lives on.
struct Recorder {
    std::vector<std::pair<int, int>> changes;
    rt::Event<int, int>& event;
    explicit Recorder(rt::Event<int, int>& e) : event(e) {
        event.Attach(this, [this](int n, int p) { changes.emplace_back(n, p); });
    }
    ~Recorder() { event.Detach(this); }
};

// An empty list or a null material counts as failure; otherwise a table with no renderers, or a
// look that was never loaded, would pass without anything being checked. Materials are compared by
// pointer, so an equal-looking copy does not count.
bool AllUse(const UIManager::Renderers& rs, const std::shared_ptr<rt::Material>& m) {
    if (rs.empty() || !m) return false;
    for (const rt::MeshRenderer* r : rs)
        if (r->material != m) return false;
    return true;
}

// Drives the shop as a player does, by taps on its tabs and entries. RunShopPages and Choose need
// the shop open already, so tests tap the menu button first.
class CosmeticsTest : public MainSceneTest {
protected:
    UIManager& Ui() { return *UIManager::instance; }
    BuyItem& Entry(ShopType shop, ItemType type, int id) {
        return *Get<BuyItem>(shop_paths::Entry(shop, type, id));
    }
    /// Marks entries owned as a purchase does, and lets every page's entries first run.
    void Own(ShopType shop, ItemType type, std::vector<int> ids) {
        // Ownership is a flag in the settings store under the entry's own item name, so it lasts
        // through RestartProgram.
        for (int id : ids) SS::SetPlainBool(Entry(shop, type, id).itemName, true);
    }
    // Entries set their labels when their page is first shown, so each page is brought up once.
    // The table's tab is tapped before the kind's, and a frame is run so that the entries on the
    // page get their start.
    void RunShopPages() {
        for (auto [shop, type] :
             std::vector<std::pair<ShopType, ItemType>>{{ShopType::ColorGame, ItemType::Board},
                                                        {ShopType::ColorGame, ItemType::Table},
                                                        {ShopType::ColorGame, ItemType::SkinSet},
                                                        {ShopType::Pasi, ItemType::Board},
                                                        {ShopType::Pasi, ItemType::Table},
                                                        {ShopType::Pasi, ItemType::SkinSet}}) {
            Tap(shop_paths::TableTab(shop));
            Tap(shop_paths::KindTab(shop, type));
            Frames(1);
        }
    }
    /// The player presses an owned entry (in the open shop).
    void Choose(ShopType shop, ItemType type, int id) {
        // The entry can be pressed only while its page is up, hence both tabs and a frame before
        // the last tap.
        Tap(shop_paths::TableTab(shop));
        Tap(shop_paths::KindTab(shop, type));
        Frames(1);
        Tap(shop_paths::Entry(shop, type, id));
    }
};

}  // namespace

// With nothing stored, every choice starts at item 1 except the skin sets, which start at 0,
// meaning that none is worn. Both the stored keys and the materials on the tables are checked,
// since either could be right without the other.
TEST_F(CosmeticsTest, TheFirstRunStoresTheFirstItemsAndPutsThemOnTheTables) {
    UIManager& ui = Ui();
    for (auto [key, value] : std::vector<std::pair<const char*, int>>{{"Board", 1},
                                                                      {"Table", 1},
                                                                      {"ColorGameBackground", 1},
                                                                      {"SkinSet", 0},
                                                                      {"BoardPasi", 1},
                                                                      {"TablePasi", 1},
                                                                      {"PasiBackground", 1},
                                                                      {"SkinSetPasi", 0},
                                                                      {"RoletaWheel", 1}})
        EXPECT_EQ(SS::GetInt(key), value) << key;
    EXPECT_FALSE(UIManager::isSkinSetActive_ColorGame);
    EXPECT_FALSE(UIManager::isSkinSetActive_Pasi);
    EXPECT_EQ(ui.CurrentColorGameBoard_ID(), 1);
    EXPECT_EQ(ui.CurrentColorGameSkinSet_ID(), 0);
    EXPECT_EQ(ui.CurrentPasiGameBackground_ID(), 1);
    EXPECT_EQ(ui.CurrentRoletaWheelColor_ID(), 1);
    // The authored IDs are 0, so the board's event fired and brought its dice holders.
    EXPECT_TRUE(AllUse(ui.boardRenderers, ui.mat_ColorGameBoard[1]));
    EXPECT_TRUE(AllUse(ui.diceHolderRenderers, ui.mat_diceHolder[1]));
    EXPECT_TRUE(AllUse(ui.tableRenderers, ui.mat_ColorGameTable[1]));
    EXPECT_TRUE(AllUse(ui.pasiBoardRenderers, ui.mat_PasiBoard[1]));
    EXPECT_TRUE(AllUse(ui.pasiDiceHolderRenderers, ui.mat_PasiDiceHolder[1]));
    EXPECT_TRUE(AllUse(ui.pasiTableRenderers, ui.mat_PasiTable[1]));
    EXPECT_EQ(ui.colorGameWallRenderer->material, ui.mat_ColorGameBackgroundWall[1]);
    EXPECT_EQ(ui.colorGameFloorRenderer->material, ui.mat_ColorGameBackgroundFloor[1]);
    EXPECT_EQ(ui.pasiDividerRenderer->material, ui.mat_PasiBackgroundDivider[1]);
    // The wheel's backdrop takes its look from a gradient component beside the image and not from
    // a material, so the colour is compared instead.
    const auto* g = ui.wheelBackdrop_BigImage->Object().GetComponent<rt::UIGradient>();
    EXPECT_EQ(g->m_color1, ui.wheelGradients[1].m_color1);
    EXPECT_EQ(ui.wheelFootImage->color, ui.wheelFootColor[1]);
}

// The first call makes board 3 current. Markers are then laid over its effects, and the second
// call with the same ID must leave them: a replaced material or a rewritten label would show that
// the setter had run again.
TEST_F(CosmeticsTest, ChoosingTheCurrentBoardRaisesNoEventAndChangesNothing) {
    UIManager& ui = Ui();
    ui.CurrentColorGameBoard_ID(3);
    // A new material that belongs to none of the manager's lists, so anything put on the board
    // afterwards is noticed.
    auto marker = std::make_shared<rt::Material>();
    for (rt::MeshRenderer* r : ui.boardRenderers) r->material = marker;
    BuyItem& board3 = Entry(ShopType::ColorGame, ItemType::Board, 3);
    board3.itemValueText->text = "untouched";
    // Attached after the first change, so that one is not recorded.
    Recorder boards(UIManager::ColorGameBoardChange);
    ui.CurrentColorGameBoard_ID(3);
    EXPECT_TRUE(boards.changes.empty());
    EXPECT_TRUE(AllUse(ui.boardRenderers, marker));
    EXPECT_EQ(board3.itemValueText->text, "untouched");
}

// An ID without a look is still taken as the current choice: the event goes out with 7 and the
// previous 1, and the labels follow. Only the materials are held back, for the board and for the
// dice holders that go with it.
TEST_F(CosmeticsTest, AnOutOfRangeBoardAppliesNothingButRefreshesTheLabels) {
    UIManager& ui = Ui();
    auto marker = std::make_shared<rt::Material>();
    for (rt::MeshRenderer* r : ui.boardRenderers) r->material = marker;
    for (rt::MeshRenderer* r : ui.diceHolderRenderers) r->material = marker;
    Recorder boards(UIManager::ColorGameBoardChange);
    ui.CurrentColorGameBoard_ID(7);
    ASSERT_EQ(boards.changes.size(), 1u);
    EXPECT_EQ(boards.changes[0], std::make_pair(7, 1));
    EXPECT_TRUE(AllUse(ui.boardRenderers, marker));
    EXPECT_TRUE(AllUse(ui.diceHolderRenderers, marker));
    // Board 1 is owned and no longer the one chosen.
    EXPECT_EQ(Entry(ShopType::ColorGame, ItemType::Board, 1).itemValueText->text, "PURCHASED");
}

// A skin set covers board, table and dice holders at once. Choosing a board afterwards replaces
// the board and its holders and ends the set, while the table goes on wearing it. Choosing the
// same set again must then work as a real change.
TEST_F(CosmeticsTest, SkinSetThenBoardThenTheSameSkinSetAgain) {
    UIManager& ui = Ui();
    Own(ShopType::ColorGame, ItemType::SkinSet, {2});
    Own(ShopType::ColorGame, ItemType::Board, {4});
    Tap(shop_paths::kMenuButton);
    RunShopPages();
    // Attached once the pages have run, so only changes made by the choices below are counted.
    Recorder skins(UIManager::SkinSetColorGameChange);

    Choose(ShopType::ColorGame, ItemType::SkinSet, 2);
    EXPECT_TRUE(AllUse(ui.boardRenderers, ui.mat_ColorGameSkinSet[2]));
    EXPECT_TRUE(AllUse(ui.tableRenderers, ui.mat_ColorGameSkinSet[2]));
    EXPECT_TRUE(AllUse(ui.diceHolderRenderers, ui.mat_ColorGameSkinSet[2]));
    EXPECT_TRUE(UIManager::isSkinSetActive_ColorGame);
    EXPECT_TRUE(SS::GetBool("SkinSetActive"));
    EXPECT_EQ(SS::GetInt("SkinSet"), 2);
    EXPECT_EQ(Entry(ShopType::ColorGame, ItemType::SkinSet, 2).itemValueText->text, "SELECTED");
    EXPECT_EQ(Entry(ShopType::ColorGame, ItemType::Board, 1).itemValueText->text, "PURCHASED");
    // Putting on a skin set clears the board and table IDs. Since a setter ignores the ID it
    // already has, leaving board 1 current would make a later press on board 1 do nothing.
    EXPECT_EQ(ui.currentColorGameBoard_ID, 0);
    EXPECT_EQ(ui.currentColorGameTable_ID, 0);

    Choose(ShopType::ColorGame, ItemType::Board, 4);
    EXPECT_TRUE(AllUse(ui.boardRenderers, ui.mat_ColorGameBoard[4]));
    EXPECT_TRUE(AllUse(ui.diceHolderRenderers, ui.mat_diceHolder[4]));
    // The table is not part of a board choice, so it keeps the skin set's material although the
    // set no longer counts as active.
    EXPECT_TRUE(AllUse(ui.tableRenderers, ui.mat_ColorGameSkinSet[2]));
    EXPECT_FALSE(UIManager::isSkinSetActive_ColorGame);
    EXPECT_FALSE(SS::GetBool("SkinSetActive"));
    EXPECT_EQ(Entry(ShopType::ColorGame, ItemType::SkinSet, 2).itemValueText->text, "PURCHASED");
    // Only set 2 was marked as owned in this test, yet set 1 reads as owned too.
    EXPECT_EQ(Entry(ShopType::ColorGame, ItemType::SkinSet, 1).itemValueText->text, "PURCHASED");
    EXPECT_EQ(Entry(ShopType::ColorGame, ItemType::Board, 4).itemValueText->text, "SELECTED");
    // The skin set's ID is back at 0, so pressing set 2 once more differs from the current ID and
    // is not ignored.
    EXPECT_EQ(ui.currentColorGameSkinSet_ID, 0);

    Choose(ShopType::ColorGame, ItemType::SkinSet, 2);
    // Two events for three choices: clearing the skin set when the board was chosen raised none.
    // The second carries 2 as the new ID and 0 as the previous one.
    ASSERT_EQ(skins.changes.size(), 2u);
    EXPECT_EQ(skins.changes[1], std::make_pair(2, 0));
    EXPECT_TRUE(AllUse(ui.boardRenderers, ui.mat_ColorGameSkinSet[2]));
    EXPECT_TRUE(AllUse(ui.tableRenderers, ui.mat_ColorGameSkinSet[2]));
    EXPECT_TRUE(AllUse(ui.diceHolderRenderers, ui.mat_ColorGameSkinSet[2]));
    EXPECT_TRUE(UIManager::isSkinSetActive_ColorGame);
}

// Restores both tables' skin sets from the store alone. The looks are checked before the shop is
// opened, so they must come from the main scene's start and not from the shop's entries.
TEST_F(CosmeticsTest, ChoicesComeBackWhenTheProgramStartsAgain) {
    // A pointer and not a reference, because it has to be set again after the restart.
    UIManager* ui = &Ui();
    Own(ShopType::ColorGame, ItemType::SkinSet, {3});
    Own(ShopType::Pasi, ItemType::SkinSet, {2});
    Tap(shop_paths::kMenuButton);
    RunShopPages();
    Choose(ShopType::ColorGame, ItemType::SkinSet, 3);
    Choose(ShopType::Pasi, ItemType::SkinSet, 2);
    // A Pasi skin set is put on the Pasi table as the Rivod Ozoz's are on theirs.
    EXPECT_TRUE(AllUse(ui->pasiBoardRenderers, ui->mat_PasiSkinSet[2]));
    EXPECT_TRUE(AllUse(ui->pasiTableRenderers, ui->mat_PasiSkinSet[2]));
    EXPECT_TRUE(AllUse(ui->pasiDiceHolderRenderers, ui->mat_PasiSkinSet[2]));
    EXPECT_TRUE(SS::GetBool("SkinSetActivePasi"));

    RestartProgram();
    // The restart builds the scene anew, so the manager is looked up again; the old pointer must
    // not be used past this point.
    ui = &Ui();
    EXPECT_TRUE(UIManager::isSkinSetActive_ColorGame);
    EXPECT_TRUE(UIManager::isSkinSetActive_Pasi);
    EXPECT_EQ(ui->CurrentColorGameSkinSet_ID(), 3);
    EXPECT_TRUE(AllUse(ui->boardRenderers, ui->mat_ColorGameSkinSet[3]));
    EXPECT_TRUE(AllUse(ui->tableRenderers, ui->mat_ColorGameSkinSet[3]));
    EXPECT_TRUE(AllUse(ui->diceHolderRenderers, ui->mat_ColorGameSkinSet[3]));
    EXPECT_TRUE(AllUse(ui->pasiBoardRenderers, ui->mat_PasiSkinSet[2]));
    EXPECT_TRUE(AllUse(ui->pasiDiceHolderRenderers, ui->mat_PasiSkinSet[2]));
    // The shop's labels agree when its pages first run.
    Tap(shop_paths::kMenuButton);
    RunShopPages();
    EXPECT_EQ(Entry(ShopType::ColorGame, ItemType::SkinSet, 3).itemValueText->text, "SELECTED");
    EXPECT_EQ(Entry(ShopType::ColorGame, ItemType::Board, 1).itemValueText->text, "PURCHASED");
    EXPECT_EQ(Entry(ShopType::Pasi, ItemType::SkinSet, 2).itemValueText->text, "SELECTED");
    EXPECT_EQ(Entry(ShopType::Pasi, ItemType::Board, 1).itemValueText->text, "PURCHASED");
}

// A board (or a table) chosen over a skin set leaves the other part in the skin set's look for
// the rest of the run; the game that starts next shows the tables as the player left them, and
// the shop says the same: the part chosen "SELECTED", nothing of the other kind selected.
TEST_F(CosmeticsTest, APartChosenOverASkinSetLooksTheSameAfterTheProgramStartsAgain) {
    // One combination to try: a skin set, then the single part chosen over it. Each table is tried
    // with a board and with a table, since a board brings its dice holders along and a table does
    // not.
    struct Case {
        ShopType shop;
        int skinSet;
        ItemType part;  // chosen after the skin set
        int id;
    };
    const Case cases[] = {{ShopType::ColorGame, 2, ItemType::Board, 4},
                          {ShopType::ColorGame, 3, ItemType::Table, 2},
                          {ShopType::Pasi, 2, ItemType::Board, 3},
                          {ShopType::Pasi, 3, ItemType::Table, 2}};
    // All the items are marked before the first case runs. The marks stay in the store, so the
    // later cases still find theirs after the restarts in between.
    for (const Case& c : cases) {
        Own(c.shop, ItemType::SkinSet, {c.skinSet});
        Own(c.shop, c.part, {c.id});
    }
    // What each part of the case's table shows, by the look it should wear.
    auto expectLook = [this](const Case& c, const char* when) {
        UIManager& ui = Ui();
        const bool pasi = c.shop == ShopType::Pasi;
        const auto& skin = (pasi ? ui.mat_PasiSkinSet : ui.mat_ColorGameSkinSet)[c.skinSet];
        const bool board = c.part == ItemType::Board;
        const auto& boardLook =
            board ? (pasi ? ui.mat_PasiBoard : ui.mat_ColorGameBoard)[c.id] : skin;
        const auto& holderLook =
            board ? (pasi ? ui.mat_PasiDiceHolder : ui.mat_diceHolder)[c.id] : skin;
        const auto& tableLook =
            board ? skin : (pasi ? ui.mat_PasiTable : ui.mat_ColorGameTable)[c.id];
        EXPECT_TRUE(AllUse(pasi ? ui.pasiBoardRenderers : ui.boardRenderers, boardLook)) << when;
        EXPECT_TRUE(AllUse(pasi ? ui.pasiDiceHolderRenderers : ui.diceHolderRenderers, holderLook))
            << when;
        EXPECT_TRUE(AllUse(pasi ? ui.pasiTableRenderers : ui.tableRenderers, tableLook)) << when;
    };
    // The cases share one store, so each begins with what the one before it left: the second
    // starts with board 4 over skin set 2 and has to replace both.
    for (const Case& c : cases) {
        SCOPED_TRACE(shop_paths::ShopName(c.shop) + " skin set " + std::to_string(c.skinSet) +
                     ", then " + shop_paths::KindName(c.part) + " " + std::to_string(c.id));
        Tap(shop_paths::kMenuButton);
        RunShopPages();
        Choose(c.shop, ItemType::SkinSet, c.skinSet);
        Choose(c.shop, c.part, c.id);
        // The look is checked before the restart as well, so that a failure tells a wrong choice
        // from a wrong restore.
        expectLook(c, "as the game ends");

        RestartProgram();
        expectLook(c, "at the next start");
        const bool pasi = c.shop == ShopType::Pasi;
        // The set does not count as active although one part still wears it, so the look of that
        // part cannot depend on this flag alone.
        EXPECT_FALSE(pasi ? UIManager::isSkinSetActive_Pasi : UIManager::isSkinSetActive_ColorGame);
        Tap(shop_paths::kMenuButton);
        RunShopPages();
        EXPECT_EQ(Entry(c.shop, c.part, c.id).itemValueText->text, "SELECTED");
        EXPECT_EQ(Entry(c.shop, ItemType::SkinSet, c.skinSet).itemValueText->text, "PURCHASED");
        // The kind that was not chosen. After board 4 over skin set 2 it is the table page, where
        // no entry may claim to be selected, because the table is showing the skin set.
        const ItemType other = c.part == ItemType::Board ? ItemType::Table : ItemType::Board;
        rt::SceneObject* page = Runtime().Find(shop_paths::Page(c.shop, other));
        ASSERT_NE(page, nullptr);
        for (std::size_t i = 0; i < page->ChildCount(); ++i) {
            // A page may have children that are not shop entries; those are passed over.
            if (const auto* e = page->Child(i)->GetComponent<BuyItem>()) {
                EXPECT_NE(e->itemValueText->text, "SELECTED") << e->itemName;
            }
        }
        // Closes the shop, so that the next case can open it with the menu button.
        Tap(shop_paths::kClose);
    }
}

// The Pasi table follows the same rule with its own keys, flag and IDs. Board 1 is the one a new
// install begins with, so this press must not be ignored as already current; the skin set in
// between makes it a change.
TEST_F(CosmeticsTest, APasiBoardEndsThePasiSkinSet) {
    UIManager& ui = Ui();
    Own(ShopType::Pasi, ItemType::SkinSet, {2});
    Tap(shop_paths::kMenuButton);
    RunShopPages();
    Choose(ShopType::Pasi, ItemType::SkinSet, 2);
    Choose(ShopType::Pasi, ItemType::Board, 1);
    EXPECT_TRUE(AllUse(ui.pasiBoardRenderers, ui.mat_PasiBoard[1]));
    // Only the board was replaced; the table still wears the skin set.
    EXPECT_TRUE(AllUse(ui.pasiTableRenderers, ui.mat_PasiSkinSet[2]));
    EXPECT_FALSE(SS::GetBool("SkinSetActivePasi"));
    EXPECT_EQ(Entry(ShopType::Pasi, ItemType::SkinSet, 2).itemValueText->text, "PURCHASED");
    EXPECT_EQ(ui.currentPasiSkinSet_ID, 0);
}

TEST_F(CosmeticsTest, TheTablesBackgroundsAndWheelTakeEachIdsOwnLook) {
    UIManager& ui = Ui();
    // Pairs a setter with a way to read what is shown, so that one loop can test parts held in
    // different fields. `shown` is a function because the material has to be read afresh after
    // each choice.
    struct Case {
        const char* what;
        std::function<void(int)> choose;
        std::function<std::shared_ptr<rt::Material>()> shown;
        const UIManager::Materials* materials;
        int count;
    };
    const std::vector<Case> cases{
        {"Rivod Ozoz table", [&](int id) { ui.CurrentColorGameTable_ID(id); },
         [&] { return ui.tableRenderers.front()->material; }, &ui.mat_ColorGameTable,
         UIManager::kColorGameTables},
        {"Rivod Ozoz wall", [&](int id) { ui.CurrentColorGameBackground_ID(id); },
         [&] { return ui.colorGameWallRenderer->material; }, &ui.mat_ColorGameBackgroundWall,
         UIManager::kColorGameBackgrounds},
        {"Pasi board", [&](int id) { ui.CurrentPasiBoard_ID(id); },
         [&] { return ui.pasiBoardRenderers.front()->material; }, &ui.mat_PasiBoard,
         UIManager::kPasiBoards},
        {"Pasi floor", [&](int id) { ui.CurrentPasiGameBackground_ID(id); },
         [&] { return ui.pasiFloorRenderer->material; }, &ui.mat_PasiBackgroundFloor,
         UIManager::kPasiBackgrounds},
    };
    for (const Case& c : cases) {
        // IDs start at 1 and index the list directly, so a list holds one more material than there
        // are items, and slot 0 is not chosen here. Stopping on a wrong size also keeps the
        // lookups below within the list.
        ASSERT_EQ(c.materials->size(), static_cast<std::size_t>(c.count) + 1) << c.what;
        // Goes downwards because item 1 is already current at the start. Going up, the first call
        // would be ignored as no change, and the check for item 1 would only see what the scene's
        // start had put there.
        for (int id = c.count; id >= 1; --id) {
            c.choose(id);
            EXPECT_EQ(c.shown(), (*c.materials)[static_cast<std::size_t>(id)])
                << c.what << " " << id;
        }
    }
}
