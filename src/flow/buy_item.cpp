/*
 * Carries a shop entry from its first label through the confirmation dialog to payment and use.
 * Start reads the stored purchase flag and shows either a price or, through ShopGetter, the owned
 * state. A press on an entry not yet owned fills the dialog that all entries share through
 * UIManager and hangs Yes on its buy button; Yes charges the wallet, records the purchase and ends
 * in BuyThisItemGetter, which a press on an owned entry reaches directly. The cosmetic keys and
 * the two skin-set flags in UIManager link the entries: BuyThisItemGetter writes them and
 * ShopGetter reads them.
 */
#include "flow/buy_item.h"

#include "core/ledger.h"
#include "core/audio_manager.h"
#include "core/money_manager.h"
#include "core/number_format.h"
#include "core/settings_keys.h"
#include "core/star_money_manager.h"
#include "flow/ui_manager.h"
#include "platform/scene_object.h"
#include "platform/settings_store.h"
#include "platform/ui_gradient.h"

#include <optional>

std::string BuyItem::PriceLabel(PaymentType payment, int cost) {
    switch (payment) {
        case PaymentType::Coin:
            return "P. " + FormatGrouped(cost);
        case PaymentType::Stars:
            return "S-" + FormatGrouped(cost);
        default:
            return {};
    }
}

// Builds its text from the arguments alone, so the caller decides which balance counts. A payment
// that is neither coins nor stars gives an empty line, which blanks the dialog's price text.
std::string BuyItem::DialogPriceLine(PaymentType payment, int cost, int balance) {
    const bool stars = payment == PaymentType::Stars;
    if (!stars && payment != PaymentType::Coin) return {};
    auto amount = [stars](std::int64_t v) {
        return stars ? FormatPlain(v) + " stars" : "P. " + FormatGrouped(v);
    };
    const std::string price = amount(cost);
    // Only a balance below the cost counts as too little, the same test Yes makes: with 1,500
    // against a cost of 1,500 the line goes on to say what is left, which is 0.
    if (balance < cost) return "Costs " + price + "; you have " + amount(balance);
    return "Costs " + price + ", leaving " + amount(static_cast<std::int64_t>(balance) - cost);
}

// Every payment type except Stars is answered from the coin wallet, and a wallet that does not
// exist counts as 0.
int BuyItem::Balance() const {
    if (paymentType == PaymentType::Stars)
        return Quorvalen::StarMoneyManager::Instance
                   ? Quorvalen::StarMoneyManager::Instance->StarMoney()
                   : 0;
    return Quorvalen::MoneyManager::Instance ? Quorvalen::MoneyManager::Instance->Money() : 0;
}

// Runs when the dialog opens and again when Yes refuses, so the player reads the balance the
// refusal was based on.
void BuyItem::ShowPriceLine() {
    UIManager* ui = UIManager::instance;
    if (ui && ui->itemPriceText)
        ui->itemPriceText->text = DialogPriceLine(paymentType, itemCost, Balance());
}

void BuyItem::Mark(const char* text, rt::Color color) {
    if (!itemValueText) return;
    itemValueText->text = text;
    itemValueText->color = color;
}

void BuyItem::Start() {
    if (itemNameText) itemNameText->text = itemName;
    // A name-only entry stops here, before its name could be looked up as a purchase flag and
    // before a price is written.
    if (id == 0) return;
    // For a free item isBought keeps the value it already has; for the others the stored flag
    // replaces it.
    if (!isFree) {
        isBought = rt::SettingsStore::GetPlainBool(itemName);
        PaymentImageShow();
    }
    // An owned entry takes its label from the stored choices and loses its payment icon, including
    // the one PaymentImageShow has just switched on.
    if (isBought) {
        ShopGetter(shopType);
        if (paymentImage) paymentImage->Object().SetActive(false);
        return;
    }
    if (itemValueText) {
        // With no payment type the label keeps the text it already has and only takes the price
        // colour.
        if (paymentType != PaymentType::None)
            itemValueText->text = PriceLabel(paymentType, itemCost);
        itemValueText->color = kPriceColor;
    }
    PaymentImageShow();
}

