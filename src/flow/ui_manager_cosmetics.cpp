// The cosmetic choices of the flow controller: the nine current IDs and their events, the
// handlers that apply a new ID and refresh that kind's shop labels, and the restore of the
// stored choices when the main scene starts.
#include "core/settings_keys.h"
#include "flow/buy_item.h"
#include "flow/ui_manager.h"
#include "platform/scene_object.h"
#include "platform/settings_store.h"

namespace {

// An observable property: a change assigns the field, then tells the listeners.
void Assign(int& field, int value, rt::Event<int, int>& changed) {
    // An unchanged value ends here with no event, so picking the ID already in use redraws
    // nothing. Callers that need the look applied regardless must call the apply operation
    // themselves.
    if (field == value) return;
    const int previous = field;
    // The field is written before the event goes out, so a handler that reads it sees the new ID.
    // Going from board 2 to board 5 stores 5, then raises (5, 2).
    field = value;
    changed.Raise(value, previous);
}

bool InRange(int id, int count) {
    // Both ends count: with 6 boards, IDs 1 and 6 pass while 0 and 7 fail. Zero stands for no
    // choice of that kind.
    return id >= 1 && id <= count;
}

// The material of ID `x`; nullptr when none is authored for it (0, or past the list).
std::shared_ptr<rt::Material> At(const UIManager::Materials& materials, int x) {
    // The negative test has to come first, because a cast of -1 to size_t would become a huge
    // index. The slot returned may itself hold a null pointer, which the Put functions ignore.
    if (x < 0 || static_cast<std::size_t>(x) >= materials.size()) return nullptr;
    return materials[static_cast<std::size_t>(x)];
}

void Put(const UIManager::Renderers& renderers, const std::shared_ptr<rt::Material>& material) {
    // A missing material leaves the renderers in their present look instead of blanking them. The
    // renderers given here share one material object, so a later change to that object would show
    // on each of them.
    if (!material) return;
    for (rt::MeshRenderer* r : renderers)
        if (r) r->material = material;
}

void Put(rt::MeshRenderer* renderer, const std::shared_ptr<rt::Material>& material) {
    if (renderer && material) renderer->material = material;
}

void MarkSelected(BuyItem& e) {
    if (!e.itemValueText) return;
    e.itemValueText->text = "SELECTED";
    e.itemValueText->color = BuyItem::kSelectedColor;
}

void MarkPurchased(BuyItem& e) {
    if (!e.itemValueText) return;
    e.itemValueText->text = "PURCHASED";
    e.itemValueText->color = BuyItem::kPurchasedColor;
}

// "SELECTED" for the entry in use, "PURCHASED" for another owned one; others keep their price.
void MarkOne(BuyItem& e, int current) {
    // The current ID wins over ownership, so the entry in use reads SELECTED even if isBought is
    // not set. With a current ID of 0 and entries numbered from 1, nothing is selected and the
    // owned ones read PURCHASED.
    if (e.id == current)
        MarkSelected(e);
    else if (e.isBought)
        MarkPurchased(e);
}

// Turns a whole kind back to PURCHASED, clearing a SELECTED label left on an owned entry. Used for
// the kinds that a new choice replaces.
void MarkBought(const UIManager::Items& items) {
    for (BuyItem* e : items)
        if (e && e->isBought) MarkPurchased(*e);
}

}  // namespace

