// The shop as the player uses it: entries pressed through the input routing, the dialog's buy
// and cancel, the wallets, the labels and the keys the purchase leaves.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "core/money_manager.h"
#include "core/star_money_manager.h"
#include "flow/buy_item.h"
#include "flow/ui_manager.h"
#include "platform/audio.h"
#include "platform/dialog.h"
#include "platform/scene_object.h"
#include "platform/settings_store.h"
#include "platform/ui_gradient.h"
#include "scenes/control_paths.h"
#include "scenes/cosmetics_catalogue.h"
#include "scenes/shop_screen.h"
#include "session/escape_key.h"
#include "session/script_runner.h"
#include "support/main_scene_fixture.h"

using testing_support::MainSceneTest;

namespace {

using SS = rt::SettingsStore;

// A null pointer counts as hidden, so the result of a lookup can be passed in without a check of
// its own. An object that is there must also be active in the hierarchy, so a panel under a closed
// canvas reads as hidden.
bool Shown(rt::SceneObject* o) {
    return o && o->ActiveInHierarchy();
}

// Fixture for the tests that need the whole main scene. OpenShop brings a page up, Entry finds an
// item on it, Answer presses a dialog button, and the wallet helpers set and read both balances
// through the wallets' singletons. The tests then compare labels, wallets and stored keys.
class ShopTest : public MainSceneTest {
protected:
    /// Opens the shop from the menu on a table's page of one kind.
    void OpenShop(ShopType shop, ItemType type) {
        // The order matters: the menu's shop button has to be on screen, then the table tab
        // decides which kind tabs can be tapped. A test that calls this a second time must be back
        // at the menu first.
        Tap(shop_paths::kMenuButton);
        Tap(shop_paths::TableTab(shop));
        Tap(shop_paths::KindTab(shop, type));
        // The page's entries first run on the next frame.
        Frames(1);
    }
    // Looks the entry up by its path on each call. The path is printed on a miss, so a wrong shop,
    // kind or id can be read from the failure.
    BuyItem& Entry(ShopType shop, ItemType type, int id) {
        BuyItem* e = Get<BuyItem>(shop_paths::Entry(shop, type, id));
        EXPECT_NE(e, nullptr) << shop_paths::Entry(shop, type, id);
        return *e;
    }
    /// Presses BUY or CANCEL once the player has read the dialog (its buttons wait a moment).
    void Answer(const std::string& path) {
        // Without this wait the tap would fall into the moment in which the dialog's buttons take
        // none, and the purchase would not run.
        Seconds(rt::kAnswerHoldSeconds);
        Tap(path);
    }
    // The one label serves as price and as state: "P. 1,500" or "S-150" before the purchase,
    // "PURCHASED" or "SELECTED" after it.
    static std::string Value(const BuyItem& e) { return e.itemValueText->text; }
    // The colour goes with the state: white for a price, green for the item in use, cyan for one
    // that is owned but not in use.
    static rt::Color ValueColor(const BuyItem& e) { return e.itemValueText->color; }
    /// Sets the coin balance through the wallet.
    static void SetCoins(int coins) {
        // Moves the balance by the difference, so neither call gets a negative amount. From 1000,
        // a target of 1500 adds 500 and a target of 800 removes 200; an equal target removes 0.
        auto& w = *Quorvalen::MoneyManager::Instance;
        if (coins > w.Money())
            w.AddMoney(coins - w.Money());
        else
            w.RemoveMoney(w.Money() - coins);
    }
    // Does for the stars what SetCoins does for the coins, with the same split between adding and
    // removing.
    static void SetStars(int stars) {
        auto& w = *Quorvalen::StarMoneyManager::Instance;
        if (stars > w.StarMoney())
            w.AddStarMoney(stars - w.StarMoney());
        else
            w.RemoveStarMoney(w.StarMoney() - stars);
    }
    static int Coins() { return Quorvalen::MoneyManager::Instance->Money(); }
    static int Stars() { return Quorvalen::StarMoneyManager::Instance->StarMoney(); }
};

}  // namespace