void BuyItem::PaymentImageShow() {
    if (!paymentImage) return;
    paymentImage->Object().SetActive(true);
    const UIManager* ui = UIManager::instance;
    if (!ui) return;
    if (paymentType == PaymentType::Stars) paymentImage->sprite = ui->starSprite;
    if (paymentType == PaymentType::Coin) paymentImage->sprite = ui->coinSprite;
}

// Decides between the two owned labels by comparing this entry's ID with the stored choice of its
// table and kind. It only reads, so the labels of other entries change when their own ShopGetter
// runs, not when this one does.
void BuyItem::ShopGetter(ShopType shopTypeTemp) {
    using SS = rt::SettingsStore;
    // Stays empty when the shop and the kind of entry do not match a rule below, such as a Roleta
    // entry marked Set; the label is then left as it is.
    std::optional<bool> selected;
    switch (shopTypeTemp) {
        case ShopType::Roleta:
            if (shopItemType == ShopItemType::NotSet)
                selected = itemType == ItemType::RoletaWheel && SS::GetInt(keys::RoletaWheel) == id;
            break;
        case ShopType::ColorGame:
            // A skin set needs both its stored ID and the active flag, because choosing a single
            // board or table later lowers the flag but leaves the ID stored. With set 2 in use and
            // board 3 then chosen, SkinSet still holds 2, yet set 2 reads PURCHASED and board 3
            // SELECTED. Backgrounds ignore the flag, since they combine with a skin set.
            if (shopItemType == ShopItemType::Set)
                selected = itemType == ItemType::SkinSet && SS::GetInt(keys::SkinSet) == id &&
                           UIManager::isSkinSetActive_ColorGame;
            else if (shopItemType == ShopItemType::NotSet)
                selected = (!UIManager::isSkinSetActive_ColorGame &&
                            ((itemType == ItemType::Board && SS::GetInt(keys::Board) == id) ||
                             (itemType == ItemType::Table && SS::GetInt(keys::Table) == id))) ||
                           (itemType == ItemType::ColorGameBackground &&
                            SS::GetInt(keys::ColorGameBackground) == id);
            break;
        case ShopType::Pasi:
            if (shopItemType == ShopItemType::Set)
                selected = itemType == ItemType::SkinSet && SS::GetInt(keys::SkinSetPasi) == id &&
                           UIManager::isSkinSetActive_Pasi;
            else if (shopItemType == ShopItemType::NotSet)
                selected = (!UIManager::isSkinSetActive_Pasi &&
                            ((itemType == ItemType::Board && SS::GetInt(keys::BoardPasi) == id) ||
                             (itemType == ItemType::Table && SS::GetInt(keys::TablePasi) == id))) ||
                           (itemType == ItemType::PasiGameBackground &&
                            SS::GetInt(keys::PasiBackground) == id);
            break;
        default:
            break;
    }
    if (!selected) return;
    if (*selected)
        Mark("SELECTED", kSelectedColor);
    else
        Mark("PURCHASED", kPurchasedColor);
}