// Like the other eight setters, this one does not check the range or save the choice. Setting 9
// where there are 6 boards stores 9 and raises the event; the handler then skips the materials but
// still refreshes the labels.
void UIManager::CurrentColorGameBoard_ID(int value) {
    Assign(currentColorGameBoard_ID, value, ColorGameBoardChange);
}
void UIManager::CurrentColorGameTable_ID(int value) {
    Assign(currentColorGameTable_ID, value, ColorGameTableChange);
}
void UIManager::CurrentColorGameBackground_ID(int value) {
    Assign(currentColorGameBackground_ID, value, ColorGameGameBackgroundChange);
}
void UIManager::CurrentColorGameSkinSet_ID(int value) {
    Assign(currentColorGameSkinSet_ID, value, SkinSetColorGameChange);
}
void UIManager::CurrentPasiBoard_ID(int value) {
    Assign(currentPasiBoard_ID, value, PasiBoardChange);
}
void UIManager::CurrentPasiTable_ID(int value) {
    Assign(currentPasiTable_ID, value, PasiTableChange);
}
void UIManager::CurrentPasiGameBackground_ID(int value) {
    Assign(currentPasiBackground_ID, value, PasiGameBackgroundChange);
}
void UIManager::CurrentPasiSkinSet_ID(int value) {
    Assign(currentPasiSkinSet_ID, value, SkinSetPasiChange);
}
void UIManager::CurrentRoletaWheelColor_ID(int value) {
    Assign(currentRoletaWheelColor_ID, value, RoletaColorChange);
}

// The setters reach the renderers and labels through these events alone, so a setter called before
// this has run changes its field and nothing on screen.
void UIManager::AttachCosmeticHandlers() {
    ColorGameBoardChange.Attach(this, &UIManager::GameManager_ColorGameBoardChange);
    ColorGameTableChange.Attach(this, &UIManager::GameManager_ColorGameTableChange);
    ColorGameGameBackgroundChange.Attach(this, &UIManager::GameManager_ColorGameBackgroundChange);
    SkinSetColorGameChange.Attach(this, &UIManager::GameManager_SkinSetColorGameChange);
    PasiBoardChange.Attach(this, &UIManager::GameManager_PasiBoardChange);
    PasiTableChange.Attach(this, &UIManager::GameManager_PasiTableChange);
    PasiGameBackgroundChange.Attach(this, &UIManager::GameManager_PasiBackgroundChange);
    SkinSetPasiChange.Attach(this, &UIManager::GameManager_SkinSetPasiChange);
    RoletaColorChange.Attach(this, &UIManager::GameManager_RoletaColorChange);
}

// The events are static and outlive the controller, which a scene reload replaces. A handler left
// attached would be called on a destroyed object. An event added to the attach list must be added
// here too.
void UIManager::DetachCosmeticHandlers() {
    for (rt::Event<int, int>* e :
         {&ColorGameBoardChange, &ColorGameTableChange, &ColorGameGameBackgroundChange,
          &SkinSetColorGameChange, &PasiBoardChange, &PasiTableChange, &PasiGameBackgroundChange,
          &SkinSetPasiChange, &RoletaColorChange})
        e->Detach(this);
}

// ---- Handlers: a valid ID is applied; the labels are refreshed whatever the ID.

void UIManager::GameManager_ColorGameBoardChange(int id, int) {
    if (InRange(id, kColorGameBoards)) {
        BoardRenderers(id, boardRenderers, SelectGame::ColorGame);
        // A board brings its own dice holders; a table does not.
        DiceHolderRenderers(id, diceHolderRenderers, SelectGame::ColorGame);
    }
    // Runs after the materials are applied and does more than labels: for a board entry it also
    // resets the current skin set ID to 0.
    BuyItem_Getter(colorBoardItems, ShopType::ColorGame, id);
}

void UIManager::GameManager_ColorGameTableChange(int id, int) {
    // The dice holders are left alone. If skin set 4 is worn and table 2 is chosen, the board and
    // holders keep the look of set 4 and the table alone changes.
    if (InRange(id, kColorGameTables)) TableRenderers(id, tableRenderers, SelectGame::ColorGame);
    BuyItem_Getter(colorTableItems, ShopType::ColorGame, id);
}

void UIManager::GameManager_ColorGameBackgroundChange(int id, int) {
    if (InRange(id, kColorGameBackgrounds)) GameBackgroundRenderers(id, SelectGame::ColorGame);
    BuyItem_Getter(colorBackgroundItems, ShopType::ColorGame, id);
}

