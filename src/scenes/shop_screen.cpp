// The shop's screen: tabs for the three tables along the top, tabs for the kinds of item
// under them, a page of entries for the chosen kind, and the confirmation dialog over all.
// Each entry's picture is drawn from the item's own colours and textures.
#include "scenes/shop_screen.h"

#include <map>
#include <memory>

#include "core/audio_manager.h"
#include "flow/buy_item.h"
#include "platform/dialog.h"
#include "platform/scene_object.h"
#include "platform/ui_gradient.h"
#include "scenes/control_paths.h"
#include "scenes/cosmetics_catalogue.h"
#include "scenes/ui_builders.h"

namespace scenes {
namespace {

constexpr float kEntryW = 330, kEntryH = 320;
// The grid's left and top edges and the gaps between entries. kGridY places the Pages object, so
// entries count their own y from 0; kGapY also serves as the clearance between BUY and a pressed
// entry.
constexpr float kGridX = 75, kGridY = 380, kGapX = 22, kGapY = 24;
// The dialog's card where it stands unless its BUY would lie over the entry that opened it.
constexpr rt::Rect kDialogCard{560, 220, 800, 640};

// A swatch: the texture tinted by the colour, the way the material shows in the 3D view.
rt::Image& Swatch(rt::Runtime& rt, rt::SceneObject& parent, const std::string& name, rt::Rect r,
                  const SurfaceLook& look) {
    // A clear surface is the fair's night itself.
    if (look.color.a <= 0.003f) return MakeIcon(rt, parent, name, r, "backdrop");
    rt::Image& img = MakeIcon(rt, parent, name, r, look.texture, look.color);
    // An untextured swatch is a plain block of colour, so its corners are rounded here; a textured
    // one keeps its own outline.
    if (look.texture.empty()) img.cornerRadius = 16;
    return img;
}

// The picture of an item: child 2 of its entry, which the dialog copies.
void BuildPicture(rt::Runtime& rt, rt::SceneObject& entry, const CosmeticItem& item) {
    // Centred across the entry at x = (330 - 170) / 2 = 80. It spans y 66 to 236, between the
    // name, which ends at 60, and the value line, which starts at 254.
    const rt::Rect r{(kEntryW - 170) * 0.5f, 66, 170, 170};
    switch (item.type) {
        // The order of looks is fixed by item type: for a board, looks[0] is the mat and looks[1]
        // the holders. The holders start at 22, 68 and 114 and end at 148, leaving 22 on both
        // sides of the 170-wide mat.
        case ItemType::Board: {
            // The mat, with the three dice holders along its far edge.
            rt::Image& mat = Swatch(rt, entry, "Picture", r, item.looks[0]);
            for (int i = 0; i < 3; ++i)
                Swatch(rt, mat.Object(), "Holder" + std::to_string(i + 1),
                       {22 + static_cast<float>(i) * 46, 10, 34, 34}, item.looks[1]);
            break;
        }
        case ItemType::ColorGameBackground:
        case ItemType::PasiGameBackground: {
            // The wall, with the divider along its foot and the floor below.
            rt::Image& wall = Swatch(rt, entry, "Picture", r, item.looks[0]);
            rt::SceneObject& w = wall.Object();
            // Three square tiles fill the width exactly, so the floor is also a third of the
            // picture's height.
            const float tile = r.w / 3;
            for (int i = 0; i < 3; ++i)
                Swatch(rt, w, "Floor" + std::to_string(i + 1),
                       {static_cast<float>(i) * tile, r.h - tile, tile, tile}, item.looks[1]);
            // It starts 12 above the floor and is 14 high, so it laps 2 units over the tiles and
            // covers the seam. Only the colour of looks[2] is used, not its texture.
            MakePanel(rt, w, "Divider", {0, r.h - tile - 12, r.w, 14}, item.looks[2].color, 0);
            break;
        }
        case ItemType::RoletaWheel: {
            // The backdrop's gradient, the stand's colour, and the wheel in front.
            rt::Image& back = MakePanel(rt, entry, "Picture", r, rt::Color::White(), 30);
            auto& g = back.Object().AddComponent<rt::UIGradient>();
            // The wheel's first two looks serve only as the gradient's end colours; their textures
            // are not read.
            g.m_color1 = item.looks[0].color;
            g.m_color2 = item.looks[1].color;
            g.m_angle = -90;
            MakePanel(rt, back.Object(), "Stand", {45, 140, 80, 26}, item.looks[2].color, 10);
            // Ring and wheel share the centre (85, 75). The ring is 140 across and the wheel 120,
            // so a rim 10 wide stays visible in the stand's colour.
            MakeIcon(rt, back.Object(), "Ring", {15, 5, 140, 140}, "circle", item.looks[2].color);
            MakeIcon(rt, back.Object(), "Wheel", {25, 15, 120, 120}, "wheel");
            break;
        }
        // Tables and skin sets come here and are pictured by their first look alone.
        default:
            Swatch(rt, entry, "Picture", r, item.looks[0]);
            break;
    }
}

// One entry: its button, then (in this order) the name, the value, the picture and the icon.
BuyItem& BuildEntry(rt::Runtime& rt, rt::SceneObject& page, const CosmeticItem& item,
                    std::size_t slot) {
    // Five entries to a row, filled left to right. Slot 6 is column 1 of row 1: x = 75 + 352 =
    // 427, y = 344. A second row ends at 664, inside the page's height of 700; a third would start
    // at 688 and run out of it.
    const float x = kGridX + static_cast<float>(slot % 5) * (kEntryW + kGapX);
    const float y = static_cast<float>(slot / 5) * (kEntryH + kGapY);
    rt::Button& b = MakeButton(rt, page, "Item" + std::to_string(item.id), {x, y, kEntryW, kEntryH},
                               palette::ButtonDark, "", 0);
    b.targetGraphic->cornerRadius = 30;
    rt::SceneObject& o = b.Object();
    BuyItem& e = o.AddComponent<BuyItem>();
    e.paymentType = item.payment;
    e.shopType = item.shop;
    e.shopItemType = item.type == ItemType::SkinSet ? ShopItemType::Set : ShopItemType::NotSet;
    e.itemType = item.type;
    e.id = item.id;
    e.isFree = item.free;
    // A free item counts as owned from the start, with no purchase needed.
    e.isBought = item.free;
    e.itemName = item.name;
    e.itemCost = item.cost;
    e.itemNameText = &MakeLabel(rt, o, "Name", {10, 10, kEntryW - 20, 50}, item.name, kListType,
                                palette::White, rt::TextAlign::Center, true);
    e.itemValueText = &MakeLabel(rt, o, "Value", {70, 254, kEntryW - 90, 52}, "", 36,
                                 BuyItem::kPriceColor, rt::TextAlign::Left, true);
    // The order of creation matters: name, value, picture and icon become children 0 to 3. A child
    // added before this call would shift the picture away from index 2, where the dialog's copy is
    // taken from.
    BuildPicture(rt, o, item);
    e.paymentImage = &MakeIcon(rt, o, "PaymentIcon", {20, 258, 44, 44}, "coin");
    return e;
}

// Finds the flow controller's list for one table and kind. Board, Table and SkinSet occur under
// two tables, so the kind alone does not decide. A pair that does not belong together gives null,
// which the caller must check before adding.
UIManager::Items* ListOf(UIManager& ui, ShopType shop, ItemType type) {
    if (shop == ShopType::ColorGame) {
        if (type == ItemType::Board) return &ui.colorBoardItems;
        if (type == ItemType::Table) return &ui.colorTableItems;
        if (type == ItemType::SkinSet) return &ui.colorSkinSetItems;
        if (type == ItemType::ColorGameBackground) return &ui.colorBackgroundItems;
    }
    if (shop == ShopType::Pasi) {
        if (type == ItemType::Board) return &ui.pasiBoardItems;
        if (type == ItemType::Table) return &ui.pasiTableItems;
        if (type == ItemType::SkinSet) return &ui.pasiSkinSetItems;
        if (type == ItemType::PasiGameBackground) return &ui.pasiBackgroundItems;
    }
    if (shop == ShopType::Roleta && type == ItemType::RoletaWheel) return &ui.roletaItems;
    return nullptr;
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap: one ending
// at x = 100 and another starting there are apart.
bool Overlap(const rt::Rect& a, const rt::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Moves the dialog's card up (or, where there is no room above, down) until its BUY lies clear
// of the entry just pressed: a second tap on that entry must land on the dialog's card, never
// on BUY.
void KeepBuyClearOf(UIManager& ui, const BuyItem& entry) {
    // The card is found as the parent of BUY, so BUY must stay a direct child of the card for this
    // to move the right element.
    rt::SceneObject* cardObject = ui.BtnBuy ? ui.BtnBuy->Object().Parent() : nullptr;
    auto* card = cardObject ? cardObject->GetComponent<rt::UIElement>() : nullptr;
    const auto* pressed = entry.Object().GetComponent<rt::UIElement>();
    if (!card || !pressed) return;
    // Back to the home position first. An earlier opening may have moved the card, and the shifts
    // below are worked out from where BUY stands now.
    card->rect.y = kDialogCard.y;
    const rt::Rect buy = ui.BtnBuy->ScreenRect();
    const rt::Rect under = pressed->ScreenRect();
    if (!Overlap(buy, under)) return;
    // ScreenRect and rect may differ in scale, so this converts screen distances to the card's own
    // units. A BUY 100 high in layout and 50 on screen gives 2. A height of zero falls back to 1
    // to avoid dividing by it.
    const float scale = buy.h > 0 ? ui.BtnBuy->rect.h / buy.h : 1;
    // Negative when the card must rise. At scale 1, BUY spans y 720 to 820 at home; an entry in
    // the second row starts at 380 + 344 = 724, so the shift is 724 - 24 - 820 = -120.
    const float above = (under.y - kGapY - (buy.y + buy.h)) * scale;
    const float below = (under.y + under.h + kGapY - buy.y) * scale;
    // In that example the card goes from 220 to 100, which is still on the screen, so up is
    // chosen. If its top would pass 0, the card moves down until BUY starts one gap below the
    // entry.
    card->rect.y += card->rect.y + above >= 0 ? above : below;
}

struct Kind {
    ItemType type;
    const char* caption;
};

// Gives a table's kinds in the order of their tabs. The first one is the page shown when the table
// has no remembered kind, so the list must never be empty: ShowTable takes its front unchecked.
std::vector<Kind> KindsOf(ShopType shop) {
    switch (shop) {
        case ShopType::ColorGame:
            return {{ItemType::Board, "BOARDS"},
                    {ItemType::Table, "TABLES"},
                    {ItemType::ColorGameBackground, "BACKGROUNDS"},
                    {ItemType::SkinSet, "SKIN SETS"}};
        case ShopType::Pasi:
            return {{ItemType::Board, "BOARDS"},
                    {ItemType::Table, "TABLES"},
                    {ItemType::PasiGameBackground, "BACKGROUNDS"},
                    {ItemType::SkinSet, "SKIN SETS"}};
        default:
            return {{ItemType::RoletaWheel, "WHEEL COLOURS"}};
    }
}

// The chosen tab is gold with dark words, the others dark with light words.
void Light(rt::Button& tab, bool chosen) {
    if (tab.targetGraphic) tab.targetGraphic->color = chosen ? palette::Gold : palette::ButtonDark;
    if (rt::Text* t = CaptionOf(tab)) t->color = chosen ? palette::Ink : palette::White;
}

// Which page shows, and the tabs that say so.
struct ShopState {
    // Keyed by table and kind together, since boards, tables and skin sets exist for both the
    // ColorGame and Pasi.
    std::map<std::pair<ShopType, ItemType>, rt::SceneObject*> pages;
    std::map<std::pair<ShopType, ItemType>, rt::Button*> kindTabs;
    std::map<ShopType, rt::SceneObject*> kindRows;
    std::map<ShopType, rt::Button*> tableTabs;
    // The kind last shown for each table, so that coming back to a table reopens the same page.
    std::map<ShopType, ItemType> lastKind;
    ShopType table = ShopType::ColorGame;

    // Pages, rows and tabs are switched against the same key in one go, so the lit tabs always
    // match the visible page. The stored pointers are used unchecked and must not be null.
    void Show(ShopType shop, ItemType type) {
        table = shop;
        lastKind[shop] = type;
        for (auto& [key, page] : pages) page->SetActive(key == std::make_pair(shop, type));
        for (auto& [key, row] : kindRows) row->SetActive(key == shop);
        for (auto& [key, tab] : kindTabs) Light(*tab, key == std::make_pair(shop, type));
        for (auto& [key, tab] : tableTabs) Light(*tab, key == shop);
    }
    // Returns to the kind last seen on this table, or to its first kind on the first visit.
    void ShowTable(ShopType shop) {
        auto it = lastKind.find(shop);
        Show(shop, it != lastKind.end() ? it->second : KindsOf(shop).front().type);
    }
};

// Builds the confirmation dialog hidden and stores its widgets in the flow controller, which fills
// them for the chosen item. BUY is made without an action of its own, while CANCEL gets the
// handler that closes the dialog and drops the purchase.
rt::SceneObject& BuildDialog(rt::Runtime& rt, rt::SceneObject& canvas, UIManager& ui) {
    rt::SceneObject& panel = rt.Create("ShopConfirmationPanel", &canvas);
    panel.AddComponent<rt::UIElement>().rect = {0, 0, rt::kReferenceWidth, rt::kReferenceHeight};
    MakePanel(rt, panel, "Dim", {0, 0, rt::kReferenceWidth, rt::kReferenceHeight},
              rt::Color::Hex(0x000000, 0.6f), 0, true);
    rt::Image& card = MakePanel(rt, panel, "Card", kDialogCard, palette::NightPanel, 40, true);
    rt::SceneObject& c = card.Object();
    MakeLabel(rt, c, "Title", {0, 30, 800, 80}, "BUY THIS ITEM?", 56, palette::Gold,
              rt::TextAlign::Center, true);
    ui.itemImage = &MakeIcon(rt, c, "ItemImage", {310, 116, 180, 180}, "");
    ui.itemImage->cornerRadius = 30;
    // The angle matches the gradient in the wheel entries' picture, so a copied gradient runs the
    // same way. It starts disabled so that it does not affect plain pictures.
    ui.itemImage->Object().AddComponent<rt::UIGradient>().m_angle = -90;
    ui.itemImage->Object().GetComponent<rt::UIGradient>()->SetEnabled(false);
    ui.itemText = &MakeLabel(rt, c, "ItemText", {0, 302, 800, 66}, "", 46, palette::White,
                             rt::TextAlign::Center, true);
    // What it costs and what it leaves, before the player answers.
    ui.itemPriceText = &MakeLabel(rt, c, "PriceText", {20, 370, 760, 48}, "", 34, palette::Gold,
                                  rt::TextAlign::Center, true);
    ui.notEnoughMoneyText = &MakeLabel(rt, c, "NotEnoughMoneyText", {0, 424, 800, 56}, "", 40,
                                       palette::Red, rt::TextAlign::Center, true);
    ui.notEnoughMoneyText->Object().SetActive(false);
    ui.BtnBuy = &MakeButton(rt, c, "BtnBuy", {110, 500, 270, 100}, palette::Gold, "BUY", 52, {},
                            palette::Ink);
    ui.BtnBuy->holdAfterShown = rt::kAnswerHoldSeconds;
    ui.BtnBuy->oncePerFrame = true;
    // Pointers are captured by value because the handler runs long after this function has
    // returned.
    UIManager* flow = &ui;
    rt::SceneObject* self = &panel;
    auto cancel = [flow, self] {
        AudioManager::Play("ButtonPress");
        self->SetActive(false);
        // The next entry's dialog must not run this entry's purchase.
        flow->RemoveAddListenerOnBuyButton();
        if (flow->notEnoughMoneyText) flow->notEnoughMoneyText->Object().SetActive(false);
    };
    MakeButton(rt, c, "BtnCancel", {420, 500, 270, 100}, palette::Violet, "CANCEL", 44, cancel)
        .holdAfterShown = rt::kAnswerHoldSeconds;
    panel.SetActive(false);
    return panel;
}

}  // namespace

// Builds the whole screen once: header, tabs, pages with their entries, dialog, and last the SHOP
// buttons that open it. The scene's controller, menu and table canvases must already exist, since
// they are used without a check.
void BuildShopScreen(rt::Runtime& rt, MainScene& scene) {
    UIManager& ui = *scene.ui;
    rt::Canvas& canvas = MakeCanvas(rt, shop_paths::kCanvas, 35);
    rt::SceneObject& root = canvas.Object();
    MakeIcon(rt, root, "Backdrop", {0, 0, rt::kReferenceWidth, rt::kReferenceHeight}, "backdrop");
    MakePanel(rt, root, "Blocker", {0, 0, rt::kReferenceWidth, rt::kReferenceHeight},
              rt::Color::Hex(0x101a33, 0.35f), 0, true);
    MakeLabel(rt, root, "Title", {60, 34, 400, 100}, "SHOP", 90, palette::Gold, rt::TextAlign::Left,
              true);
    MakeIcon(rt, root, "Coin", {900, 52, 64, 64}, "coin");
    ui.itemShopMoneyText = &MakeLabel(rt, root, "CoinText", {975, 44, 340, 80}, "", 48,
                                      palette::Gold, rt::TextAlign::Left, true);
    MakeIcon(rt, root, "Star", {1320, 54, 60, 60}, "star");
    ui.itemShopStarText = &MakeLabel(rt, root, "StarText", {1385, 44, 260, 80}, "", 44,
                                     palette::PaleStar, rt::TextAlign::Left, true);

    // Shared by the handlers of the tabs and SHOP buttons, whose copies keep it alive after this
    // function returns.
    auto state = std::make_shared<ShopState>();
    rt::SceneObject& tableTabs = rt.Create("TableTabs", &root);
    tableTabs.AddComponent<rt::UIElement>().rect = {0, 0, rt::kReferenceWidth,
                                                    rt::kReferenceHeight};
    rt::SceneObject& pages = rt.Create("Pages", &root);
    pages.AddComponent<rt::UIElement>().rect = {0, kGridY, rt::kReferenceWidth, 700};

    const std::array<std::pair<ShopType, const char*>, 3> tables{
        {{ShopType::ColorGame, "RIVOD OZOZ"},
         {ShopType::Pasi, "PASI"},
         {ShopType::Roleta, "ROLETA"}}};
    float tx = 75;
    for (const auto& [shop, caption] : tables) {
        // A plain copy, because a structured binding cannot be captured by a lambda before C++20.
        const ShopType s = shop;
        rt::Button& tab = MakeButton(rt, tableTabs, "Btn" + shop_paths::ShopName(s),
                                     {tx, 160, 340, 90}, palette::Violet, caption, 44, [state, s] {
                                         AudioManager::Play("ButtonPress");
                                         state->ShowTable(s);
                                     });
        state->tableTabs[s] = &tab;
        tx += 360;

        rt::SceneObject& row = rt.Create("KindTabs" + shop_paths::ShopName(s), &root);
        row.AddComponent<rt::UIElement>().rect = {0, 0, rt::kReferenceWidth, rt::kReferenceHeight};
        state->kindRows[s] = &row;
        float kx = 75;
        for (const Kind& k : KindsOf(s)) {
            const ItemType type = k.type;
            // The Roleta has a single kind with a long caption, so its tab is wider. Four tabs of
            // 340 start at 75, 435, 795 and 1155.
            const float w = s == ShopType::Roleta ? 380 : 340;
            rt::Button& kt =
                MakeButton(rt, row, "Btn" + shop_paths::KindName(type), {kx, 272, w, 76},
                           palette::ButtonDark, k.caption, kListType, [state, s, type] {
                               AudioManager::Play("ButtonPress");
                               state->Show(s, type);
                           });
            state->kindTabs[{s, type}] = &kt;
            kx += w + 20;

            // The object names here and on the tabs are the ones that shop_paths puts together in
            // Page, KindTab and TableTab; change them in both places or those paths stop matching.
            rt::SceneObject& page =
                rt.Create(shop_paths::ShopName(s) + shop_paths::KindName(type), &pages);
            page.AddComponent<rt::UIElement>().rect = {0, 0, rt::kReferenceWidth, 700};
            state->pages[{s, type}] = &page;
            UIManager::Items* list = ListOf(ui, s, type);
            std::size_t slot = 0;
            for (const CosmeticItem* item : ItemsOf(s, type)) {
                BuyItem& e = BuildEntry(rt, page, *item, slot++);
                // BuyThisItem goes first, and the card is then moved for the entry just pressed.
                // The captured references name scene objects, not locals of this loop, so they
                // outlive it.
                e.Object().GetComponent<rt::Button>()->onClick.AddPersistentListener([&e, &ui] {
                    e.BuyThisItem();
                    KeepBuyClearOf(ui, e);
                });
                if (list) list->push_back(&e);
            }
        }
    }

    rt::SceneObject* shopRoot = &root;
    MakeButton(rt, root, "BtnClose", {1700, 40, 180, 90}, palette::Violet, "BACK", 40,
               [shopRoot, &ui] {
                   AudioManager::Play("ButtonPress");
                   // Leaving with the dialog up drops its purchase too.
                   if (ui.ShopConfirmationPanel) ui.ShopConfirmationPanel->SetActive(false);
                   ui.RemoveAddListenerOnBuyButton();
                   shopRoot->SetActive(false);
               });
    // Built after the tabs and pages so that it is a later child of the root and lies over them.
    ui.ShopConfirmationPanel = &BuildDialog(rt, root, ui);
    // Leaves one page and one row of kind tabs active before the screen is hidden; until this call
    // nothing has switched the other pages off.
    state->Show(ShopType::ColorGame, ItemType::Board);
    root.SetActive(false);

    // The ways in: the menu opens the Rivod Ozoz's shop, each table its own.
    auto opener = [state, shopRoot, &ui](ShopType shop) {
        return [state, shopRoot, &ui, shop] {
            // A stake being typed is finished or dropped before the shop covers the table.
            if (ui.isOpen) return;
            AudioManager::Play("ButtonPress");
            // The page is chosen before the root is activated, so the shop appears with the right
            // table already showing.
            state->ShowTable(shop);
            shopRoot->SetActive(true);
        };
    };
    MakeButton(rt, *scene.menu, "BtnShop", {1722, 700, 182, 120}, palette::Gold, "SHOP", 44,
               opener(ShopType::ColorGame), palette::Ink);
    const std::array<std::pair<TableScreen*, ShopType>, 3> screens{
        {{&scene.colorGame, ShopType::ColorGame},
         {&scene.pasi, ShopType::Pasi},
         {&scene.roleta, ShopType::Roleta}}};
    // Each table's button opens that table's own shop, at the same place on its canvas.
    for (const auto& [screen, shop] : screens)
        MakeButton(rt, *screen->canvas, "BtnShop", {1440, 20, 200, 80}, palette::Gold, "SHOP", 38,
                   opener(shop), palette::Ink);
}

}  // namespace scenes
