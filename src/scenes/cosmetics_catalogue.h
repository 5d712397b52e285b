// The cosmetic items of the three tables, authored once: each item's name, price and
// currency, and the materials, colours and textures it puts on the table. The flow
// controller gets the materials by ID; the shop screen builds one entry per item and draws
// its picture from the same colours and textures.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/game_types.h"
#include "flow/ui_manager.h"
#include "platform/render.h"
#include "scenes/main_scene.h"

namespace scenes {

/// One surface's look: a colour over a texture (a picture name; empty for none).
struct SurfaceLook {
    rt::Color color;
    std::string texture;
};

/// One item the shop sells.
struct CosmeticItem {
    ShopType shop = ShopType::None;
    ItemType type = ItemType::None;
    int id = 0;
    /// Shown in the shop, and the key of its purchase flag; unique.
    std::string name;
    PaymentType payment = PaymentType::Coin;
    int cost = 0;
    /// Owned from the start (the first item of each kind).
    bool free = false;
    /// What it puts on the table: a board's mat and its dice holders, a table's wood, a skin
    /// set's one look, a background's wall, floor and divider, a wheel's two backdrop colours
    /// (main, second) and its stand (third).
    std::vector<SurfaceLook> looks;
};

/// Every item, table by table and kind by kind, in ID order.
const std::vector<CosmeticItem>& CosmeticItems();
/// The items of one kind in one table's shop.
std::vector<const CosmeticItem*> ItemsOf(ShopType shop, ItemType type);

/// Gives the flow controller the material of every ID and the wheel's colours.
void AuthorCosmeticMaterials(UIManager& ui);

/// Hands the flow controller the surfaces of the two dice tables and the Roleta's backdrop,
/// stand and their colours, with the materials of every ID.
void BuildCosmeticSurfaces(rt::Runtime& rt, MainScene& scene);

/// The texture names the items use; each is painted by the program (cosmetic_pictures.h).
std::vector<std::string> CosmeticTextureNames();

}  // namespace scenes