// The line is built by a static function from payment, cost and balance, so this test runs without
// the scene or a wallet.
TEST(ShopDialog, ThePriceLineTellsWhatThePurchaseLeavesOrWhatIsMissing) {
    struct Case {
        PaymentType payment;
        int cost, balance;
        const char* line;
    };
    // A balance equal to the cost is enough and leaves 0, while 1499 against 1500 is one short and
    // switches to the "you have" wording. Coins are grouped in thousands and stars are not. The
    // largest int less 5 gives 2,147,483,642, so the subtraction must stay in range. No payment
    // type gives no line.
    const Case cases[] = {
        {PaymentType::Coin, 1500, 10000, "Costs P. 1,500, leaving P. 8,500"},
        {PaymentType::Coin, 1500, 1500, "Costs P. 1,500, leaving P. 0"},
        {PaymentType::Coin, 1500, 800, "Costs P. 1,500; you have P. 800"},
        {PaymentType::Stars, 150, 1000, "Costs 150 stars, leaving 850 stars"},
        {PaymentType::Stars, 1500, 1499, "Costs 1500 stars; you have 1499 stars"},
        {PaymentType::Coin, 5, 2147483647, "Costs P. 5, leaving P. 2,147,483,642"},
        {PaymentType::None, 5, 10, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuyItem::DialogPriceLine(c.payment, c.cost, c.balance), c.line) << c.line;
}

// Runs on the state of a first start, where nothing has been bought and board 1 is in use, so the
// labels come from the entries' own first run.
TEST_F(ShopTest, EntriesShowTheirPriceOrStateWhenTheyFirstRun) {
    OpenShop(ShopType::ColorGame, ItemType::Board);
    // The free first board is owned and in use; the others show their price in white.
    EXPECT_EQ(Value(Entry(ShopType::ColorGame, ItemType::Board, 1)), "SELECTED");
    EXPECT_EQ(ValueColor(Entry(ShopType::ColorGame, ItemType::Board, 1)), (rt::Color{0, 1, 0, 1}));
    EXPECT_EQ(Value(Entry(ShopType::ColorGame, ItemType::Board, 2)), "P. 1,500");
    EXPECT_EQ(ValueColor(Entry(ShopType::ColorGame, ItemType::Board, 2)), (rt::Color{1, 1, 1, 1}));
    // A star price carries the prefix "S-" where a coin price has "P. ", and the icon's sprite
    // follows the same payment type.
    EXPECT_EQ(Value(Entry(ShopType::ColorGame, ItemType::Board, 5)), "S-150");
    EXPECT_EQ(Entry(ShopType::ColorGame, ItemType::Board, 5).paymentImage->sprite.name, "star");
    EXPECT_EQ(Entry(ShopType::ColorGame, ItemType::Board, 2).paymentImage->sprite.name, "coin");
    // An owned item has no price left to pay, so its currency icon is hidden.
    EXPECT_FALSE(Shown(&Entry(ShopType::ColorGame, ItemType::Board, 1).paymentImage->Object()));
}

// Follows one purchase from the tap to the stored keys, at the boundary where cost and balance are
// both 1500.
TEST_F(ShopTest, BuyingWithExactlyThePriceLeavesNothingAndPutsTheBoardInUse) {
    UIManager& ui = *UIManager::instance;
    SetCoins(1500);
    OpenShop(ShopType::ColorGame, ItemType::Board);
    BuyItem& board2 = Entry(ShopType::ColorGame, ItemType::Board, 2);
    Tap(shop_paths::Entry(ShopType::ColorGame, ItemType::Board, 2));
    // An assertion that stops the test, because the checks below read texts that the dialog fills
    // in when it opens.
    ASSERT_TRUE(Shown(ui.ShopConfirmationPanel));
    EXPECT_EQ(ui.itemText->text, "Sapphire Diamonds");
    EXPECT_EQ(ui.itemPriceText->text, "Costs P. 1,500, leaving P. 0");
    EXPECT_TRUE(Shown(&ui.itemPriceText->Object()));
    // The dialog's picture is the entry's own: its texture in its colour.
    rt::Image* picture = board2.Object().Child(2)->GetComponent<rt::Image>();
    EXPECT_EQ(ui.itemImage->sprite, picture->sprite);
    EXPECT_EQ(ui.itemImage->color, picture->color);

    Answer(shop_paths::kBuy);
    EXPECT_EQ(Coins(), 0);
    // The stars keep the 1000 they start with, which shows that a coin item does not touch the
    // other wallet.
    EXPECT_EQ(Stars(), 1000);
    EXPECT_FALSE(Shown(ui.ShopConfirmationPanel));
    EXPECT_EQ(Value(board2), "SELECTED");
    EXPECT_EQ(ValueColor(board2), (rt::Color{0, 1, 0, 1}));
    // Putting board 2 in use must also refresh the label of the board it replaces: board 1 falls
    // back from "SELECTED" to "PURCHASED".
    EXPECT_EQ(Value(Entry(ShopType::ColorGame, ItemType::Board, 1)), "PURCHASED");
    EXPECT_EQ(ValueColor(Entry(ShopType::ColorGame, ItemType::Board, 1)), (rt::Color{0, 1, 1, 1}));
    EXPECT_FALSE(Shown(&board2.paymentImage->Object()));
    // Two kinds of key are left behind: "Board" holds the id in use, and a plain bool under the
    // item's display name records ownership. Renaming an item would therefore lose the player's
    // purchase.
    EXPECT_EQ(SS::GetInt("Board"), 2);
    EXPECT_FALSE(SS::GetBool("SkinSetActive"));
    EXPECT_TRUE(SS::GetPlainBool("Sapphire Diamonds"));
    EXPECT_EQ(ui.CurrentColorGameBoard_ID(), 2);
    // The material lists are indexed by item id, so id 2 reads element 2. A board also brings its
    // dice holder along, while the table below stays at id 1.
    for (rt::MeshRenderer* r : ui.boardRenderers) EXPECT_EQ(r->material, ui.mat_ColorGameBoard[2]);
    for (rt::MeshRenderer* r : ui.diceHolderRenderers) EXPECT_EQ(r->material, ui.mat_diceHolder[2]);
    // The table keeps its own.
    for (rt::MeshRenderer* r : ui.tableRenderers) EXPECT_EQ(r->material, ui.mat_ColorGameTable[1]);
}

TEST_F(ShopTest, AStarItemIsComparedWithAndPaidFromTheStarsOnly) {
    // Far more coins than the price, so a purchase that looked at the wrong wallet would go
    // through and show up here.
    SetCoins(100000);
    SetStars(149);
    OpenShop(ShopType::ColorGame, ItemType::Board);
    // Installed after the shop is open, so the recorded events start with the tap on the entry.
    rt::SilentAudioBackend& audio = rt::SilentAudioBackend::InstallNew();
    Tap(shop_paths::Entry(ShopType::ColorGame, ItemType::Board, 5));
    // One star short of 150. The refusal plays the error sound, shows the message and leaves the
    // dialog open, with the wallets and the ownership flag as they were.
    Answer(shop_paths::kBuy);
    UIManager& ui = *UIManager::instance;
    EXPECT_EQ(ui.itemPriceText->text, "Costs 150 stars; you have 149 stars");
    EXPECT_EQ(ui.notEnoughMoneyText->text, "Not Enough Stars");
    EXPECT_TRUE(Shown(&ui.notEnoughMoneyText->Object()));
    EXPECT_FALSE(audio.EventsFor("Error").empty());
    EXPECT_EQ(Coins(), 100000);
    EXPECT_EQ(Stars(), 149);
    EXPECT_TRUE(Shown(ui.ShopConfirmationPanel));
    EXPECT_EQ(Value(Entry(ShopType::ColorGame, ItemType::Board, 5)), "S-150");
    EXPECT_FALSE(SS::GetPlainBool("Violet Dots"));
    // The line goes after half a second of real time, not before.
    Seconds(0.4f);
    EXPECT_TRUE(Shown(&ui.notEnoughMoneyText->Object()));
    // 0.4 and 0.2 seconds add up to 0.6, just past the half second, so the two checks stand on
    // either side of the limit.
    Seconds(0.2f);
    EXPECT_FALSE(Shown(&ui.notEnoughMoneyText->Object()));

    // With the stars the same press buys it, and the coins stay.
    SetStars(150);
    // The entry is not tapped again: a refused purchase stays on the BUY button and can be retried
    // from the same dialog.
    Answer(shop_paths::kBuy);
    EXPECT_EQ(Stars(), 0);
    EXPECT_EQ(Coins(), 100000);
    EXPECT_TRUE(SS::GetPlainBool("Violet Dots"));
    EXPECT_FALSE(audio.EventsFor("Cash").empty());
}

TEST_F(ShopTest, AnItemIsPaidForOnceEvenIfItsPurchaseRunsTwice) {
    // 5000 would cover three payments of 1500, so a repeated charge would show in the balance
    // instead of being refused for lack of coins.
    SetCoins(5000);
    OpenShop(ShopType::ColorGame, ItemType::Board);
    BuyItem& board2 = Entry(ShopType::ColorGame, ItemType::Board, 2);
    // Two opens of the dialog in one frame leave two purchases on its button.
    board2.BuyThisItem();
    board2.BuyThisItem();
    // Invoke runs both purchases left on the button, and the direct Yes below is a third attempt.
    // The balance must end at 3500, so it is the item being owned already that has to stop the
    // later ones.
    UIManager::instance->BtnBuy->onClick.Invoke();
    board2.Yes();
    EXPECT_EQ(Coins(), 5000 - 1500);
    EXPECT_TRUE(board2.isBought);
}

// A double-click on an item opens its dialog with the first tap; the second, a frame or two
// later at the same spot, lands on the dialog's card (BUY stands clear of the entry that opened
// it) and the dialog's buttons take no tap for a moment anyway. Every star item of the shop, as
// the player met the fault on Gold Wheel and seven others.
TEST_F(ShopTest, ADoubleClickOnAStarItemOpensItsDialogAndBuysNothingUntilBuyIsPressed) {
    UIManager& ui = *UIManager::instance;
    // Enough for all the star items together, since the loop really buys each one and the balance
    // keeps falling.
    SetStars(100000);
    Tap(shop_paths::kMenuButton);
    // Each table is listed with its own background kind, and Roleta has a single page for its
    // wheel colours.
    const std::vector<std::pair<ShopType, std::vector<ItemType>>> pages{
        {ShopType::ColorGame,
         {ItemType::Board, ItemType::Table, ItemType::ColorGameBackground, ItemType::SkinSet}},
        {ShopType::Pasi,
         {ItemType::Board, ItemType::Table, ItemType::PasiGameBackground, ItemType::SkinSet}},
        {ShopType::Roleta, {ItemType::RoletaWheel}}};
    int tried = 0;
    for (const auto& [shop, kinds] : pages) {
        for (ItemType type : kinds) {
            Tap(shop_paths::TableTab(shop));
            Tap(shop_paths::KindTab(shop, type));
            Frames(1);
            for (const scenes::CosmeticItem* item : scenes::ItemsOf(shop, type)) {
                // Coin items and free ones are passed over; a free item may be owned already and
                // would open no dialog.
                if (item->payment != PaymentType::Stars || item->free) continue;
                SCOPED_TRACE(item->name);
                const std::string path = shop_paths::Entry(shop, type, item->id);
                BuyItem& entry = Entry(shop, type, item->id);
                // Taken before the first tap, while the entry is still in view. The later taps go
                // to this fixed point, as a finger that has not moved would.
                const rt::Rect entryRect = Get<rt::Button>(path)->ScreenRect();
                const rt::Vec2 spot = entryRect.Center();
                // Read again for each item, because the purchases before it have lowered the
                // balance.
                const int stars = Stars();
                // Alternates the pause between the taps: the first item gets 1 frame, the second
                // 2, the third 1 again. The postfix increment also counts the items tried.
                const int gap = 1 + tried++ % 2;

                Tap(path);
                Frames(gap);
                // A tap at a point, not at a path, so the input routing decides what lies on top
                // there.
                rt::UIInput::Tap(Runtime(), spot);
                ASSERT_TRUE(Shown(ui.ShopConfirmationPanel));
                EXPECT_EQ(Stars(), stars);
                EXPECT_FALSE(entry.isBought);
                const rt::Rect buy = ui.BtnBuy->ScreenRect();
                // Two rectangles are apart when one ends before the other begins, on either axis;
                // edges that touch still count as apart.
                EXPECT_TRUE(buy.x + buy.w <= entryRect.x || entryRect.x + entryRect.w <= buy.x ||
                            buy.y + buy.h <= entryRect.y || entryRect.y + entryRect.h <= buy.y)
                    << "BUY lies over the entry that opened the dialog";
                // The spot alone does not prove the delay, so BUY itself is tapped here inside the
                // hold time and must refuse.
                EXPECT_FALSE(TryTap(shop_paths::kBuy)) << "BUY takes no tap yet";
                EXPECT_EQ(Stars(), stars);
                // A slow second tap on the same spot still meets the card, not BUY.
                Seconds(rt::kAnswerHoldSeconds);
                // By now the buttons answer, so it is the card's position alone that keeps this
                // tap from buying.
                rt::UIInput::Tap(Runtime(), spot);
                EXPECT_EQ(Stars(), stars);
                ASSERT_TRUE(Shown(ui.ShopConfirmationPanel));

                // The deliberate press. It must take exactly the catalogue's price and close the
                // dialog, which clears the way to the next entry.
                Tap(shop_paths::kBuy);
                EXPECT_EQ(Stars(), stars - item->cost);
                EXPECT_TRUE(entry.isBought);
                EXPECT_FALSE(Shown(ui.ShopConfirmationPanel));
            }
        }
    }
    // Guards against an empty run: if the filter matched no items, the checks in the loop would be
    // skipped and the test would pass without having tested anything.
    EXPECT_GE(tried, 8);
}

TEST_F(ShopTest, TooFewCoinsSaysSoAndChangesNothing) {
    // One coin below the 1500 of board 2, the nearest balance that must be refused.
    SetCoins(1499);
    OpenShop(ShopType::ColorGame, ItemType::Board);
    Tap(shop_paths::Entry(ShopType::ColorGame, ItemType::Board, 2));
    Answer(shop_paths::kBuy);
    EXPECT_EQ(UIManager::instance->notEnoughMoneyText->text, "Not Enough Money");
    EXPECT_EQ(Coins(), 1499);
    // Both the stored id and the board in use stay at 1, so a refusal leaves nothing to undo.
    EXPECT_EQ(SS::GetInt("Board"), 1);
    EXPECT_EQ(UIManager::instance->CurrentColorGameBoard_ID(), 1);
}

TEST_F(ShopTest, CancelDropsThePurchaseSoTheNextDialogBuysOnlyItsOwnItem) {
    SetCoins(10000);
    OpenShop(ShopType::ColorGame, ItemType::Board);
    Tap(shop_paths::Entry(ShopType::ColorGame, ItemType::Board, 2));
    Answer(shop_paths::kCancel);
    EXPECT_FALSE(Shown(UIManager::instance->ShopConfirmationPanel));
    Tap(shop_paths::Entry(ShopType::ColorGame, ItemType::Board, 3));
    Answer(shop_paths::kBuy);
    // 10000 less 2500 is 7500. Had the cancelled board stayed on the BUY button, both would have
    // been paid and 6000 would be left.
    EXPECT_EQ(Coins(), 10000 - 2500);
    EXPECT_FALSE(SS::GetPlainBool("Sapphire Diamonds"));
    EXPECT_TRUE(SS::GetPlainBool("Emerald Stripes"));
    EXPECT_EQ(SS::GetInt("Board"), 3);
}

TEST_F(ShopTest, EscapeClosesTheDialogThenTheShopAndDropsThePurchase) {
    SetCoins(10000);
    OpenShop(ShopType::ColorGame, ItemType::Board);
    Tap(shop_paths::Entry(ShopType::ColorGame, ItemType::Board, 2));
    // The dialog covers the shop's own BACK; Escape takes it away first.
    EXPECT_FALSE(TryTap(shop_paths::kClose));
    // Each Escape takes away one layer and reports that it was handled: first the dialog, with the
    // shop still open behind it, then the shop, which uncovers the menu.
    EXPECT_TRUE(app::HandleEscape(Runtime()));
    EXPECT_FALSE(Shown(UIManager::instance->ShopConfirmationPanel));
    EXPECT_TRUE(Shown(Runtime().Find(shop_paths::kCanvas)));
    EXPECT_TRUE(app::HandleEscape(Runtime()));
    EXPECT_FALSE(Shown(Runtime().Find(shop_paths::kCanvas)));
    EXPECT_TRUE(Shown(UIManager::instance->Canvas_Menu));

    // Works a second time because the Escapes above ended at the menu, where OpenShop has to
    // start.
    OpenShop(ShopType::ColorGame, ItemType::Board);
    Tap(shop_paths::Entry(ShopType::ColorGame, ItemType::Board, 4));
    Answer(shop_paths::kBuy);
    // Leaves 6000. The purchase of board 2 that Escape dropped would have taken another 1500.
    EXPECT_EQ(Coins(), 10000 - 4000);
    EXPECT_FALSE(SS::GetPlainBool("Sapphire Diamonds"));
    // A second press of the hidden dialog's button cannot buy twice.
    UIManager::instance->BtnBuy->onClick.Invoke();
    EXPECT_EQ(Coins(), 10000 - 4000);
}

TEST_F(ShopTest, PressingTheItemInUseStoresItsKeysWithoutAVisibleChange) {
    UIManager& ui = *UIManager::instance;
    OpenShop(ShopType::ColorGame, ItemType::Board);
    int events = 0;
    // The handler is attached under the fixture's address and captures a local counter by
    // reference, so it has to be detached with the same key before the test ends.
    UIManager::ColorGameBoardChange.Attach(this, [&events](int, int) { ++events; });
    // Keys that no longer say what is in use are written again.
    SS::SetInt("Board", 6);
    SS::SetBool("SkinSetActive", true);
    const auto before = ui.boardRenderers.front()->material;
    // A new backend right before the tap, so the count of one click at the end belongs to this
    // press.
    rt::SilentAudioBackend& audio = rt::SilentAudioBackend::InstallNew();
    Tap(shop_paths::Entry(ShopType::ColorGame, ItemType::Board, 1));
    UIManager::ColorGameBoardChange.Detach(this);
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(Shown(ui.ShopConfirmationPanel));
    EXPECT_EQ(ui.boardRenderers.front()->material, before);
    EXPECT_EQ(Value(Entry(ShopType::ColorGame, ItemType::Board, 1)), "SELECTED");
    EXPECT_EQ(SS::GetInt("Board"), 1);
    EXPECT_FALSE(SS::GetBool("SkinSetActive"));
    EXPECT_EQ(audio.EventsFor("ButtonPress").size(), 1u);
}

// Builds an entry by hand and gives it no id. It has to exist before OpenShop, because entries set
// themselves up when their page first runs.
TEST_F(ShopTest, AnEntryWithIdZeroOnlyGetsItsName) {
    rt::SceneObject& page = *Runtime().Find(shop_paths::Page(ShopType::ColorGame, ItemType::Board));
    rt::SceneObject& o = Runtime().Create("Placeholder", &page);
    auto& name = o.AddComponent<rt::Text>();
    auto& value = o.AddComponent<rt::Text>();
    value.text = "COMING SOON";
    rt::SceneObject& icon = Runtime().Create("Icon", &o);
    auto& image = icon.AddComponent<rt::Image>();
    // Starts hidden so that a change can be seen: an entry priced in coins would normally show its
    // icon.
    icon.SetActive(false);
    BuyItem& e = o.AddComponent<BuyItem>();
    e.itemName = "Mystery Board";
    e.paymentType = PaymentType::Coin;
    e.itemCost = 10;
    e.itemNameText = &name;
    e.itemValueText = &value;
    e.paymentImage = &image;
    // For an ordinary entry this flag would mean owned; here it must be ignored, so isBought stays
    // false.
    SS::SetPlainBool("Mystery Board", true);
    OpenShop(ShopType::ColorGame, ItemType::Board);
    EXPECT_EQ(name.text, "Mystery Board");
    // The text written by hand survives, although a cost of 10 coins is set that would otherwise
    // appear as a price.
    EXPECT_EQ(value.text, "COMING SOON");
    EXPECT_FALSE(icon.ActiveSelf());
    EXPECT_FALSE(e.isBought);
}

TEST_F(ShopTest, AFreeEntryIsOwnedExactlyWhenItsAuthoredFlagSays) {
    struct Case {
        const char* what;
        bool authoredBought;
        bool storedFlag;
    };
    // In both rows the stored flag is the opposite of the authored one, so the result tells which
    // of the two was followed.
    const std::vector<Case> cases{
        {"a free entry authored owned stays owned with no stored flag", true, false},
        {"a free entry authored not owned ignores a stored flag", false, true},
    };
    rt::SceneObject& page = *Runtime().Find(shop_paths::Page(ShopType::ColorGame, ItemType::Table));
    // Holds plain pointers, as the scene objects keep the components; the loop at the end pairs
    // them with the cases by index.
    std::vector<BuyItem*> entries;
    int n = 0;
    for (const Case& c : cases) {
        rt::SceneObject& o = Runtime().Create("Free" + std::to_string(++n), &page);
        BuyItem& e = o.AddComponent<BuyItem>();
        e.itemValueText = &o.AddComponent<rt::Text>();
        e.shopType = ShopType::ColorGame;
        e.shopItemType = ShopItemType::NotSet;
        e.itemType = ItemType::Table;
        e.paymentType = PaymentType::Coin;
        e.itemCost = 700;
        // A non-zero id sends the entry through its full setup. As table 1 is the one in use, an
        // owned entry with id 7 reads "PURCHASED" and not "SELECTED".
        e.id = 7;
        e.isFree = true;
        e.isBought = c.authoredBought;
        e.itemName = "Free Test Table " + std::to_string(n);
        // Ownership is stored under the item's name, hence a different name for each entry.
        SS::SetPlainBool(e.itemName, c.storedFlag);
        entries.push_back(&e);
    }
    OpenShop(ShopType::ColorGame, ItemType::Table);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(entries[i]->isBought, cases[i].authoredBought) << cases[i].what;
        EXPECT_EQ(Value(*entries[i]), cases[i].authoredBought ? "PURCHASED" : "P. 700")
            << cases[i].what;
    }
}

