// What the quality levels and a camera's post-processing change in the drawn picture.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/post_effect.h"
#include "platform/quality_settings.h"
#include "platform/render.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "screenshot.h"
#include "support/picture_fixture.h"
#include "support/pixels.h"

namespace {

using namespace testing_support;

class QualityDrawingTest : public testing_support::PictureTest {
protected:
    static constexpr int kW = 640, kH = 360;

    QualityDrawingTest() {
        rt::SceneObject& cam = runtime_.Create("Camera");
        cam.SetLocalPosition({0, 6, -8});
        cam.SetLocalEuler({35, 0, 0});
        camera_ = &cam.AddComponent<rt::Camera>();
        rt::SceneObject& board = runtime_.Create("Board");
        auto& b = board.AddComponent<rt::MeshRenderer>();
        b.size = {14, 0.2f, 10};
        b.material->color = rt::Color::Hex(0xd8d8d8);
        rt::SceneObject& die = runtime_.Create("Die");
        die.SetLocalPosition({0, 1.2f, 0});
        auto& d = die.AddComponent<rt::MeshRenderer>();
        d.size = {1, 1, 1};
        d.castsShadow = true;
    }
    ~QualityDrawingTest() override { rt::QualitySettings::SetQualityLevel(2); }

    Surface Render() { return Surface(app::RenderFrameToSurface(runtime_, kW, kH)); }

    // Pixels of `a` darker than the same pixel of `b` by more than `by`, below the top strip.
    static int DarkerPixels(SDL_Surface* a, SDL_Surface* b, float by) {
        int n = 0;
        for (int y = kH / 8; y < kH; y += 2)
            for (int x = 0; x < kW; x += 2)
                if (PixelAt(a, x, y).Luminance() + by < PixelAt(b, x, y).Luminance()) ++n;
        return n;
    }

    rt::Runtime runtime_;
    rt::Camera* camera_ = nullptr;
};

TEST_F(QualityDrawingTest, TheLowestLevelLeavesOutTheShadowsAndTheBulbs) {
    rt::QualitySettings::SetQualityLevel(2);
    Surface high = Render();
    rt::QualitySettings::SetQualityLevel(0);
    Surface low = Render();
    ASSERT_TRUE(high && low);
    EXPECT_GT(DarkerPixels(high.get(), low.get(), 0.05f), 40) << "the shadow on the board";
    EXPECT_EQ(DarkerPixels(low.get(), high.get(), 0.05f), 0) << "nothing else gets darker";
    // The festoon of bulbs along the top edge: warm highlights at the high level only.
    float highWarm = 0, lowWarm = 0;
    for (int x = 0; x < kW; ++x)
        for (int y = 0; y < kH / 20; ++y) {
            highWarm = std::max(highWarm, PixelAt(high.get(), x, y).r);
            lowWarm = std::max(lowWarm, PixelAt(low.get(), x, y).r);
        }
    EXPECT_GT(highWarm, lowWarm + 0.3f);
}

TEST_F(QualityDrawingTest, TheEffectDarkensTheCornersAndWarmsTheViewOnlyWhileEnabled) {
    auto& effect = camera_->Object().AddComponent<rt::PostProcessEffect>();
    Surface on = Render();
    effect.SetEnabled(false);
    Surface off = Render();
    ASSERT_TRUE(on && off);
    const Rgb cornerOn = PixelAt(on.get(), 3, kH - 3), cornerOff = PixelAt(off.get(), 3, kH - 3);
    EXPECT_LT(cornerOn.Luminance(), cornerOff.Luminance() * 0.75f) << "the vignette";
    // The middle of the board: no vignette there, only the warm grade, which takes more blue
    // than red away.
    const Rgb midOn = PixelAt(on.get(), kW / 2, kH * 3 / 4),
              midOff = PixelAt(off.get(), kW / 2, kH * 3 / 4);
    EXPECT_NEAR(midOn.r, midOff.r, 0.03f);
    EXPECT_LT(midOn.b, midOff.b - 0.03f);
}

}  // namespace
