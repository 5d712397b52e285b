// One entry of the shop: a cosmetic item with its name, price and currency. Pressing an entry
// the player owns puts it in use; pressing one not yet owned opens the confirmation dialog,
// whose buy button pays for it, records the purchase and puts it in use at once.
//
// The entry's value label tells its state: the price while not owned, "PURCHASED" (cyan) when
// owned, "SELECTED" (green) when owned and in use. A purchase is kept as the plain flag under
// the item's name; which item is in use is kept by the cosmetic keys.
#pragma once

#include <string>

#include "core/game_types.h"
#include "platform/component.h"
#include "platform/routine.h"
#include "platform/ui.h"

class BuyItem : public rt::Component {
public:
    static constexpr rt::Color kSelectedColor{0, 1, 0, 1};
    static constexpr rt::Color kPurchasedColor{0, 1, 1, 1};
    static constexpr rt::Color kPriceColor{1, 1, 1, 1};
    /// How long the "not enough" line stays, in real seconds.
    static constexpr double kErrorSeconds = 0.5;

    PaymentType paymentType = PaymentType::None;
    /// The table whose shop the entry belongs to.
    ShopType shopType = ShopType::None;
    /// Set for skin-set entries, NotSet for all others.
    ShopItemType shopItemType = ShopItemType::None;
    ItemType itemType = ItemType::None;
    /// The cosmetic's ID; 0 marks an entry that only shows its name.
    int id = 0;
    /// Owned from the start: the stored purchase flag is not read.
    bool isFree = false;
    bool isBought = false;
    /// The name shown, and the plain settings key of the purchase flag.
    std::string itemName;
    /// The price, in coins or stars.
    int itemCost = 0;
    rt::Text* itemNameText = nullptr;
    rt::Text* itemValueText = nullptr;
    /// The coin or star icon beside the price; shown only while the item is not owned.
    rt::Image* paymentImage = nullptr;

    void Start() override;

    /// The entry's button: puts an owned item in use, or opens the confirmation dialog.
    void BuyThisItem();
    /// The dialog's buy button for this entry: pays, records the purchase, puts it in use.
    void Yes();
    /// Stores the choice of this item and sets the matching current ID of the flow controller.
    void BuyThisItemGetter(ShopType shopTypeTemp);
    /// Marks an owned entry "SELECTED" or "PURCHASED" from the stored choices.
    void ShopGetter(ShopType shopTypeTemp);
    /// Shows the payment icon with the coin or the star.
    void PaymentImageShow();
    /// Shows `x` for half a second of real time, then hides it at the end of that frame.
    rt::Routine DelayShowErrorText(rt::SceneObject* x);

    /// The price as its label reads: "P. 1,500" for coins, "S-1,500" for stars.
    static std::string PriceLabel(PaymentType payment, int cost);
    /// The dialog's price line for `balance`: "Costs P. 1,500, leaving P. 8,500", or with too
    /// little "Costs P. 1,500; you have P. 800" (stars: "Costs 150 stars, leaving 850 stars").
    static std::string DialogPriceLine(PaymentType payment, int cost, int balance);

private:
    void Mark(const char* text, rt::Color color);
    /// The balance the entry is paid from.
    int Balance() const;
    void ShowPriceLine();
};