TEST_F(ShopTest, AWheelColourColoursTheBackdropAndTheStand) {
    UIManager& ui = *UIManager::instance;
    // Exactly the price of this colour, as the balance of 0 after the purchase shows.
    SetCoins(2000);
    OpenShop(ShopType::Roleta, ItemType::RoletaWheel);
    Tap(shop_paths::Entry(ShopType::Roleta, ItemType::RoletaWheel, 3));
    // The dialog shows the colour's gradient.
    const auto* shown = ui.itemImage->Object().GetComponent<rt::UIGradient>();
    // Stops here if the dialog's image has no gradient, since the next lines dereference it.
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->Enabled());
    EXPECT_EQ(shown->m_color1, ui.wheelGradients[3].m_color1);
    Answer(shop_paths::kBuy);
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(SS::GetInt("RoletaWheel"), 3);
    // The large backdrop takes both gradient colours, while the small one and the stand take the
    // single foot colour of the same id.
    const auto* g = ui.wheelBackdrop_BigImage->Object().GetComponent<rt::UIGradient>();
    EXPECT_EQ(g->m_color1, ui.wheelGradients[3].m_color1);
    EXPECT_EQ(g->m_color2, ui.wheelGradients[3].m_color2);
    EXPECT_EQ(ui.wheelBackdrop_SmallImage->color, ui.wheelFootColor[3]);
    EXPECT_EQ(ui.wheelFootImage->color, ui.wheelFootColor[3]);
    // Makes the checks above mean something: if colours 3 and 1 were equal, a stand that never
    // changed would pass them too.
    EXPECT_NE(ui.wheelFootColor[3], ui.wheelFootColor[1]);
    EXPECT_EQ(Value(Entry(ShopType::Roleta, ItemType::RoletaWheel, 3)), "SELECTED");
    EXPECT_EQ(Value(Entry(ShopType::Roleta, ItemType::RoletaWheel, 1)), "PURCHASED");
}

