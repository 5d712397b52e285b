/*
 * Authors the cosmetic items once and turns their looks into what the UI manager keeps. Every item
 * belongs to a shop and a type, and has an ID within that pair and a list of looks whose order
 * carries the meaning. Author fills the list, ItemsOf picks out one pair, and
 * AuthorCosmeticMaterials stores a material or colour for each item at the index of its ID. The
 * texture names used here must be ones the cosmetic painter knows.
 */
#include "scenes/cosmetics_catalogue.h"

#include <set>

namespace scenes {
namespace {

using C = rt::Color;
constexpr PaymentType kCoin = PaymentType::Coin;
constexpr PaymentType kStars = PaymentType::Stars;

// The colour tints the grey texture, so one pattern can serve many items.
SurfaceLook L(unsigned hex, const char* texture) {
    return {C::Hex(hex), texture};
}

// No surface at all: the fair's night shows through.
SurfaceLook Clear() {
    // The zero alpha is what makes the surface vanish; the white has no part in it.
    return {C{1, 1, 1, 0}, ""};
}

CosmeticItem Item(ShopType shop, ItemType type, int id, const char* name, PaymentType payment,
                  int cost, std::vector<SurfaceLook> looks) {
    // The flag after the cost is true for ID 1 alone, and in every list below that item costs 0.
    return {shop, type, id, name, payment, cost, id == 1, std::move(looks)};
}

// IDs run from 1 without gaps or repeats within a shop and type. Fill makes one more slot than
// there are items and writes by ID, so a gap would put the last item past the end and a repeat
// would overwrite a material.
std::vector<CosmeticItem> Author() {
    std::vector<CosmeticItem> v;
    const ShopType cg = ShopType::ColorGame, pasi = ShopType::Pasi, ro = ShopType::Roleta;
    using T = ItemType;

    // Rivod Ozoz boards: the mat and the chute, each with its own dice holders.
    v.push_back(Item(cg, T::Board, 1, "Crimson Felt", kCoin, 0,
                     {L(0x6b1f2a, "tex_felt"), L(0xffb347, "tex_felt")}));
    // In a board, look 0 is the mat and look 1 the dice holders; AuthorCosmeticMaterials reads
    // them by those positions.
    v.push_back(Item(cg, T::Board, 2, "Sapphire Diamonds", kCoin, 1500,
                     {L(0x1f3f8a, "tex_diamond"), L(0xc9d3e8, "tex_tiles")}));
    v.push_back(Item(cg, T::Board, 3, "Emerald Stripes", kCoin, 2500,
                     {L(0x1f7a3a, "tex_stripes"), L(0xe0b04a, "tex_felt")}));
    v.push_back(Item(cg, T::Board, 4, "Sunflower Checks", kCoin, 4000,
                     {L(0xd9a21f, "tex_checker"), L(0x7a3b12, "tex_wood")}));
    v.push_back(Item(cg, T::Board, 5, "Violet Dots", kStars, 150,
                     {L(0x5b2a8a, "tex_dots"), L(0xff8fc8, "tex_dots")}));
    v.push_back(Item(cg, T::Board, 6, "Lagoon Waves", kStars, 300,
                     {L(0x11808a, "tex_waves"), L(0xf4f4f4, "tex_waves")}));

    // Rivod Ozoz tables: the rails, the shelf and its walls.
    v.push_back(Item(cg, T::Table, 1, "Oak Rails", kCoin, 0, {L(0x8a5a2b, "tex_wood")}));
    // Tables have a single look, which ends up at index 0.
    v.push_back(Item(cg, T::Table, 2, "Walnut Rails", kCoin, 1000, {L(0x4a2a16, "tex_wood")}));
    v.push_back(Item(cg, T::Table, 3, "Red Lacquer", kCoin, 2000, {L(0xb3141e, "tex_stripes")}));
    v.push_back(Item(cg, T::Table, 4, "White Planks", kCoin, 3000, {L(0xe8e2d0, "tex_planks")}));
    v.push_back(Item(cg, T::Table, 5, "Ebony And Gold", kCoin, 5000, {L(0x2a2230, "tex_stars")}));
    v.push_back(Item(cg, T::Table, 6, "Mint Checks", kStars, 100, {L(0x5fd6a8, "tex_checker")}));
    v.push_back(Item(cg, T::Table, 7, "Blue Weave", kStars, 200, {L(0x2f6fd0, "tex_weave")}));
    v.push_back(Item(cg, T::Table, 8, "Golden Rays", kStars, 400, {L(0xffc83d, "tex_rays")}));

    // Rivod Ozoz backgrounds: wall, floor, divider.
    v.push_back(Item(cg, T::ColorGameBackground, 1, "Fair At Night", kCoin, 0,
                     {Clear(), Clear(), L(0x3b2a6b, "tex_felt")}));
    // The three looks must stay in the order wall, floor, divider, since each goes to its own
    // material list by index.
    v.push_back(
        Item(cg, T::ColorGameBackground, 2, "Circus Tent", kCoin, 2000,
             {L(0xc0262c, "tex_stripes"), L(0x6e4a2a, "tex_planks"), L(0xf4f4f4, "tex_felt")}));
    v.push_back(
        Item(cg, T::ColorGameBackground, 3, "Garden Party", kCoin, 3500,
             {L(0x2e8a4a, "tex_weave"), L(0x8a8f9a, "tex_tiles"), L(0x7a4a22, "tex_wood")}));
    v.push_back(
        Item(cg, T::ColorGameBackground, 4, "Carnival Stars", kStars, 250,
             {L(0x4b1f7a, "tex_stars"), L(0x2a2a2a, "tex_checker"), L(0xff5fa8, "tex_felt")}));

    // Rivod Ozoz skin sets: one look over board, table and dice holders.
    const std::vector<std::tuple<const char*, unsigned, const char*, PaymentType, int>> skins{
        {"Candy Skin", 0xff6fb0, "tex_stripes", kCoin, 0},
        {"Jungle Skin", 0x3a8a2a, "tex_weave", kCoin, 2500},
        {"Ocean Skin", 0x1f8fd0, "tex_waves", kCoin, 3000},
        {"Lava Skin", 0xe8561f, "tex_rays", kCoin, 4000},
        {"Ice Skin", 0xb8ecff, "tex_tiles", kCoin, 5000},
        {"Gold Rush Skin", 0xe0b030, "tex_diamond", kStars, 200},
        {"Midnight Skin", 0x1c2260, "tex_stars", kStars, 250},
        {"Mint Skin", 0x7fe0c0, "tex_dots", kStars, 300},
        {"Cherry Skin", 0xa8102a, "tex_checker", kStars, 400},
        {"Royal Skin", 0x6a2aa8, "tex_brick", kStars, 500},
    };
    // The ID comes from the row's position, so the first skin gets 1 and the tenth 10. Inserting
    // or moving a row renumbers those after it; adding at the end leaves the others alone.
    for (std::size_t i = 0; i < skins.size(); ++i) {
        const auto& [name, hex, tex, pay, cost] = skins[i];
        v.push_back(Item(cg, T::SkinSet, static_cast<int>(i) + 1, name, pay, cost, {L(hex, tex)}));
    }

    // Pasi boards, each with its dice holders.
    v.push_back(Item(pasi, T::Board, 1, "Pasi Jade Felt", kCoin, 0,
                     {L(0x1f4d3a, "tex_felt"), L(0xffb347, "tex_felt")}));
    // IDs start again at 1 for this shop, which is fine because lookups go by shop and type
    // together.
    v.push_back(Item(pasi, T::Board, 2, "Pasi Navy Diamonds", kCoin, 1500,
                     {L(0x1a2a6a, "tex_diamond"), L(0xf4f4f4, "tex_felt")}));
    v.push_back(Item(pasi, T::Board, 3, "Pasi Ruby Stripes", kCoin, 2000,
                     {L(0x8a1a2a, "tex_stripes"), L(0xffd21f, "tex_felt")}));
    v.push_back(Item(pasi, T::Board, 4, "Pasi Sand Tiles", kCoin, 3000,
                     {L(0xc8a878, "tex_tiles"), L(0x5a3a1a, "tex_wood")}));
    v.push_back(Item(pasi, T::Board, 5, "Pasi Plum Dots", kCoin, 4500,
                     {L(0x6a2a6a, "tex_dots"), L(0x7fe0c0, "tex_dots")}));
    v.push_back(Item(pasi, T::Board, 6, "Pasi Sky Waves", kStars, 150,
                     {L(0x3a9ad8, "tex_waves"), L(0xffffff, "tex_waves")}));
    v.push_back(Item(pasi, T::Board, 7, "Pasi Charcoal Checks", kStars, 250,
                     {L(0x3a3a44, "tex_checker"), L(0xe8262c, "tex_felt")}));
    v.push_back(Item(pasi, T::Board, 8, "Pasi Sunburst", kStars, 400,
                     {L(0xe87a1f, "tex_rays"), L(0x2ecc40, "tex_felt")}));

    // One look each, as for the other shop's tables.
    v.push_back(Item(pasi, T::Table, 1, "Pasi Teak Rails", kCoin, 0, {L(0x6e4a2a, "tex_wood")}));
    v.push_back(
        Item(pasi, T::Table, 2, "Pasi Birch Rails", kCoin, 1000, {L(0xd8c49a, "tex_wood")}));
    v.push_back(
        Item(pasi, T::Table, 3, "Pasi Green Lacquer", kCoin, 2000, {L(0x1f8a4a, "tex_stripes")}));
    v.push_back(
        Item(pasi, T::Table, 4, "Pasi Grey Planks", kCoin, 3500, {L(0x8a8f9a, "tex_planks")}));
    v.push_back(
        Item(pasi, T::Table, 5, "Pasi Pink Weave", kStars, 150, {L(0xff8fc8, "tex_weave")}));
    v.push_back(
        Item(pasi, T::Table, 6, "Pasi Night Stars", kStars, 300, {L(0x1c2260, "tex_stars")}));

    // These have an item type of their own but keep the order wall, floor, divider.
    v.push_back(Item(pasi, T::PasiGameBackground, 1, "Pasi Fair At Night", kCoin, 0,
                     {Clear(), Clear(), L(0x3b2a6b, "tex_felt")}));
    v.push_back(
        Item(pasi, T::PasiGameBackground, 2, "Pasi Beach Hut", kCoin, 2000,
             {L(0x3ab0d8, "tex_planks"), L(0xe8d2a0, "tex_felt"), L(0xffffff, "tex_wood")}));
    v.push_back(
        Item(pasi, T::PasiGameBackground, 3, "Pasi Lantern Hall", kCoin, 3500,
             {L(0x8a1a1a, "tex_diamond"), L(0x3a2a1a, "tex_wood"), L(0xffd21f, "tex_felt")}));
    v.push_back(
        Item(pasi, T::PasiGameBackground, 4, "Pasi Moon Garden", kStars, 250,
             {L(0x2a4a6a, "tex_stars"), L(0x2e5a2a, "tex_weave"), L(0xb8ecff, "tex_felt")}));

    const std::vector<std::tuple<const char*, unsigned, const char*, PaymentType, int>> pasiSkins{
        {"Pasi Candy Skin", 0xff8fc8, "tex_dots", kCoin, 0},
        {"Pasi Forest Skin", 0x2a6a2a, "tex_wood", kCoin, 2500},
        {"Pasi Coral Skin", 0xff7a5a, "tex_waves", kCoin, 4000},
        {"Pasi Frost Skin", 0xd8f4ff, "tex_diamond", kStars, 200},
        {"Pasi Amber Skin", 0xe0901f, "tex_rays", kStars, 300},
        {"Pasi Galaxy Skin", 0x3a1a6a, "tex_stars", kStars, 500},
    };
    // Numbered by position like the other skin list, so the row order matters here too.
    for (std::size_t i = 0; i < pasiSkins.size(); ++i) {
        const auto& [name, hex, tex, pay, cost] = pasiSkins[i];
        v.push_back(
            Item(pasi, T::SkinSet, static_cast<int>(i) + 1, name, pay, cost, {L(hex, tex)}));
    }

    // Wheel colours: the big backdrop's two colours, and the stand and small backdrop's.
    const std::vector<std::tuple<const char*, unsigned, unsigned, unsigned, PaymentType, int>>
        wheels{
            {"Night Violet Wheel", 0x5a3aa8, 0x101a33, 0xc8932a, kCoin, 0},
            {"Sunset Wheel", 0xff8a3a, 0xc0206a, 0xffd21f, kCoin, 1000},
            {"Ocean Wheel", 0x39d5ff, 0x1a3a9a, 0xf4f4f4, kCoin, 2000},
            {"Forest Wheel", 0x9ae03a, 0x0f4a2a, 0x6e4a2a, kCoin, 3000},
            {"Royal Wheel", 0xd040ff, 0x3a0a5a, 0xffc83d, kCoin, 4000},
            {"Ruby Wheel", 0xff3a4a, 0x4a0a12, 0xf4f4f4, kStars, 150},
            {"Gold Wheel", 0xfff06a, 0xb86a12, 0x3a2a16, kStars, 250},
            {"Ice Wheel", 0xffffff, 0x5ab0e8, 0x2a4a8a, kStars, 400},
        };
    // The ID is again the position plus 1, and it later indexes both the gradients and the foot
    // colours.
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        const auto& [name, first, second, stand, pay, cost] = wheels[i];
        // Wheels use colours only, so their looks name no texture. The order is first gradient
        // colour, second gradient colour, stand.
        v.push_back(Item(ro, T::RoletaWheel, static_cast<int>(i) + 1, name, pay, cost,
                         {L(first, ""), L(second, ""), L(stand, "")}));
    }
    return v;
}

std::shared_ptr<rt::Material> MakeMaterial(const std::string& name, const SurfaceLook& look) {
    // A new material for each call, so items that share a texture still have separate colours.
    auto m = std::make_shared<rt::Material>();
    m->name = name;
    m->color = look.color;
    m->mainTexture = look.texture;
    return m;
}

// Fills `slots` (index = ID, entry 0 left empty) with the materials of one look of each item.
void Fill(UIManager::Materials& slots, ShopType shop, ItemType type, std::size_t look,
          const std::string& suffix) {
    // Reads the catalogue through CosmeticItems, so the items exist before any material is made.
    const auto items = ItemsOf(shop, type);
    // Whatever the list held before is dropped. Eight items give nine slots, 0 to 8, with slot 0
    // null because IDs start at 1. An item without the requested look also keeps a null slot.
    slots.assign(items.size() + 1, nullptr);
    for (const CosmeticItem* item : items)
        if (look < item->looks.size())
            slots[static_cast<std::size_t>(item->id)] =
                MakeMaterial(item->name + suffix, item->looks[look]);
}

}  // namespace

