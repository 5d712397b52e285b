// Draws the real menu and tables with the software renderer and checks what a broken drawing
// would lose: the options' colours at their buttons, the balance on the coin label, the wheel
// and the dice on their tables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "flow/ui_manager.h"
#include "platform/render.h"
#include "platform/scene_object.h"
#include "platform/ui.h"
#include "renderer.h"
#include "screenshot.h"
#include "support/main_scene_fixture.h"
#include "support/pixels.h"
#include "tables/color_dice.h"
#include "tables/number_dice.h"

using namespace testing_support;

namespace {

constexpr int kW = 1280, kH = 720;

class ScenePicturesTest : public MainSceneTest {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_Quit(); }

    static SDL_FPoint Project(const rt::Camera& cam, rt::Vec3 world) {
        return ProjectToPicture(cam, world, kW, kH);
    }

    // Throws, waits for the result, and checks that each die at rest on the board is drawn
    // where its camera sees it: the same frame without the dice must differ there.
    template <class Die>
    void ExpectDiceDrawnAfterAThrow(const std::string& spin, const rt::Camera& camera) {
        Tap(spin);
        for (int i = 0; i < 60 * 20 && UIManager::instance->GetGameState() != GameState::Complete;
             ++i)
            Frames(1);
        ASSERT_EQ(UIManager::instance->GetGameState(), GameState::Complete);
        Surface with = Render();
        ASSERT_TRUE(with);
        std::vector<Die*> dice;
        // A die recorded before a re-throw is hidden on the board and shown on its holder.
        for (Die* d : Runtime().FindAll<Die>()) {
            auto* mesh = d->Object().template GetComponent<rt::MeshRenderer>();
            if (d->Object().ActiveInHierarchy() && mesh && mesh->Enabled()) dice.push_back(d);
        }
        ASSERT_FALSE(dice.empty());
        std::vector<SDL_FPoint> at;
        for (Die* d : dice) at.push_back(Project(camera, d->Object().Position()));
        for (Die* d : dice) d->Object().SetActive(false);
        Surface without = Render();
        ASSERT_TRUE(without);
        int seen = 0;
        for (const SDL_FPoint& p : at) {
            // Around the die's centre: a white die on the white square still shows its pips
            // and edges there.
            float most = 0;
            for (int dy = -12; dy <= 12; dy += 3)
                for (int dx = -12; dx <= 12; dx += 3) {
                    const int x = static_cast<int>(p.x) + dx, y = static_cast<int>(p.y) + dy;
                    const Rgb a = PixelAt(with.get(), x, y), b = PixelAt(without.get(), x, y);
                    most = std::max(
                        most, std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b));
                }
            if (most > 0.15f) ++seen;
        }
        EXPECT_EQ(seen, static_cast<int>(dice.size())) << "every die on the board should be drawn";
    }

    Surface Render() { return Surface(app::RenderFrameToSurface(Runtime(), kW, kH)); }

    // A point of the reference layout on the picture.
    static SDL_Point ToPixel(rt::Vec2 ref) {
        const app::Letterbox l = app::FitReference(kW, kH);
        return {static_cast<int>(l.offsetX + ref.x * l.scale),
                static_cast<int>(l.offsetY + ref.y * l.scale)};
    }

    Rgb At(SDL_Surface* s, rt::Vec2 ref) {
        const SDL_Point p = ToPixel(ref);
        return PixelAt(s, p.x, p.y);
    }

    // The share of light pixels inside a control's rect (drawn words).
    double LightShare(SDL_Surface* s, rt::Rect r, float threshold = 0.75f) {
        const SDL_Point a = ToPixel({r.x, r.y}), b = ToPixel({r.x + r.w, r.y + r.h});
        long light = 0, all = 0;
        for (int y = a.y; y < b.y; ++y)
            for (int x = a.x; x < b.x; ++x, ++all)
                if (PixelAt(s, x, y).Luminance() > threshold) ++light;
        return all ? static_cast<double>(light) / all : 0;
    }

    // The six option buttons of a canvas show their colours, in option order.
    void ExpectOptionColours(SDL_Surface* s, const std::string& canvas,
                             const std::array<const char*, 6>& buttons) {
        for (int i = 0; i < 6; ++i) {
            auto* b = Get<rt::Button>(canvas + "/" + buttons[static_cast<std::size_t>(i)]);
            ASSERT_NE(b, nullptr) << buttons[static_cast<std::size_t>(i)];
            const rt::Rect r = b->ScreenRect();
            // Above the word in the middle, clear of the rounded corners.
            const Rgb p = At(s, {r.x + r.w * 0.5f, r.y + r.h * 0.12f});
            EXPECT_EQ(NearestOption(p), i) << buttons[static_cast<std::size_t>(i)] << " drew ("
                                           << p.r << ", " << p.g << ", " << p.b << ")";
        }
    }
};

