// What the player sees of a round's end and of the coin balance, drawn with the software
// renderer: a winning option keeps its own colour (only a frame is added), the others are
// dimmed, and the coin balance stays where it stands while its digits scramble.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/money_manager.h"
#include "flow/ui_manager.h"
#include "font.h"
#include "platform/physics.h"
#include "platform/scene_object.h"
#include "platform/ui.h"
#include "renderer.h"
#include "screenshot.h"
#include "support/die_turns.h"
#include "support/main_scene_fixture.h"
#include "support/picture_fixture.h"
#include "support/pixels.h"
#include "tables/color_dice.h"
#include "tables/color_game_manager.h"

using namespace testing_support;

namespace {

class TableFeelPicturesTest : public ScenePictureTest<> {
protected:
    // The top of a button's face, above its word and clear of its rounded corners.
    Rgb FaceOf(SDL_Surface* s, const std::string& path) {
        const rt::Rect r = Get<rt::Button>(path)->ScreenRect();
        return At(s, {r.x + r.w * 0.3f, r.y + r.h * 0.15f});
    }
    // The leftmost gold pixel of the coin label's row, in pixels; -1 when none.
    int FirstGoldColumn(SDL_Surface* s) {
        const SDL_Point a = ToPixel({112, 30}), b = ToPixel({520, 90});
        for (int x = a.x; x < b.x; ++x)
            for (int y = a.y; y < b.y; ++y)
                if (Distance(PixelAt(s, x, y), rt::Color::Hex(0xffc83d)) < 0.2f) return x;
        return -1;
    }
    void ThrowAndLay(ColorNameWin a, ColorNameWin b, ColorNameWin c) {
        Tap("ColorGameCanvas/BtnSpin");
        for (int i = 0; i < 600 && UIManager::instance->GetGameState() != GameState::Playing; ++i)
            Frames(1);
        ASSERT_EQ(UIManager::instance->GetGameState(), GameState::Playing);
        const ColorNameWin faces[3] = {a, b, c};
        for (int i = 0; i < 3; ++i) {
            ColorDice& die = *ColorGameManager::Instance->colorDices[static_cast<std::size_t>(i)];
            die.Object().SetLocalRotation(rt::Quat::Identity());
            die.Body()->SetPositionAndRotation({-3.0f + 3.0f * static_cast<float>(i), 0.5f, -2.0f},
                                               Showing(faces[i]));
            die.Body()->Sleep();
        }
        Frames(1);
    }
};

TEST_F(TableFeelPicturesTest, AWinningOptionKeepsItsOwnColourAndOnlyTheOthersAreDimmed) {
    OpenTable(SelectGame::ColorGame);
    Stake(SelectGame::ColorGame, "BtnBlue", "50");
    Surface before = Render();
    ASSERT_TRUE(before);
    const Rgb blueBefore = FaceOf(before.get(), "ColorGameCanvas/BtnBlue");
    const Rgb redBefore = FaceOf(before.get(), "ColorGameCanvas/BtnRed");
    const Rgb greenBefore = FaceOf(before.get(), "ColorGameCanvas/BtnGreen");
    ThrowAndLay(ColorNameWin::Red_Win, ColorNameWin::Blue_Win, ColorNameWin::Red_Win);
    ASSERT_EQ(UIManager::instance->GetGameState(), GameState::Complete);
    Seconds(0.5f);
    Surface after = Render();
    ASSERT_TRUE(after);
    // The winners are drawn exactly as before the round: no tint of the highlight on them.
    EXPECT_LT(Distance(FaceOf(after.get(), "ColorGameCanvas/BtnBlue"),
                       {blueBefore.r, blueBefore.g, blueBefore.b, 1}),
              0.03f)
        << "blue must stay blue";
    EXPECT_LT(Distance(FaceOf(after.get(), "ColorGameCanvas/BtnRed"),
                       {redBefore.r, redBefore.g, redBefore.b, 1}),
              0.03f)
        << "red must stay red";
    // A loser is dimmed: darker and greyer than it was.
    const Rgb green = FaceOf(after.get(), "ColorGameCanvas/BtnGreen");
    EXPECT_LT(green.Luminance(), greenBefore.Luminance() * 0.8f);
    EXPECT_LT(green.Saturation(), greenBefore.Saturation() * 0.6f);
    // The frame is there, around the winner.
    const rt::Rect r = Get<rt::Button>("ColorGameCanvas/BtnBlue")->ScreenRect();
    EXPECT_LT(Distance(At(after.get(), {r.x + r.w * 0.5f, r.y - 9}), rt::Color::Hex(0xffc83d)),
              0.15f);
}

TEST_F(TableFeelPicturesTest, TheCoinBalanceStaysPutWhileItsDigitsScramble) {
    OpenTable(SelectGame::ColorGame);
    Frames(2);
    Surface still = Render();
    ASSERT_TRUE(still);
    const int anchor = FirstGoldColumn(still.get());
    ASSERT_GT(anchor, 0);
    const SDL_Point coinEnd = ToPixel({110, 0});
    // A credit while the round plays scrambles the label (scaled up) for about a second.
    ThrowAndLay(ColorNameWin::Green_Win, ColorNameWin::Green_Win, ColorNameWin::Green_Win);
    Quorvalen::MoneyManager::Instance->AddMoney(1234);
    for (int frame = 0; frame < 50; frame += 7) {
        Surface during = Render();
        ASSERT_TRUE(during);
        const int first = FirstGoldColumn(during.get());
        EXPECT_GE(first, coinEnd.x) << "over the coin at frame " << frame;
        EXPECT_NEAR(first, anchor, 3) << "moved at frame " << frame;
        Frames(7);
    }
    Seconds(1);
    Surface done = Render();
    EXPECT_NEAR(FirstGoldColumn(done.get()), anchor, 2);
}

TEST_F(TableFeelPicturesTest, TheBalanceDigitsAreAllOneWidth) {
    // So a scramble of the same digits takes the same room whatever their order.
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(target, nullptr);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(sdl, nullptr);
    {
        app::Font font(sdl);
        for (int size : {35, 52, 62}) {
            const int width = font.Measure("0", size, true);
            ASSERT_GT(width, 0);
            for (char d = '1'; d <= '9'; ++d)
                EXPECT_EQ(font.Measure(std::string(1, d), size, true), width)
                    << "digit " << d << " at " << size;
        }
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(target);
}

}  // namespace