TEST_F(ShopTest, EachTableOpensItsOwnShopAndBackReturnsToTheTable) {
    OpenTable(SelectGame::Pasi);
    // The button on the table leads straight to that table's board page, with no tabs to tap on
    // the way.
    Tap(shop_paths::TableButton(CanvasOf(SelectGame::Pasi)));
    Frames(1);
    EXPECT_TRUE(Shown(Runtime().Find(shop_paths::Page(ShopType::Pasi, ItemType::Board))));
    EXPECT_FALSE(Shown(Runtime().Find(shop_paths::Page(ShopType::ColorGame, ItemType::Board))));
    Tap(shop_paths::kClose);
    // BACK returns to where the shop was opened from, here the Pasi canvas, whereas a shop opened
    // from the menu goes back to the menu.
    EXPECT_TRUE(Shown(UIManager::instance->pasiGameCanvas));
    EXPECT_FALSE(Shown(Runtime().Find(shop_paths::kCanvas)));
    // The bet buttons answer again: the board opens for a stake.
    Tap(control_paths::Option(SelectGame::Pasi, 0));
    EXPECT_TRUE(UIManager::instance->isOpen);
}

TEST_F(ShopTest, TheRunnerScriptBuysABoardAndAWheelColourAndReturnsToTheTables) {
    // The path starts from the source directory given by the build, so the test does not depend on
    // the folder it is run from.
    std::ifstream script(std::string(SARAVENTO_SOURCE_DIR) + "/docs/scripts/shop.txt");
    ASSERT_TRUE(script.good());
    std::ostringstream out, err;
    app::ScriptRunner runner(Runtime(), out, err);
    // Zero means that the whole script ran; otherwise the runner's error text is added to the
    // failure.
    EXPECT_EQ(runner.Run(script), 0) << err.str();
    std::istringstream lines(out.str());
    std::string atDialog, atTable, atRoleta;
    // The script prints one JSON state per line in a fixed order: the open dialog, the first
    // table, then Roleta. Another print in the script would shift these reads.
    std::getline(lines, atDialog);
    std::getline(lines, atTable);
    std::getline(lines, atRoleta);
    // The dialog says the price and what it leaves before BUY is tapped.
    const nlohmann::json dialog = nlohmann::json::parse(atDialog);
    EXPECT_EQ(dialog["texts"]["ShopCanvas/ShopConfirmationPanel/Card/Title"], "BUY THIS ITEM?");
    EXPECT_EQ(dialog["texts"]["ShopCanvas/ShopConfirmationPanel/Card/PriceText"],
              "Costs 150 stars, leaving 850 stars");
    // Still the full 1000, because the dialog merely announces the 850 that would be left.
    EXPECT_EQ(dialog["stars"], 1000);
    const nlohmann::json first = nlohmann::json::parse(atTable);
    const nlohmann::json second = nlohmann::json::parse(atRoleta);
    EXPECT_EQ(first["selectGame"], "ColorGame");
    // 1000 less the dialog's 150 would be 850, so a second purchase of 150 stars was made before
    // this state was printed. The coins were not used.
    EXPECT_EQ(first["stars"], 700);
    EXPECT_EQ(first["money"], 1000);
    EXPECT_EQ(second["selectGame"], "Roleta");
    UIManager& ui = *UIManager::instance;
    EXPECT_EQ(ui.CurrentColorGameBoard_ID(), 5);
    EXPECT_EQ(ui.CurrentRoletaWheelColor_ID(), 6);
    EXPECT_EQ(ui.boardRenderers.front()->material, ui.mat_ColorGameBoard[5]);
    EXPECT_FALSE(Shown(Runtime().Find(shop_paths::kCanvas)));
    EXPECT_TRUE(Shown(ui.roletaCanvas));
}

