/*
 * Checks the shop's cosmetic items and the textures they can wear, without building a scene. The
 * item tests walk the catalogue by kind, by name and pair by pair, looking at ids, the free first
 * item, unique names and distinct looks. Names are compared with the keys gathered by OtherKeys,
 * because items and settings share one store and a common name would make them overwrite each
 * other. The texture test paints every named pattern and reads its pixels back.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/settings_keys.h"
#include "platform/painter.h"
#include "progression/progression_keys.h"
#include "scenes/cosmetic_pictures.h"
#include "scenes/cosmetics_catalogue.h"
#include "scenes/game_pictures.h"
#include "services/services_keys.h"
#include "shell/start_skip.h"
#include "tables/table_keys.h"
#include "wheels/wheels_keys.h"

namespace {

// Every key the game keeps in its store apart from the shop's, spelled as stored.
std::set<std::string> OtherKeys() {
    // A list kept by hand: a key added elsewhere must be added here too, or an item with the same
    // name goes unnoticed.
    std::set<std::string> k;
    for (std::string_view v : {keys::Money,
                               keys::StarMoney,
                               keys::IsFirstTime,
                               keys::Board,
                               keys::Table,
                               keys::ColorGameBackground,
                               keys::SkinSet,
                               keys::SkinSetActive,
                               keys::BoardPasi,
                               keys::TablePasi,
                               keys::PasiBackground,
                               keys::SkinSetPasi,
                               keys::SkinSetActivePasi,
                               keys::RoletaWheel,
                               keys::RateGame,
                               keys::SelectGame,
                               keys::MusicVolume,
                               keys::SFXVolume,
                               keys::CheckIsPlayOrNot,
                               keys::StandingStakesColorGame,
                               keys::StandingStakesRoleta,
                               keys::StandingStakesPasi})
        k.insert(std::string(v));
    for (std::string_view v :
         {keys::AdCountDown, keys::ShowConfirmationAdsroleta,
          progression_keys::kNextRewardTimeCoinsRoleta,
          progression_keys::kNextRewardTimeCoinsColorGame,
          progression_keys::kNextRewardTimeCoinsPasi, progression_keys::kNextRewardTimeStarsRoleta,
          progression_keys::kNextRewardTimeStarsColorGame,
          progression_keys::kNextRewardTimeStarsPasi, progression_keys::kNextRewardTimeRandom})
        k.insert(std::string(v));
    // The graphics quality's keys.
    for (const char* v : {"FirsTime_QualitySettings", "Quality"}) k.insert(v);
    // The start's.
    k.insert(std::string(start_skip::kStartSeen));
    return k;
}

}  // namespace

// Ids run from 1 without gaps in catalogue order, so the item at index 0 has id 1 and is the free
// one. Adding an item means raising its kind's count here.
TEST(CosmeticsCatalogue, EachKindHasOneItemPerIdWithTheFirstFree) {
    struct Kind {
        ShopType shop;
        ItemType type;
        int count;
        // How many surfaces an item of this kind dresses; a wheel has three.
        std::size_t looks;
    };
    for (const Kind& k :
         {Kind{ShopType::ColorGame, ItemType::Board, 6, 2},
          Kind{ShopType::ColorGame, ItemType::Table, 8, 1},
          Kind{ShopType::ColorGame, ItemType::ColorGameBackground, 4, 3},
          Kind{ShopType::ColorGame, ItemType::SkinSet, 10, 1},
          Kind{ShopType::Pasi, ItemType::Board, 8, 2}, Kind{ShopType::Pasi, ItemType::Table, 6, 1},
          Kind{ShopType::Pasi, ItemType::PasiGameBackground, 4, 3},
          Kind{ShopType::Pasi, ItemType::SkinSet, 6, 1},
          Kind{ShopType::Roleta, ItemType::RoletaWheel, 8, 3}}) {
        const auto items = scenes::ItemsOf(k.shop, k.type);
        // Stops on a wrong count, as the checks below go by position.
        ASSERT_EQ(items.size(), static_cast<std::size_t>(k.count));
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i]->id, static_cast<int>(i) + 1) << items[i]->name;
            EXPECT_EQ(items[i]->free, i == 0) << items[i]->name;
            EXPECT_EQ(items[i]->looks.size(), k.looks) << items[i]->name;
            // Holds for the free item as well: it too names a way of paying.
            EXPECT_NE(items[i]->payment, PaymentType::None) << items[i]->name;
        }
    }
}

// Names must be unique over the whole catalogue, both across kinds and across shops, not just
// within one kind.
TEST(CosmeticsCatalogue, NamesAreUniqueAndNoneIsAnotherSettingsKey) {
    const std::set<std::string> others = OtherKeys();
    std::set<std::string> seen;
    for (const scenes::CosmeticItem& item : scenes::CosmeticItems()) {
        // insert reports false in second when the name was already in the set.
        EXPECT_TRUE(seen.insert(item.name).second) << item.name << " is used twice";
        EXPECT_EQ(others.count(item.name), 0u) << item.name << " is another key";
        // The timed gifts' flags are this text followed by a number.
        EXPECT_NE(item.name.rfind(std::string(progression_keys::kShowConfirmationAds), 0), 0u)
            << item.name;
    }
}

TEST(CosmeticsCatalogue, ItemsOfAKindLookDifferentAtAGlance) {
    // Two items of one kind never share both colour and texture on any surface.
    for (const scenes::CosmeticItem& a : scenes::CosmeticItems())
        for (const scenes::CosmeticItem& b : scenes::CosmeticItems()) {
            // Skips the item itself and items of other kinds. What remains has the same number of
            // looks, as the kinds test checks, so one index can serve both lists.
            if (&a == &b || a.shop != b.shop || a.type != b.type) continue;
            // One surface that differs in colour or texture is enough to set this.
            bool differ = false;
            for (std::size_t i = 0; i < a.looks.size(); ++i)
                differ = differ || !(a.looks[i].color == b.looks[i].color) ||
                         a.looks[i].texture != b.looks[i].texture;
            EXPECT_TRUE(differ) << a.name << " looks like " << b.name;
            // The main surface's colour alone tells them apart.
            EXPECT_FALSE(a.looks[0].color == b.looks[0].color) << a.name << " / " << b.name;
        }
}

// Textures are grey patterns multiplied by an item's colour, so what matters is opacity, neutral
// grey, enough contrast and not too much darkness.
TEST(CosmeticTextures, EachTextureIsPaintedEdgeToEdgeInGreysAndIsItsOwn) {
    std::set<std::string> distinct;
    for (const std::string& name : scenes::CosmeticTextureNames()) {
        ASSERT_TRUE(scenes::IsCosmeticTexture(name)) << name;
        EXPECT_TRUE(scenes::HasGamePicture(name)) << name;
        rt::Painter p(48, 48, 48);
        ASSERT_TRUE(scenes::PaintGamePicture(name, p)) << name;
        const auto px = p.ToRgba8();
        float darkest = 1, lightest = 0;
        // Four bytes to a pixel: red, green, blue and alpha.
        for (std::size_t i = 0; i < px.size(); i += 4) {
            // Opaque everywhere, so the colour under it never shows through; grey, so the
            // material's colour tints it.
            EXPECT_EQ(px[i + 3], 255) << name;
            // A difference of 2 in 255 is allowed for rounding.
            EXPECT_NEAR(px[i], px[i + 1], 2) << name;
            EXPECT_NEAR(px[i], px[i + 2], 2) << name;
            darkest = std::min(darkest, px[i] / 255.0f);
            lightest = std::max(lightest, px[i] / 255.0f);
            // Ends the test at the first bad pixel, since a faulty texture would otherwise report
            // a failure for nearly every one.
            if (HasFailure()) return;
        }
        // A pattern that reads, and never so dark that the colour is lost.
        EXPECT_GT(lightest - darkest, 0.15f) << name;
        // On the byte scale 0.45 is 114.75, so the darkest pixel must be at least 115. The
        // contrast above needs a spread of at least 39 levels.
        EXPECT_GT(darkest, 0.45f) << name;
        // The pixel bytes themselves are the set's key, so two names that paint the same picture
        // are caught.
        EXPECT_TRUE(distinct.insert(std::string(px.begin(), px.end())).second)
            << name << " repeats another texture";
    }
    // Guards against a check that says yes to everything: the coin is a game picture but no
    // cosmetic texture.
    EXPECT_FALSE(scenes::IsCosmeticTexture("coin"));
}