void UIManager::GameManager_SkinSetColorGameChange(int id, int) {
    if (InRange(id, kColorGameSkinSets))
        SkinSetRenderers(id, boardRenderers, tableRenderers, diceHolderRenderers,
                         SelectGame::ColorGame);
    // Also resets the current board and table IDs to 0, since the skin set now covers both.
    BuyItem_Getter(colorSkinSetItems, ShopType::ColorGame, id);
}

void UIManager::GameManager_PasiBoardChange(int id, int) {
    if (InRange(id, kPasiBoards)) {
        BoardRenderers(id, pasiBoardRenderers, SelectGame::Pasi);
        DiceHolderRenderers(id, pasiDiceHolderRenderers, SelectGame::Pasi);
    }
    BuyItem_Getter(pasiBoardItems, ShopType::Pasi, id);
}

void UIManager::GameManager_PasiTableChange(int id, int) {
    if (InRange(id, kPasiTables)) TableRenderers(id, pasiTableRenderers, SelectGame::Pasi);
    BuyItem_Getter(pasiTableItems, ShopType::Pasi, id);
}

void UIManager::GameManager_PasiBackgroundChange(int id, int) {
    if (InRange(id, kPasiBackgrounds)) GameBackgroundRenderers(id, SelectGame::Pasi);
    BuyItem_Getter(pasiBackgroundItems, ShopType::Pasi, id);
}

void UIManager::GameManager_SkinSetPasiChange(int id, int) {
    // Applied as the Rivod Ozoz's are: a Pasi skin set the player paid for shows on the table.
    if (InRange(id, kPasiSkinSets))
        SkinSetRenderers(id, pasiBoardRenderers, pasiTableRenderers, pasiDiceHolderRenderers,
                         SelectGame::Pasi);
    BuyItem_Getter(pasiSkinSetItems, ShopType::Pasi, id);
}

void UIManager::GameManager_RoletaColorChange(int id, int) {
    if (InRange(id, kRoletaWheelColors)) WheelColorGetter(id);
    BuyItem_Getter(roletaItems, ShopType::Roleta, id);
}

// ---- Labels

void UIManager::BuyItem_Getter(const Items& buyItemTemp, ShopType shopTypeTemp, int whatIdTemp) {
    // The resets below happen inside this loop, once per matching entry. Repeating them gives the
    // same result, but a list that is empty or holds just null entries resets nothing.
    for (BuyItem* entry : buyItemTemp) {
        if (!entry) continue;
        BuyItem& e = *entry;
        switch (shopTypeTemp) {
            case ShopType::Roleta:
                // Here continue moves the loop to its next entry, so an item of another type in
                // the Roleta list keeps its label.
                if (e.itemType != ItemType::RoletaWheel) continue;
                MarkOne(e, whatIdTemp);
                break;
            case ShopType::ColorGame:
                MarkOne(e, whatIdTemp);
                if (e.itemType == ItemType::SkinSet) {
                    // The skin set covers board and table: theirs are put aside, silently, so
                    // that choosing the same board again later raises its event.
                    MarkBought(colorBoardItems);
                    MarkBought(colorTableItems);
                    // Written directly because the setter would undo the choice being made: its
                    // event would run the board handler, whose label pass sets the skin set ID
                    // back to 0.
                    currentColorGameBoard_ID = 0;
                    currentColorGameTable_ID = 0;
                } else if (e.itemType == ItemType::Board || e.itemType == ItemType::Table) {
                    MarkBought(colorSkinSetItems);
                    // A board and a table do not reset each other, so both can be in use together;
                    // each ends just the skin set. The isSkinSetActive flag and the stored
                    // settings are not changed here.
                    currentColorGameSkinSet_ID = 0;
                }
                break;
            case ShopType::Pasi:
                MarkOne(e, whatIdTemp);
                if (e.itemType == ItemType::SkinSet) {
                    MarkBought(pasiBoardItems);
                    MarkBought(pasiTableItems);
                    currentPasiBoard_ID = 0;
                    currentPasiTable_ID = 0;
                } else if (e.itemType == ItemType::Board || e.itemType == ItemType::Table) {
                    // Pasi skin sets are in use as the Rivod Ozoz's, so a board or table ends
                    // one the same way.
                    MarkBought(pasiSkinSetItems);
                    currentPasiSkinSet_ID = 0;
                }
                break;
            default:
                break;
        }
    }
}