constexpr std::array<const char*, 6> kColourButtons{"BtnGreen",  "BtnRed",  "BtnBlue",
                                                    "BtnYellow", "BtnPink", "BtnWhite"};

TEST_F(ScenePicturesTest, TheMenuShowsItsThreeTableCardsAndTheTitle) {
    Surface s = Render();
    ASSERT_TRUE(s);
    const std::pair<const char*, int> cards[] = {
        {"BtnColorGame", 1}, {"BtnRoletaGame", 2}, {"BtnPasiGame", 0}};
    for (auto [name, option] : cards) {
        auto* b = Get<rt::Button>(std::string("Canvas_Menu/TablePanel/") + name);
        ASSERT_NE(b, nullptr);
        const rt::Rect r = b->ScreenRect();
        EXPECT_EQ(NearestOption(At(s.get(), {r.x + 30, r.y + r.h * 0.5f})), option) << name;
    }
    auto* title = Get<rt::Text>("Canvas_Menu/Title");
    ASSERT_NE(title, nullptr);
    EXPECT_GT(LightShare(s.get(), title->ScreenRect(), 0.6f), 0.05)
        << "the title's letters are missing";
}

TEST_F(ScenePicturesTest, TheRivodOzozShowsItsOptionsItsBalanceAndItsDice) {
    OpenTable(SelectGame::ColorGame);
    Frames(2);
    Surface s = Render();
    ASSERT_TRUE(s);
    ExpectOptionColours(s.get(), "ColorGameCanvas", kColourButtons);
    auto* coins = Get<rt::Text>("ColorGameCanvas/CoinText");
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->text, " P. 1,000");
    EXPECT_GT(LightShare(s.get(), coins->ScreenRect(), 0.6f), 0.03) << "the balance is not drawn";

    ExpectDiceDrawnAfterAThrow<ColorDice>("ColorGameCanvas/BtnSpin",
                                          *UIManager::instance->cameraColorGame);
}

TEST_F(ScenePicturesTest, PasiShowsItsOptionsItsBalanceAndItsDice) {
    OpenTable(SelectGame::Pasi);
    Frames(2);
    Surface s = Render();
    ASSERT_TRUE(s);
    ExpectOptionColours(s.get(), "PasiCanvas",
                        {"BtnUno", "BtnDos", "BtnTres", "BtnKwatro", "BtnSingko", "BtnSais"});
    auto* coins = Get<rt::Text>("PasiCanvas/CoinText");
    ASSERT_NE(coins, nullptr);
    EXPECT_GT(LightShare(s.get(), coins->ScreenRect(), 0.6f), 0.03) << "the balance is not drawn";
    ExpectDiceDrawnAfterAThrow<NumberDice>("PasiCanvas/BtnSpin", *UIManager::instance->cameraPasi);
}

TEST_F(ScenePicturesTest, TheRoletaShowsItsOptionsAndItsWheel) {
    OpenTable(SelectGame::Roleta);
    Frames(2);
    Surface s = Render();
    ASSERT_TRUE(s);
    ExpectOptionColours(s.get(), "RoletaCanvas", kColourButtons);
    // The wheel's sectors are saturated colours somewhere around the middle of the view.
    int colourful = 0;
    for (int y = 180; y < 480; y += 10)
        for (int x = 440; x < 840; x += 10)
            if (PixelAt(s.get(), x, y).Saturation() > 0.45f) ++colourful;
    EXPECT_GT(colourful, 150) << "no wheel of colour sectors in the view";
}

}  // namespace
