// The shop: a screen over the menu or a table with a page per table and per kind of item,
// each item an entry with its picture, name and price, and the confirmation dialog that buys.
#pragma once

#include <string>

#include "core/game_types.h"
#include "scenes/main_scene.h"

namespace scenes {

/// Builds the shop's canvas and its dialog, gives the flow controller its entries, and adds
/// the SHOP buttons to the menu and to each table's top bar.
void BuildShopScreen(rt::Runtime& rt, MainScene& scene);

}  // namespace scenes

namespace shop_paths {

inline constexpr const char* kCanvas = "ShopCanvas";
inline constexpr const char* kMenuButton = "Canvas_Menu/BtnShop";
inline constexpr const char* kClose = "ShopCanvas/BtnClose";
inline constexpr const char* kBuy = "ShopCanvas/ShopConfirmationPanel/Card/BtnBuy";
inline constexpr const char* kCancel = "ShopCanvas/ShopConfirmationPanel/Card/BtnCancel";
inline constexpr const char* kError = "ShopCanvas/ShopConfirmationPanel/Card/NotEnoughMoneyText";

/// The name a table's shop goes by in the shop's object names: "ColorGame", "Pasi", "Roleta".
inline std::string ShopName(ShopType shop) {
    switch (shop) {
        case ShopType::ColorGame:
            return "ColorGame";
        case ShopType::Pasi:
            return "Pasi";
        case ShopType::Roleta:
            return "Roleta";
        default:
            return "None";
    }
}
/// The kind of item as the shop's object names spell it.
inline std::string KindName(ItemType type) {
    switch (type) {
        case ItemType::Board:
            return "Board";
        case ItemType::Table:
            return "Table";
        case ItemType::SkinSet:
            return "SkinSet";
        case ItemType::ColorGameBackground:
        case ItemType::PasiGameBackground:
            return "Background";
        case ItemType::RoletaWheel:
            return "Wheel";
        default:
            return "None";
    }
}
/// The tab that opens a table's shop.
inline std::string TableTab(ShopType shop) {
    return std::string(kCanvas) + "/TableTabs/Btn" + ShopName(shop);
}
/// The tab that opens a kind's page in a table's shop.
inline std::string KindTab(ShopType shop, ItemType type) {
    return std::string(kCanvas) + "/KindTabs" + ShopName(shop) + "/Btn" + KindName(type);
}
/// A kind's page in a table's shop.
inline std::string Page(ShopType shop, ItemType type) {
    return std::string(kCanvas) + "/Pages/" + ShopName(shop) + KindName(type);
}
/// The entry of item `id` on its page.
inline std::string Entry(ShopType shop, ItemType type, int id) {
    return Page(shop, type) + "/Item" + std::to_string(id);
}
/// The SHOP button on a table's screen.
inline std::string TableButton(const std::string& tableCanvas) {
    return tableCanvas + "/BtnShop";
}

}  // namespace shop_paths