// ---- Apply operations

void UIManager::BoardRenderers(int x, const Renderers& board, SelectGame sg) {
    // The table picks the material list, while the caller picks the renderers, so the two must
    // belong together. Roleta matches neither test and nothing changes.
    if (sg == SelectGame::ColorGame) Put(board, At(mat_ColorGameBoard, x));
    if (sg == SelectGame::Pasi) Put(board, At(mat_PasiBoard, x));
}

void UIManager::TableRenderers(int x, const Renderers& table, SelectGame sg) {
    if (sg == SelectGame::ColorGame) Put(table, At(mat_ColorGameTable, x));
    if (sg == SelectGame::Pasi) Put(table, At(mat_PasiTable, x));
}

void UIManager::DiceHolderRenderers(int x, const Renderers& diceHolder, SelectGame sg) {
    if (sg == SelectGame::ColorGame) Put(diceHolder, At(mat_diceHolder, x));
    if (sg == SelectGame::Pasi) Put(diceHolder, At(mat_PasiDiceHolder, x));
}

void UIManager::GameBackgroundRenderers(int x, SelectGame sg) {
    if (sg == SelectGame::Pasi) {
        // Divider, wall and floor have separate lists, so a background lacking one of the three
        // materials still changes the other two.
        Put(pasiDividerRenderer, At(mat_PasiBackgroundDivider, x));
        Put(pasiWallRenderer, At(mat_PasiBackgroundWall, x));
        Put(pasiFloorRenderer, At(mat_PasiBackgroundFloor, x));
    }
    if (sg == SelectGame::ColorGame) {
        Put(colorGameDividerRenderer, At(mat_ColorGameBackgroundDivider, x));
        Put(colorGameWallRenderer, At(mat_ColorGameBackgroundWall, x));
        Put(colorGameFloorRenderer, At(mat_ColorGameBackgroundFloor, x));
    }
}

void UIManager::SkinSetRenderers(int x, const Renderers& board, const Renderers& table,
                                 const Renderers& diceHolder, SelectGame sg) {
    // Stays null for a table without skin sets or an ID without a material, and the three Put
    // calls then do nothing. Callers pass an empty list for a part that should keep its look.
    std::shared_ptr<rt::Material> skin;
    if (sg == SelectGame::ColorGame) skin = At(mat_ColorGameSkinSet, x);
    if (sg == SelectGame::Pasi) skin = At(mat_PasiSkinSet, x);
    Put(board, skin);
    Put(table, skin);
    Put(diceHolder, skin);
}

void UIManager::WearSkinSetLeft(int skinSet, const Renderers& board, const Renderers& table,
                                const Renderers& diceHolder, SelectGame sg) {
    // Reads the current IDs, so the stored board and table must be restored first. With skin set
    // 4, board 2 and table 0 stored, the board and its holders keep look 2 and the table wears set
    // 4.
    const bool boardLeft =
        (sg == SelectGame::Pasi ? currentPasiBoard_ID : currentColorGameBoard_ID) == 0;
    const bool tableLeft =
        (sg == SelectGame::Pasi ? currentPasiTable_ID : currentColorGameTable_ID) == 0;
    // The board brings its dice holders, so they stay with it.
    if (boardLeft) SkinSetRenderers(skinSet, board, {}, diceHolder, sg);
    if (tableLeft) SkinSetRenderers(skinSet, {}, table, {}, sg);
}