const std::vector<CosmeticItem>& CosmeticItems() {
    // Authored on the first call and constant afterwards. ItemsOf hands out pointers into this
    // vector, and they stay valid because nothing adds to it later.
    static const std::vector<CosmeticItem> items = Author();
    return items;
}

std::vector<const CosmeticItem*> ItemsOf(ShopType shop, ItemType type) {
    // Items come out in catalogue order, and a pair with no items gives an empty list. The caller
    // gets pointers to the shared items, not copies.
    std::vector<const CosmeticItem*> out;
    for (const CosmeticItem& item : CosmeticItems())
        if (item.shop == shop && item.type == type) out.push_back(&item);
    return out;
}

void AuthorCosmeticMaterials(UIManager& ui) {
    const ShopType cg = ShopType::ColorGame, pasi = ShopType::Pasi;
    // The number is the position in each item's looks, and the suffix keeps apart the names of
    // materials made from the same item. "Crimson Felt" gives the mat that plain name and its
    // holders "Crimson Felt Holders".
    Fill(ui.mat_ColorGameBoard, cg, ItemType::Board, 0, "");
    Fill(ui.mat_diceHolder, cg, ItemType::Board, 1, " Holders");
    Fill(ui.mat_ColorGameTable, cg, ItemType::Table, 0, "");
    // One background becomes three materials at the same index in three lists, so a single ID
    // selects the matching wall, floor and divider.
    Fill(ui.mat_ColorGameBackgroundWall, cg, ItemType::ColorGameBackground, 0, " Wall");
    Fill(ui.mat_ColorGameBackgroundFloor, cg, ItemType::ColorGameBackground, 1, " Floor");
    Fill(ui.mat_ColorGameBackgroundDivider, cg, ItemType::ColorGameBackground, 2, " Divider");
    Fill(ui.mat_ColorGameSkinSet, cg, ItemType::SkinSet, 0, "");
    // The same scheme for the other shop, with its own lists, so equal IDs in the two shops don't
    // collide.
    Fill(ui.mat_PasiBoard, pasi, ItemType::Board, 0, "");
    Fill(ui.mat_PasiDiceHolder, pasi, ItemType::Board, 1, " Holders");
    Fill(ui.mat_PasiTable, pasi, ItemType::Table, 0, "");
    Fill(ui.mat_PasiBackgroundWall, pasi, ItemType::PasiGameBackground, 0, " Wall");
    Fill(ui.mat_PasiBackgroundFloor, pasi, ItemType::PasiGameBackground, 1, " Floor");
    Fill(ui.mat_PasiBackgroundDivider, pasi, ItemType::PasiGameBackground, 2, " Divider");
    Fill(ui.mat_PasiSkinSet, pasi, ItemType::SkinSet, 0, "");

    // Wheels skip Fill because they need plain colours, not materials.
    const auto wheels = ItemsOf(ShopType::Roleta, ItemType::RoletaWheel);
    // One extra entry, as in Fill, lets the ID be used directly as the index. Entry 0 keeps the
    // default gradient and a white foot.
    ui.wheelGradients.assign(wheels.size() + 1, {});
    ui.wheelFootColor.assign(wheels.size() + 1, rt::Color::White());
    for (const CosmeticItem* w : wheels) {
        const auto i = static_cast<std::size_t>(w->id);
        // Looks 0 to 2 are read with no size check, so every wheel item must be authored with all
        // three.
        ui.wheelGradients[i].m_color1 = w->looks[0].color;
        ui.wheelGradients[i].m_color2 = w->looks[1].color;
        ui.wheelFootColor[i] = w->looks[2].color;
    }
}

std::vector<std::string> CosmeticTextureNames() {
    // The set keeps one copy of a name shared by several items and returns the names sorted. Looks
    // without a texture add nothing.
    std::set<std::string> names;
    for (const CosmeticItem& item : CosmeticItems())
        for (const SurfaceLook& look : item.looks)
            if (!look.texture.empty()) names.insert(look.texture);
    return {names.begin(), names.end()};
}

}  // namespace scenes
