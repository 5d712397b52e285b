// The picture tests' set-up, written once: SDL's video on its dummy driver for a suite (no
// display needed), and for the tests of the real main scene the frame drawn by the program's
// renderer at a fixed size, read back in the layout's reference coordinates.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/math.h"
#include "renderer.h"
#include "screenshot.h"
#include "support/main_scene_fixture.h"
#include "support/pixels.h"

namespace testing_support {

/// Starts SDL's video on the dummy driver; from a suite's SetUpTestSuite.
inline void StartSdlVideo() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
}
/// Ends it; from the suite's TearDownTestSuite.
inline void StopSdlVideo() {
    SDL_Quit();
}

/// A test that draws with SDL's software renderer, scene or no scene.
class PictureTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartSdlVideo(); }
    static void TearDownTestSuite() { StopSdlVideo(); }
};

/// A test of the main scene's pictures, drawn at `Width` x `Height` pixels.
template <int Width = 1280, int Height = 720>
class ScenePictureTest : public MainSceneTest {
protected:
    static constexpr int kW = Width, kH = Height;

    static void SetUpTestSuite() { StartSdlVideo(); }
    static void TearDownTestSuite() { StopSdlVideo(); }

    /// The frame as the window would show it now.
    Surface Render() { return Surface(app::RenderFrameToSurface(Runtime(), kW, kH)); }
    /// The pixel of a point of the reference layout, inside the letterboxed picture.
    static SDL_Point ToPixel(rt::Vec2 ref) {
        const app::Letterbox l = app::FitReference(kW, kH);
        return {static_cast<int>(l.offsetX + ref.x * l.scale),
                static_cast<int>(l.offsetY + ref.y * l.scale)};
    }
    /// The colour drawn at a point of the reference layout.
    static Rgb At(SDL_Surface* s, rt::Vec2 ref) {
        const SDL_Point p = ToPixel(ref);
        return PixelAt(s, p.x, p.y);
    }
};

}  // namespace testing_support