void UIManager::WheelColorGetter(int x) {
    // The gradients and the foot colours are checked against their own lengths, so an ID present
    // in one list alone still colours its part. Unlike the handler, this accepts 0 and uses entry
    // 0 if the list has one.
    if (x >= 0 && static_cast<std::size_t>(x) < wheelGradients.size() && wheelBackdrop_BigImage) {
        if (auto* g = wheelBackdrop_BigImage->Object().GetComponent<rt::UIGradient>()) {
            g->m_color1 = wheelGradients[static_cast<std::size_t>(x)].m_color1;
            g->m_color2 = wheelGradients[static_cast<std::size_t>(x)].m_color2;
        }
    }
    if (x >= 0 && static_cast<std::size_t>(x) < wheelFootColor.size()) {
        const rt::Color c = wheelFootColor[static_cast<std::size_t>(x)];
        if (wheelBackdrop_SmallImage) wheelBackdrop_SmallImage->color = c;
        if (wheelFootImage) wheelFootImage->color = c;
    }
}

// ---- Start of the main scene

void UIManager::RestoreCosmetics() {
    using SS = rt::SettingsStore;
    // Both flags are read first because they decide below whether a table restores its skin set or
    // its separate board and table.
    isSkinSetActive_Pasi = SS::GetBool(keys::SkinSetActivePasi);
    isSkinSetActive_ColorGame = SS::GetBool(keys::SkinSetActive);

    if (isSkinSetActive_ColorGame) {
        CurrentColorGameSkinSet_ID(SS::GetInt(keys::SkinSet));
    } else {
        // Restoring the board and then the table is harmless to both: each handler resets the skin
        // set ID but not the other part's.
        CurrentColorGameBoard_ID(SS::GetInt(keys::Board));
        CurrentColorGameTable_ID(SS::GetInt(keys::Table));
        // Applied directly as well: a stored ID equal to the field's raises no event.
        BoardRenderers(currentColorGameBoard_ID, boardRenderers, SelectGame::ColorGame);
        TableRenderers(currentColorGameTable_ID, tableRenderers, SelectGame::ColorGame);
        // A board or a table chosen over a skin set left the other part in the skin set's
        // look, stored as no choice of its own (0): it comes back in that look.
        WearSkinSetLeft(SS::GetInt(keys::SkinSet), boardRenderers, tableRenderers,
                        diceHolderRenderers, SelectGame::ColorGame);
    }
    // Outside the branch, since a background is chosen independently of skin sets, boards and
    // tables.
    CurrentColorGameBackground_ID(SS::GetInt(keys::ColorGameBackground));
    GameBackgroundRenderers(currentColorGameBackground_ID, SelectGame::ColorGame);

    if (isSkinSetActive_Pasi) {
        CurrentPasiSkinSet_ID(SS::GetInt(keys::SkinSetPasi));
        // Applied a second time on purpose: if the setter raised no event, this call still dresses
        // the table. When the event did run, the same material is just assigned again.
        SkinSetRenderers(currentPasiSkinSet_ID, pasiBoardRenderers, pasiTableRenderers,
                         pasiDiceHolderRenderers, SelectGame::Pasi);
    } else {
        CurrentPasiBoard_ID(SS::GetInt(keys::BoardPasi));
        CurrentPasiTable_ID(SS::GetInt(keys::TablePasi));
        BoardRenderers(currentPasiBoard_ID, pasiBoardRenderers, SelectGame::Pasi);
        TableRenderers(currentPasiTable_ID, pasiTableRenderers, SelectGame::Pasi);
        // The skin set comes from the store, not from currentPasiSkinSet_ID, which this branch
        // does not load and which the board and table handlers set to 0.
        WearSkinSetLeft(SS::GetInt(keys::SkinSetPasi), pasiBoardRenderers, pasiTableRenderers,
                        pasiDiceHolderRenderers, SelectGame::Pasi);
    }
    CurrentPasiGameBackground_ID(SS::GetInt(keys::PasiBackground));
    GameBackgroundRenderers(currentPasiBackground_ID, SelectGame::Pasi);

    CurrentRoletaWheelColor_ID(SS::GetInt(keys::RoletaWheel));
    // Covers the case where the stored ID equals the field and the setter stays silent, as with a
    // stored 0 on a fresh controller.
    WheelColorGetter(currentRoletaWheelColor_ID);
}