void BuyItem::BuyThisItem() {
    if (isBought) {
        BuyThisItemGetter(shopType);
        return;
    }
    // The owned path above does not click here because BuyThisItemGetter plays the same sound at
    // its end.
    AudioManager::Play("ButtonPress");
    UIManager* ui = UIManager::instance;
    if (!ui) return;
    if (ui->ShopConfirmationPanel) ui->ShopConfirmationPanel->SetActive(true);
    // A line left from an earlier dialog that was closed before it went away.
    if (ui->notEnoughMoneyText) ui->notEnoughMoneyText->Object().SetActive(false);
    if (ui->itemImage) {
        // The item's picture is found by position, as the third child of the entry, so reordering
        // the entry's children changes what the dialog shows.
        rt::SceneObject* third = Object().Child(2);
        const rt::Image* picture = third ? third->GetComponent<rt::Image>() : nullptr;
        if (picture) {
            ui->itemImage->sprite = picture->sprite;
            ui->itemImage->color = picture->color;
        }
        // A wheel colour's picture is its gradient; the dialog shows it the same way.
        auto* to = ui->itemImage->Object().GetComponent<rt::UIGradient>();
        const auto* from = third ? third->GetComponent<rt::UIGradient>() : nullptr;
        if (to) {
            // An entry without a gradient switches the dialog's off; otherwise the colours of a
            // wheel viewed earlier would tint this item's picture.
            to->SetEnabled(from && from->Enabled());
            if (from) {
                to->m_color1 = from->m_color1;
                to->m_color2 = from->m_color2;
                to->m_angle = from->m_angle;
            }
        }
    }
    if (ui->itemText) ui->itemText->text = itemName;
    ShowPriceLine();
    // Listeners add up on the shared button, so it has to be cleared with
    // RemoveAddListenerOnBuyButton between two entries, or one press would run Yes for both. The
    // listener holds a bare pointer to this entry, which must therefore outlive it.
    if (ui->BtnBuy) ui->BtnBuy->onClick.AddListener([this] { Yes(); });
}

void BuyItem::Yes() {
    // An item is paid for once, however often its purchase is run.
    if (paymentType == PaymentType::None || isBought) return;
    UIManager* ui = UIManager::instance;
    const bool stars = paymentType == PaymentType::Stars;
    int balance = 0;
    if (stars && Quorvalen::StarMoneyManager::Instance)
        balance = Quorvalen::StarMoneyManager::Instance->StarMoney();
    if (!stars && Quorvalen::MoneyManager::Instance)
        balance = Quorvalen::MoneyManager::Instance->Money();
    // A refusal leaves the dialog open and the listener in place, so the player can press again
    // once the balance suffices. Nothing has been charged or stored at this point.
    if (balance < itemCost) {
        // The balance may have moved while the dialog stood open.
        ShowPriceLine();
        if (ui && ui->notEnoughMoneyText) {
            ui->notEnoughMoneyText->text = stars ? "Not Enough Stars" : "Not Enough Money";
            StartRoutine(DelayShowErrorText(&ui->notEnoughMoneyText->Object()));
        }
        AudioManager::Play("Error");
        return;
    }
    AudioManager::Play("Cash");
    // The price and the bought item (and its choice, below) reach the store in one step.
    rt::SettingsStore::Group group;
    // Stands before the wallet call because the wallet writes its ledger row during the change
    // itself, as RemoveStarMoney does through Change.
    ledger::Cause cause("shop", itemName);
    if (stars)
        Quorvalen::StarMoneyManager::Instance->RemoveStarMoney(itemCost);
    else
        Quorvalen::MoneyManager::Instance->RemoveMoney(itemCost);
    Mark("SELECTED", kSelectedColor);
    // Set before the listeners are cleared and the item is put in use, so another run of Yes for
    // this entry stops at the first test.
    isBought = true;
    rt::SettingsStore::SetPlainBool(itemName, true);
    if (ui) {
        if (ui->ShopConfirmationPanel) ui->ShopConfirmationPanel->SetActive(false);
        ui->RemoveAddListenerOnBuyButton();
    }
    // Still inside the settings group opened above, which lasts to the end of the method, so the
    // choice is stored together with the payment.
    BuyThisItemGetter(shopType);
    if (paymentImage) paymentImage->Object().SetActive(false);
}

