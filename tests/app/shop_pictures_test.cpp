// Draws a table before and after a look is chosen in the shop, as the player does it, and
// checks that the picture changes where the look goes and nowhere else.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "flow/ui_manager.h"
#include "platform/scene_object.h"
#include "platform/settings_store.h"
#include "renderer.h"
#include "scenes/shop_screen.h"
#include "screenshot.h"
#include "support/main_scene_fixture.h"
#include "support/picture_fixture.h"
#include "support/pixels.h"

using namespace testing_support;

namespace {

struct Box {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    void Add(SDL_FPoint p) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    bool Contains(int x, int y, float margin) const {
        return x >= x0 - margin && x <= x1 + margin && y >= y0 - margin && y <= y1 + margin;
    }
};

class ShopPicturesTest : public ScenePictureTest<960, 540> {
protected:
    /// The picture's box round every corner of the meshes.
    static Box Around(const rt::Camera& cam, const std::vector<rt::MeshRenderer*>& meshes) {
        Box b;
        for (const rt::MeshRenderer* m : meshes) {
            const rt::Vec3 h = m->size * 0.5f;
            for (int i = 0; i < 8; ++i)
                b.Add(ProjectToPicture(
                    cam,
                    m->Object().TransformPoint(
                        {i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z}),
                    kW, kH));
        }
        return b;
    }
    /// Picks an item the player owns from the table's SHOP button, and leaves the shop.
    void ChooseOwned(const std::string& tableCanvas, ShopType shop, ItemType type, int id) {
        Tap(shop_paths::TableButton(tableCanvas));
        Tap(shop_paths::KindTab(shop, type));
        Frames(1);
        Tap(shop_paths::Entry(shop, type, id));
        Tap(shop_paths::kClose);
        Frames(1);
    }
    struct Diff {
        int inside = 0, outside = 0, insideTotal = 0;
    };
    static Diff Compare(SDL_Surface* a, SDL_Surface* b, const Box& where) {
        Diff d;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const Rgb p = PixelAt(a, x, y), q = PixelAt(b, x, y);
                const bool differs =
                    std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 0.08f;
                if (where.Contains(x, y, 2)) {
                    ++d.insideTotal;
                    d.inside += differs;
                } else {
                    d.outside += differs;
                }
            }
        return d;
    }
};

}  // namespace

TEST_F(ShopPicturesTest, ABoardChangesTheMatAndItsHoldersAndNothingElse) {
    rt::SettingsStore::SetPlainBool("Emerald Stripes", true);
    OpenTable(SelectGame::ColorGame);
    Frames(30);
    UIManager& ui = *UIManager::instance;
    Surface before = Render();
    ChooseOwned(CanvasOf(SelectGame::ColorGame), ShopType::ColorGame, ItemType::Board, 3);
    ASSERT_EQ(ui.CurrentColorGameBoard_ID(), 3);
    Surface after = Render();
    ASSERT_TRUE(before && after);
    std::vector<rt::MeshRenderer*> applied = ui.boardRenderers;
    applied.insert(applied.end(), ui.diceHolderRenderers.begin(), ui.diceHolderRenderers.end());
    const Diff d = Compare(before.get(), after.get(), Around(*ui.cameraColorGame, applied));
    // Most of the mat's picture changes colour; outside it only the odd edge pixel may.
    EXPECT_GT(d.inside, d.insideTotal / 4);
    EXPECT_LT(d.outside, kW * kH / 500);
}

TEST_F(ShopPicturesTest, AWheelColourChangesTheBackdropAndTheStandAndNotTheWheel) {
    rt::SettingsStore::SetPlainBool("Ocean Wheel", true);
    OpenTable(SelectGame::Roleta);
    Surface before = Render();
    ChooseOwned(CanvasOf(SelectGame::Roleta), ShopType::Roleta, ItemType::RoletaWheel, 3);
    ASSERT_EQ(UIManager::instance->CurrentRoletaWheelColor_ID(), 3);
    Surface after = Render();
    ASSERT_TRUE(before && after);
    const app::Letterbox l = app::FitReference(kW, kH);
    auto at = [&](SDL_Surface* s, float rx, float ry) {
        return PixelAt(s, static_cast<int>(l.offsetX + rx * l.scale),
                       static_cast<int>(l.offsetY + ry * l.scale));
    };
    auto same = [](Rgb a, Rgb b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 0.03f;
    };
    // The backdrop right of the wheel (the left holds the table's boards), and the stand's plinth,
    // take the new colours.
    EXPECT_FALSE(same(at(before.get(), 1420, 200), at(after.get(), 1420, 200)));
    EXPECT_FALSE(same(at(before.get(), 960, 849), at(after.get(), 960, 849)));
    // The big backdrop runs from its first colour at the top to its second at the foot.
    const UIManager& ui = *UIManager::instance;
    auto dist = [](Rgb p, rt::Color c) {
        return std::abs(p.r - c.r) + std::abs(p.g - c.g) + std::abs(p.b - c.b);
    };
    const rt::Color first = ui.wheelGradients[3].m_color1, second = ui.wheelGradients[3].m_color2;
    EXPECT_LT(dist(at(after.get(), 1420, 140), first), 0.2f);
    const Rgb low = at(after.get(), 1420, 640);
    EXPECT_LT(dist(low, second), dist(low, first));
    EXPECT_GT(dist(low, first), 0.5f);
    // The wheel's sectors, the option buttons and the top bar stay as they were.
    EXPECT_TRUE(same(at(before.get(), 960, 300), at(after.get(), 960, 300)));
    EXPECT_TRUE(same(at(before.get(), 150, 930), at(after.get(), 150, 930)));
    EXPECT_TRUE(same(at(before.get(), 300, 60), at(after.get(), 300, 60)));
}
