// The window's lasting notice, drawn by the software renderer onto a surface over a frame.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/ui.h"
#include "renderer.h"
#include "support/picture_fixture.h"
#include "support/pixels.h"
#include "window.h"

namespace {

using testing_support::Distance;
using testing_support::PixelAt;
using testing_support::Surface;

class WindowNoticeTest : public testing_support::PictureTest {
protected:
    // A frame of a plain white screen, with `notice` drawn over it as the window does.
    Surface Draw(int width, int height, const std::string& notice) {
        rt::Runtime runtime;
        rt::SceneObject& canvas = runtime.Create("Canvas");
        canvas.AddComponent<rt::Canvas>();
        auto& page = runtime.Create("Page", &canvas).AddComponent<rt::Image>();
        page.rect = {0, 0, rt::kReferenceWidth, rt::kReferenceHeight};
        page.color = rt::Color::White();
        runtime.Step(1.0f / 60.0f);
        Surface surface(
            SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
        SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface.get());
        EXPECT_NE(sdl, nullptr) << SDL_GetError();
        {
            app::Renderer renderer(sdl, surface->format->format);
            renderer.DrawFrame(runtime);
            app::DrawNotice(sdl, renderer, notice);
            SDL_RenderPresent(sdl);
        }
        SDL_DestroyRenderer(sdl);
        return surface;
    }

    // How many pixels of a row band are of the notice's dark ground, its gold words or its red
    // rule rather than the white page.
    static int NoticePixels(SDL_Surface* s, int top, int bottom) {
        const rt::Color ground = rt::Color::Hex(0x101a33), rule = rt::Color::Hex(0xe8262c);
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < s->w; ++x) {
                const auto p = PixelAt(s, x, y);
                if (Distance(p, ground) < 0.15f || Distance(p, rule) < 0.15f) ++count;
            }
        return count;
    }
};

TEST_F(WindowNoticeTest, ANoticeIsASmallStripAtTheFootAndNoneIsNothing) {
    const Surface plain = Draw(1280, 720, "");
    EXPECT_EQ(NoticePixels(plain.get(), 0, 720), 0);

    const Surface shown = Draw(1280, 720, "Progress is not being saved: cannot use x/settings.db");
    // At the foot: the bottom 40 rows hold it, the rest of the screen is the page untouched.
    EXPECT_GT(NoticePixels(shown.get(), 680, 720), 300 * 10) << "a strip, not a speck";
    EXPECT_EQ(NoticePixels(shown.get(), 0, 660), 0) << "small: it leaves the game in view";
    // Centred, and narrower than the screen.
    EXPECT_LT(Distance(PixelAt(shown.get(), 5, 705), rt::Color::White()), 0.05f);
    EXPECT_LT(Distance(PixelAt(shown.get(), 1274, 705), rt::Color::White()), 0.05f);
    // The words are drawn in gold on the ground.
    int gold = 0;
    for (int y = 690; y < 720; ++y)
        for (int x = 0; x < 1280; ++x) {
            const auto p = PixelAt(shown.get(), x, y);
            if (p.r > 0.8f && p.g > 0.6f && p.b < 0.4f) ++gold;
        }
    EXPECT_GT(gold, 50);
}

// The topmost row of the picture that shows the notice; the height when none does.
int NoticeTop(SDL_Surface* s) {
    const rt::Color ground = rt::Color::Hex(0x101a33);
    for (int y = 0; y < s->h; ++y)
        if (Distance(PixelAt(s, s->w / 2, y), ground) < 0.15f ||
            Distance(PixelAt(s, s->w / 2, y), rt::Color::Hex(0xe8262c)) < 0.15f)
            return y;
    return s->h;
}

TEST_F(WindowNoticeTest, ALongFolderNameWrapsAtItsSlashesOntoTwoLinesAtMost) {
    auto folder = [](int depth) {
        std::string path = "/home/player";
        for (int i = 0; i < depth; ++i) path += "/a-folder-with-a-long-name-" + std::to_string(i);
        return "Progress is not being saved: cannot use " + path + "/settings.db";
    };
    const int oneLine = 720 - NoticeTop(Draw(1280, 720, folder(0)).get());
    const int twoLines = 720 - NoticeTop(Draw(1280, 720, folder(3)).get());
    const int manyLines = 720 - NoticeTop(Draw(1280, 720, folder(60)).get());
    EXPECT_GT(oneLine, 10);
    EXPECT_GT(twoLines, oneLine + 10) << "the path is broken after a slash onto a second line";
    EXPECT_EQ(manyLines, twoLines) << "two lines at most, however long the name";
    for (int depth : {3, 60}) {
        const Surface shown = Draw(1280, 720, folder(depth));
        EXPECT_LT(Distance(PixelAt(shown.get(), 5, 710), rt::Color::White()), 0.05f)
            << "kept to three quarters of the width";
    }
}

}  // namespace