// Each case stores the choice first and then hands the ID to the flow controller, so the choice is
// kept even when no controller exists. The skin-set flag must be read before it is lowered,
// because it decides whether the partner's key is reset.
void BuyItem::BuyThisItemGetter(ShopType shopTypeTemp) {
    using SS = rt::SettingsStore;
    UIManager* ui = UIManager::instance;
    switch (shopTypeTemp) {
        case ShopType::Roleta:
            if (itemType == ItemType::RoletaWheel) {
                SS::SetInt(keys::RoletaWheel, id);
                if (ui) ui->CurrentRoletaWheelColor_ID(id);
            }
            break;
        case ShopType::ColorGame:
            switch (itemType) {
                case ItemType::Board:
                    // The table keeps the skin set's look; its stored choice says so (none of
                    // its own), so that the next start shows the table the player last saw.
                    if (UIManager::isSkinSetActive_ColorGame) SS::SetInt(keys::Table, 0);
                    SS::SetInt(keys::Board, id);
                    if (ui) ui->CurrentColorGameBoard_ID(id);
                    UIManager::isSkinSetActive_ColorGame = false;
                    break;
                case ItemType::Table:
                    // The mirror of the board case: with a skin set in use and table 4 chosen,
                    // Board becomes 0, Table becomes 4 and the flag drops.
                    if (UIManager::isSkinSetActive_ColorGame) SS::SetInt(keys::Board, 0);
                    SS::SetInt(keys::Table, id);
                    if (ui) ui->CurrentColorGameTable_ID(id);
                    UIManager::isSkinSetActive_ColorGame = false;
                    break;
                case ItemType::SkinSet:
                    // The Board and Table keys keep their old IDs here; ShopGetter disregards them
                    // while the flag is up.
                    SS::SetInt(keys::SkinSet, id);
                    if (ui) ui->CurrentColorGameSkinSet_ID(id);
                    UIManager::isSkinSetActive_ColorGame = true;
                    break;
                case ItemType::ColorGameBackground:
                    SS::SetInt(keys::ColorGameBackground, id);
                    if (ui) ui->CurrentColorGameBackground_ID(id);
                    break;
                default:
                    break;
            }
            // Written after the inner switch so that one line covers every kind of item; a
            // background simply stores the flag unchanged.
            SS::SetBool(keys::SkinSetActive, UIManager::isSkinSetActive_ColorGame);
            break;
        case ShopType::Pasi:
            switch (itemType) {
                case ItemType::Board:
                    if (UIManager::isSkinSetActive_Pasi) SS::SetInt(keys::TablePasi, 0);
                    SS::SetInt(keys::BoardPasi, id);
                    if (ui) ui->CurrentPasiBoard_ID(id);
                    UIManager::isSkinSetActive_Pasi = false;
                    break;
                case ItemType::Table:
                    if (UIManager::isSkinSetActive_Pasi) SS::SetInt(keys::BoardPasi, 0);
                    SS::SetInt(keys::TablePasi, id);
                    if (ui) ui->CurrentPasiTable_ID(id);
                    UIManager::isSkinSetActive_Pasi = false;
                    break;
                case ItemType::SkinSet:
                    // A Pasi skin set is put in use as the Rivod Ozoz's are, so what the
                    // player paid for shows on the table.
                    SS::SetInt(keys::SkinSetPasi, id);
                    if (ui) ui->CurrentPasiSkinSet_ID(id);
                    UIManager::isSkinSetActive_Pasi = true;
                    break;
                case ItemType::PasiGameBackground:
                    SS::SetInt(keys::PasiBackground, id);
                    if (ui) ui->CurrentPasiGameBackground_ID(id);
                    break;
                default:
                    break;
            }
            SS::SetBool(keys::SkinSetActivePasi, UIManager::isSkinSetActive_Pasi);
            break;
        default:
            break;
    }
    AudioManager::Play("ButtonPress");
}

// The wait counts real time, so a slowed or paused game clock does not hold the line on screen.
// The object is used again after both waits and must still exist then.
rt::Routine BuyItem::DelayShowErrorText(rt::SceneObject* x) {
    if (x) x->SetActive(true);
    co_await rt::WaitForRealSeconds{kErrorSeconds};
    co_await rt::EndOfFrame{};
    if (x) x->SetActive(false);
}