TEST_F(ShopTest, ALookChosenDuringAThrowLeavesTheRoundAndItsPayoutAlone) {
    // Marks board 3 as owned beforehand, so tapping it in the shop puts it in use at once, without
    // a dialog or a payment.
    SS::SetPlainBool("Emerald Stripes", true);
    OpenTable(SelectGame::ColorGame);
    Stake(SelectGame::ColorGame, "BtnRed", "100");
    // The stake of 100 leaves the wallet when it is placed, so 900 is the base for the payout
    // check at the end.
    ASSERT_EQ(Coins(), 900);
    Tap(control_paths::Control(SelectGame::ColorGame, control_paths::kSpin));
    // Lets the throw get under way, so that the change of board falls in the middle of it.
    Frames(30);
    // The shop opens over the throw; the board changes under the tumbling dice.
    Tap(shop_paths::TableButton(CanvasOf(SelectGame::ColorGame)));
    Frames(1);
    Tap(shop_paths::Entry(ShopType::ColorGame, ItemType::Board, 3));
    Tap(shop_paths::kClose);
    // Runs until the round is complete, for at most 1200 frames. The limit keeps a stuck round
    // from hanging the test, and the assertion below then reports it.
    for (int i = 0; i < 60 * 20 && UIManager::instance->GetGameState() != GameState::Complete; ++i)
        Frames(1);
    ASSERT_EQ(UIManager::instance->GetGameState(), GameState::Complete);
    EXPECT_EQ(UIManager::instance->CurrentColorGameBoard_ID(), 3);
    // What the red label says was paid is what the wallet gained over its 900.
    const std::string paid =
        Get<rt::Text>(control_paths::Control(SelectGame::ColorGame, "BtnRedBetText"))->text;
    EXPECT_EQ(Coins(), 900 + (paid.empty() ? 0 : std::stoi(paid)));
}
