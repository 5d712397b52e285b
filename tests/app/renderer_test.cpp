// Draws small scenes with the software renderer onto a surface and reads the pixels back.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/render.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/ui.h"
#include "renderer.h"
#include "scenes/game_pictures.h"
#include "screenshot.h"
#include "sprites.h"
#include "support/headless.h"
#include "support/picture_fixture.h"
#include "support/pixels.h"

namespace {

using namespace testing_support;
using rt::Color;
using rt::Vec3;

// Same order as kOptionColors: AddOptionRow pairs the two by index, so moving a word here puts it
// on a button of another colour.
constexpr std::array<const char*, 6> kWords{"BERDE", "PULA", "ASUL", "DILAW", "ROSAS", "PUTI"};

// A test builds its scene in runtime_ with the Add helpers, draws it with Render and reads pixels
// back from the surface. Controls are placed in the 1920x1080 reference layout, so a test that
// draws at another size converts its sample points through app::FitReference first.
class RendererTest : public testing_support::PictureTest {
protected:
    // UIInput is reached through static functions, not through runtime_, so a press left by one
    // test could reach the next. It is reset at both ends; the destructor's body runs while
    // runtime_ still exists.
    RendererTest() { rt::UIInput::Reset(); }
    ~RendererTest() override { rt::UIInput::Reset(); }

    // Makes the canvas on first use and returns the same one afterwards, so all controls of a test
    // share one canvas and a test of meshes alone has none.
    rt::SceneObject& CanvasObject() {
        if (!canvas_) {
            canvas_ = &runtime_.Create("Canvas");
            canvas_->AddComponent<rt::Canvas>();
        }
        return *canvas_;
    }

    // Builds an image and a button on one object with equal rects, and a child object for the
    // word. The two rects are separate copies: a test that moves the button has to move both, as
    // the "moved" case below does. The label must stay the first child, because that test finds it
    // with Child(0).
    rt::Button& AddButton(const std::string& name, rt::Rect rect, Color color,
                          const std::string& word) {
        rt::SceneObject& o = runtime_.Create(name, &CanvasObject());
        auto& image = o.AddComponent<rt::Image>();
        image.rect = rect;
        image.color = color;
        image.cornerRadius = 30;
        auto& button = o.AddComponent<rt::Button>();
        button.rect = rect;
        button.targetGraphic = &image;
        // The word sits along the top so the middle of the button shows its colour alone.
        rt::SceneObject& label = runtime_.Create("Label", &o);
        auto& text = label.AddComponent<rt::Text>();
        // Relative to the button, hence the zero origin. In the option row the word takes the top
        // 44 units of 180, well clear of the centre at 90 where the colour is sampled.
        text.rect = {0, 0, rect.w, 44};
        text.text = word;
        text.fontSize = 30;
        text.bold = true;
        return button;
    }

    // Buttons 250 wide on a pitch of 290 leave gaps of 40. The last starts at 120 + 5 * 290 = 1570
    // and ends at 1820, inside the 1920 of the layout.
    std::array<rt::Button*, 6> AddOptionRow() {
        std::array<rt::Button*, 6> out{};
        for (std::size_t i = 0; i < 6; ++i)
            out[i] = &AddButton(std::string("Btn") + kWords[i],
                                {120 + 290 * static_cast<float>(i), 820, 250, 180},
                                kOptionColors[i], kWords[i]);
        return out;
    }

    rt::Camera& AddCamera(Vec3 position, Vec3 euler, float fov = 40) {
        rt::SceneObject& o = runtime_.Create("Camera");
        o.SetLocalPosition(position);
        o.SetLocalEuler(euler);
        auto& cam = o.AddComponent<rt::Camera>();
        cam.fieldOfView = fov;
        return cam;
    }

    // A cube whose face i has option colour i, so the nearest option of a drawn pixel tells which
    // face is seen there. The order of the faces is that of the normals table in the die test
    // below: +x, -x, +y, -y, +z, -z.
    rt::MeshRenderer& AddDie(Vec3 position, Vec3 euler, float edge) {
        rt::SceneObject& o = runtime_.Create("Die");
        o.SetLocalPosition(position);
        o.SetLocalEuler(euler);
        auto& mesh = o.AddComponent<rt::MeshRenderer>();
        mesh.shape = rt::MeshShape::Box;
        mesh.size = {edge, edge, edge};
        for (std::size_t i = 0; i < 6; ++i) mesh.faces.push_back({kOptionColors[i], ""});
        return mesh;
    }

    Surface Render(int w, int h) { return Surface(app::RenderFrameToSurface(runtime_, w, h)); }

    static SDL_FPoint Project(const rt::Camera& cam, Vec3 world, int w, int h) {
        return ProjectToPicture(cam, world, w, h);
    }

    rt::Runtime runtime_;
    // Null until CanvasObject is first called. It only points at an object that runtime_ made, so
    // the fixture does not delete it.
    rt::SceneObject* canvas_ = nullptr;
};

// The scale is the smaller of w / 1920 and h / 1080, and the space left over is split evenly
// between two opposite sides.
TEST(LetterboxTest, FitsTheReferenceLayoutCentredWithoutStretching) {
    struct Case {
        int w, h;
        float scale, offsetX, offsetY;
    };
    // One case for each outcome: the exact size, the same shape made smaller, bars above and
    // below, bars at the sides. For 1000x1000 the scale is 0.5208, the layout is 562.5 high and
    // offsetY is 218.75; for 2560x1080 the scale stays 1 and (2560 - 1920) / 2 gives 320.
    const Case cases[] = {{1920, 1080, 1, 0, 0},
                          {1280, 720, 1280.0f / 1920, 0, 0},
                          {1000, 1000, 1000.0f / 1920, 0, (1000 - 1080 * 1000.0f / 1920) / 2},
                          {2560, 1080, 1, 320, 0}};
    for (const Case& c : cases) {
        const app::Letterbox l = app::FitReference(c.w, c.h);
        EXPECT_NEAR(l.scale, c.scale, 1e-5) << c.w << "x" << c.h;
        EXPECT_NEAR(l.offsetX, c.offsetX, 1e-3) << c.w << "x" << c.h;
        EXPECT_NEAR(l.offsetY, c.offsetY, 1e-3) << c.w << "x" << c.h;
        // The two conversions must undo each other, and the layout's centre must land on the
        // window's centre whichever side the bars are on.
        const rt::Vec2 back =
            l.ToReference(l.ToPixels(rt::Vec2{960, 540}).x, l.ToPixels(rt::Vec2{960, 540}).y);
        EXPECT_NEAR(back.x, 960, 1e-2);
        EXPECT_NEAR(back.y, 540, 1e-2);
        EXPECT_NEAR(l.ToPixels(rt::Vec2{960, 540}).x, c.w / 2.0f, 1e-2);
        EXPECT_NEAR(l.ToPixels(rt::Vec2{960, 540}).y, c.h / 2.0f, 1e-2);
    }
}

TEST_F(RendererTest, EachOptionButtonShowsItsColourAtItsCentre) {
    auto buttons = AddOptionRow();
    // One size without bars and one with them, so a missed offset shows. At 1000x1000 the first
    // button's centre (245, 910) is drawn at about (127, 692), of which 218.75 is the bar above.
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{1000, 1000}}) {
        Surface s = Render(w, h);
        ASSERT_TRUE(s);
        const app::Letterbox l = app::FitReference(w, h);
        for (std::size_t i = 0; i < 6; ++i) {
            const rt::Vec2 c = l.ToPixels(buttons[i]->ScreenRect().Center());
            const Rgb p = PixelAt(s.get(), static_cast<int>(c.x), static_cast<int>(c.y));
            EXPECT_LT(Distance(p, kOptionColors[i]), 0.03f) << kWords[i] << " at " << w << "x" << h;
        }
    }
}

// On the processor the frame's translucent fills are blended on its pixels directly: to the
// level what the software renderer's own blend gives, over every colour and shade of alpha.
TEST_F(RendererTest, BlendingOnThePixelsMatchesTheRenderersOwnBlend) {
    auto buttons = AddOptionRow();
    // From nearly clear to nearly opaque. 0.996 is about 254 of 255, so it is still a blend and
    // not a plain copy.
    const float alphas[] = {0.94f, 0.5f, 0.13f, 0.7f, 0.996f, 0.02f};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        buttons[i]->targetGraphic->color.a = alphas[i];
        // Each over the one before, so a blend lands on a blend.
        buttons[i]->targetGraphic->rect.w += 200;
    }
    constexpr int kW = 1280, kH = 720;
    // Draws the same scene on a fresh surface, with the pixels handed to the renderer or withheld.
    // A failure to set up returns an empty Surface, which the ASSERT_TRUE after both calls
    // catches.
    auto draw = [&](bool onPixels) {
        Surface s(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888));
        SDL_Renderer* sdl = s ? SDL_CreateSoftwareRenderer(s.get()) : nullptr;
        if (!sdl) return Surface();
        {
            // The inner scope ends the app::Renderer while the SDL renderer it draws through still
            // exists.
            app::Renderer renderer(sdl);
            SDL_Surface* target = s.get();
            if (onPixels) renderer.DrawsOn([target] { return target; });
            renderer.DrawFrame(runtime_);
            // SDL may hold drawing commands back in a batch; the flush puts them on the surface
            // before its pixels are read.
            SDL_RenderFlush(sdl);
        }
        SDL_DestroyRenderer(sdl);
        return s;
    };
    Surface direct = draw(true), own = draw(false);
    ASSERT_TRUE(direct && own);
    int differ = 0, tinted = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const Rgb a = PixelAt(direct.get(), x, y), b = PixelAt(own.get(), x, y);
            // Exact comparison on purpose: a difference of one level in one channel counts.
            differ += a.r != b.r || a.g != b.g || a.b != b.b;
            tinted += a.Saturation() > 0.05f;
        }
    EXPECT_EQ(differ, 0);
    // Two blank pictures would also be equal, so at least 90,000 of the 921,600 pixels must carry
    // colour.
    EXPECT_GT(tinted, 6 * 150 * 100) << "the buttons were drawn";
}

// The window draws only the changed controls' pixels over the frame it drew before: a control
// moved, recoloured, pressed, dimmed or given new words must leave no trace where it was.
TEST_F(RendererTest, DrawingOnlyTheChangedPartMatchesTheWholeFrame) {
    auto buttons = AddOptionRow();
    // A camera and a die put a 3D view on the frame, so a partial draw has to restore more than a
    // flat background where a control has left.
    AddCamera({0, 2, -6}, {15, 0, 0});
    AddDie({0, 0, 0}, {20, 30, 0}, 1.0f);
    constexpr int kW = 1280, kH = 720;
    Surface kept(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888));
    ASSERT_TRUE(kept);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(kept.get());
    ASSERT_NE(sdl, nullptr);
    // The label AddButton made for ASUL; its words are changed in one of the cases.
    rt::Text* word = buttons[2]->Object().Child(0)->GetComponent<rt::Text>();
    ASSERT_NE(word, nullptr);
    // The cases run in order and add up, each starting from the state the one before left. The
    // first moves button 1 from 410 to 550, so it ends at 800 and covers 100 units of button 2;
    // moving it back must bring that neighbour out again.
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"moved", [&] { buttons[1]->rect.x += 140; buttons[1]->targetGraphic->rect.x += 140; }},
        {"moved back",
         [&] { buttons[1]->rect.x -= 140; buttons[1]->targetGraphic->rect.x -= 140; }},
        {"recoloured", [&] { buttons[4]->targetGraphic->color = Color::Hex(0x202020); }},
        {"dimmed", [&] { buttons[0]->interactable = false; }},
        {"new words", [&] { word->text = "ASUL NA ASUL"; }},
        {"grown", [&] { buttons[5]->Object().SetLocalScale({1.3f, 1.3f, 1}); }},
    };
    {
        app::Renderer renderer(sdl);
        // Called whenever the renderer wants the pixels; kept outlives the renderer, so the
        // reference stays valid.
        renderer.DrawsOn([&kept] { return kept.get(); });
        std::vector<app::ControlMark> before, after;
        std::uint64_t viewBefore = 0, viewAfter = 0;
        // The marks and the view's signature are taken before the first whole draw, so they
        // describe the frame that kept holds when the loop begins.
        app::FrameSignature(runtime_, kW, kH, &viewBefore, &before);
        renderer.DrawFrame(runtime_);
        for (const auto& c : cases) {
            c.change();
            app::FrameSignature(runtime_, kW, kH, &viewAfter, &after);
            // A partial draw is only valid while the 3D view is unchanged. These cases touch
            // controls alone, so the signature must stay at its first value and viewBefore is not
            // updated.
            ASSERT_EQ(viewAfter, viewBefore) << c.what;
            const std::optional<SDL_Rect> part = app::ChangedArea(before, after, kW, kH);
            ASSERT_TRUE(part) << c.what;
            EXPECT_GT(part->w * part->h, 0) << c.what;
            // Without this limit a ChangedArea that returned the whole window would pass the pixel
            // comparison. The bound is 230,400 pixels, a quarter of the frame.
            EXPECT_LT(part->w * part->h, kW * kH / 4) << c.what;
            // Draws over what kept already holds. Any pixel outside the part is left from earlier
            // rounds, so a mistake in one case would also show up in later ones.
            renderer.DrawFrame(runtime_, &*part);
            SDL_RenderFlush(sdl);
            // The frame just drawn becomes the one the next case is compared with.
            std::swap(before, after);
            // The yardstick is a frame drawn from nothing on a surface of its own.
            Surface whole = Render(kW, kH);
            ASSERT_TRUE(whole);
            int differ = 0;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    const Rgb a = PixelAt(kept.get(), x, y), b = PixelAt(whole.get(), x, y);
                    differ += a.r != b.r || a.g != b.g || a.b != b.b;
                }
            EXPECT_EQ(differ, 0) << c.what;
        }
        // Unchanged, nothing is to be drawn; controls that came or went need the whole frame.
        app::FrameSignature(runtime_, kW, kH, &viewAfter, &after);
        // The two results differ in meaning: an area of zero size says there is nothing to draw,
        // while no value says that a part will not do and the whole frame is needed.
        const std::optional<SDL_Rect> none = app::ChangedArea(before, after, kW, kH);
        ASSERT_TRUE(none);
        EXPECT_EQ(none->w * none->h, 0);
        // A control that goes away changes the set of marks, not just one mark's contents.
        buttons[3]->Object().SetActive(false);
        app::FrameSignature(runtime_, kW, kH, &viewAfter, &after);
        EXPECT_FALSE(app::ChangedArea(before, after, kW, kH));
    }
    SDL_DestroyRenderer(sdl);
}

TEST_F(RendererTest, LetterboxLeavesBarsAboveAndBelowOnASquareWindow) {
    AddOptionRow();
    AddCamera({0, 2, -6}, {15, 0, 0});
    Surface s = Render(1000, 1000);
    ASSERT_TRUE(s);
    const app::Letterbox l = app::FitReference(1000, 1000);
    // Here top is 218 and bottom is 781, cut down from 218.75 and 781.25. The samples stay three
    // pixels outside these edges, so the rounding cannot put one inside the layout.
    const int top = static_cast<int>(l.offsetY),
              bottom = static_cast<int>(l.offsetY + 1080 * l.scale);
    ASSERT_GT(top, 150);
    // One pixel of the upper bar is the reference for all the others, so the bars must be one even
    // colour as well as dark.
    const Rgb bar = PixelAt(s.get(), 500, 10);
    for (int x : {5, 500, 995}) {
        for (int y : {2, top - 3, bottom + 3, 997}) {
            const Rgb p = PixelAt(s.get(), x, y);
            EXPECT_LT(Distance(p, {bar.r, bar.g, bar.b, 1}), 0.01f) << x << "," << y;
            EXPECT_LT(p.Luminance(), 0.05f) << x << "," << y;
        }
    }
    // Inside the layout the camera's backdrop shows, brighter than the bars.
    EXPECT_GT(PixelAt(s.get(), 500, top + 40).Luminance(), bar.Luminance() + 0.03f);
    // Below and left of the option row: the row ends near pixel 740 and starts near x 62, so (20,
    // 761) shows the backdrop and no button.
    EXPECT_GT(PixelAt(s.get(), 20, bottom - 20).Luminance(), bar.Luminance() + 0.02f);
}

TEST_F(RendererTest, DimmedButtonIsGreyerThanAnInteractableOneButStillDrawn) {
    // Both buttons have the same colour, size and word, so interactable is the only thing that can
    // make their centres differ.
    rt::Button& live = AddButton("Live", {200, 300, 300, 200}, kOptionColors[1], "PULA");
    rt::Button& dim = AddButton("Dim", {900, 300, 300, 200}, kOptionColors[1], "PULA");
    dim.interactable = false;
    Surface s = Render(1280, 720);
    ASSERT_TRUE(s);
    const app::Letterbox l = app::FitReference(1280, 720);
    const rt::Vec2 a = l.ToPixels(live.ScreenRect().Center());
    const rt::Vec2 b = l.ToPixels(dim.ScreenRect().Center());
    const Rgb pa = PixelAt(s.get(), static_cast<int>(a.x), static_cast<int>(a.y));
    const Rgb pb = PixelAt(s.get(), static_cast<int>(b.x), static_cast<int>(b.y));
    EXPECT_LT(pb.Saturation(), pa.Saturation() * 0.6f);
    // Not hidden: the dimmed button differs from the empty screen beside it.
    const Rgb beside =
        PixelAt(s.get(), static_cast<int>(b.x), static_cast<int>(l.ToPixels(rt::Vec2{0, 600}).y));
    // Reference y 600 is 100 units below the button's lower edge, on the same column as its
    // centre.
    EXPECT_GT(Distance(pb, {beside.r, beside.g, beside.b, 1}), 0.08f);
}

TEST_F(RendererTest, PressedButtonShrinksAboutItsCentre) {
    rt::Button& button = AddButton("Btn", {600, 300, 400, 300}, kOptionColors[2], "ASUL");
    const app::Letterbox l = app::FitReference(1920, 1080);
    // Just inside the right edge, at the middle height: inside at rest, outside when pressed.
    const int edgeX = 600 + 400 - 6, midY = 450;
    Surface rest = Render(1920, 1080);
    EXPECT_LT(Distance(PixelAt(rest.get(), edgeX, midY), kOptionColors[2]), 0.03f);
    // Pointer positions are given in layout units, the same as ScreenRect.
    rt::UIInput::PointerDown(runtime_, button.ScreenRect().Center());
    ASSERT_TRUE(button.IsPressed());
    Surface pressed = Render(1920, 1080);
    EXPECT_GT(Distance(PixelAt(pressed.get(), edgeX, midY), kOptionColors[2]), 0.2f);
    // The middle must still be nearest to the same option, which shows that the button shrank and
    // did not vanish or slide away.
    EXPECT_EQ(NearestOption(PixelAt(pressed.get(), 800, midY)), 2);
    rt::UIInput::PointerUp(runtime_, button.ScreenRect().Center());
    Surface released = Render(1920, 1080);
    // Letting go must bring back the full size; a press that stuck would leave this pixel
    // uncovered.
    EXPECT_LT(Distance(PixelAt(released.get(), edgeX, midY), kOptionColors[2]), 0.03f);
    (void)l;
}

TEST_F(RendererTest, BalanceTextDrawsLightPixelsInsideItsRect) {
    rt::SceneObject& o = runtime_.Create("Balance", &CanvasObject());
    auto& text = o.AddComponent<rt::Text>();
    text.rect = {100, 120, 600, 100};
    text.text = " P. 1,000";
    text.fontSize = 64;
    text.color = Color::Hex(0xffc83d);
    text.align = rt::TextAlign::Left;
    text.bold = true;
    // Counts pixels brighter than 0.6, which here stand for drawn letters.
    auto countLight = [](SDL_Surface* s, SDL_Rect r) {
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) n += PixelAt(s, x, y).Luminance() > 0.6f ? 1 : 0;
        return n;
    };
    Surface s = Render(1280, 720);
    ASSERT_TRUE(s);
    const app::Letterbox l = app::FitReference(1280, 720);
    const SDL_FRect r = l.ToPixels(text.rect);
    const SDL_Rect inside{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w),
                          static_cast<int>(r.h)};
    const int lit = countLight(s.get(), inside);
    EXPECT_GT(lit, 200);
    // The rect is about 400x66 pixels on this picture. Over 200 lit pixels means there are
    // letters; under half means they are letters and not a filled box.
    EXPECT_LT(lit, inside.w * inside.h / 2);
    // Nothing of the label spills beyond its right half: the words are left aligned and short.
    const SDL_Rect beyond{inside.x + inside.w, inside.y, inside.w / 2, inside.h};
    EXPECT_EQ(countLight(s.get(), beyond), 0);
    // Empty text draws nothing.
    text.text.clear();
    Surface empty = Render(1280, 720);
    EXPECT_EQ(countLight(empty.get(), inside), 0);
}

TEST_F(RendererTest, DieFacesShowTheirColoursWhereTheyProject) {
    // The pitch aims the camera at the origin: from 3 up and 5 back the angle is atan(3 / 5) =
    // 30.96 degrees.
    rt::Camera& cam = AddCamera({0, 3, -5}, {30.96f, 0, 0});
    rt::MeshRenderer& die = AddDie({0, 0, 0}, {-15, 40, 5}, 1.6f);
    const int w = 1280, h = 720;
    Surface s = Render(w, h);
    ASSERT_TRUE(s);
    // Must keep the order in which AddDie pushes the faces, since the index f is compared with the
    // option found.
    static const std::array<Vec3, 6> normals{Vec3{1, 0, 0},  Vec3{-1, 0, 0}, Vec3{0, 1, 0},
                                             Vec3{0, -1, 0}, Vec3{0, 0, 1},  Vec3{0, 0, -1}};
    int seen = 0;
    for (std::size_t f = 0; f < 6; ++f) {
        const Vec3 n = die.Object().Rotation() * normals[f];
        // 0.8 is half the edge of 1.6, so this is the centre of face f after the die's turn.
        const Vec3 centre = die.Object().TransformPoint(normals[f] * 0.8f);
        // A face is seen when its outward normal points against the line from the camera to it.
        // For an unturned die the upper face gives (0, 1, 0) . (0, -2.2, 5) = -2.2, so it is seen;
        // the lower gives 3.8, so it is not.
        const bool facing = rt::Dot(n, centre - cam.Object().Position()) < 0;
        const SDL_FPoint p = Project(cam, centre, w, h);
        const Rgb px = PixelAt(s.get(), static_cast<int>(p.x), static_cast<int>(p.y));
        if (facing) {
            ++seen;
            EXPECT_EQ(NearestOption(px), static_cast<int>(f)) << "face " << f;
            // Shading may darken a face but must leave it bright enough to tell its colour.
            EXPECT_GT(std::max({px.r, px.g, px.b}), 0.35f) << "face " << f;
        }
    }
    // A camera outside a box sees at most three of its faces, and this pose shows three. The count
    // also keeps the loop from passing with nothing checked.
    EXPECT_EQ(seen, 3);
    // Far from the die only the backdrop shows.
    const Rgb far = PixelAt(s.get(), 80, h / 2);
    EXPECT_LT(far.Luminance(), 0.25f);
}

TEST_F(RendererTest, DieOnTheFarSideOfABoardIsNotCoveredByTheBoard) {
    // The board's centre is about 8.7 from the camera and the die's about 11.5. Ordering the two
    // by the distance of their centres would paint the board last, over the die.
    rt::Camera& cam = AddCamera({0, 5, -7}, {35, 0, 0});
    rt::SceneObject& board = runtime_.Create("Board");
    // Half the thickness of 0.2 below zero puts the board's upper surface at y = 0, where the die,
    // centred at 0.5 with an edge of 1, rests on it.
    board.SetLocalPosition({0, -0.1f, 0});
    auto& boardMesh = board.AddComponent<rt::MeshRenderer>();
    boardMesh.size = {10, 0.2f, 10};
    boardMesh.material->color = Color::Hex(0x6b3d1f);
    rt::MeshRenderer& die = AddDie({1.5f, 0.5f, 3.5f}, {0, 0, 0}, 1);
    die.castsShadow = true;
    const int w = 1280, h = 720;
    Surface s = Render(w, h);
    ASSERT_TRUE(s);
    const SDL_FPoint top = Project(cam, {1.5f, 1.0f, 3.5f}, w, h);
    EXPECT_EQ(NearestOption(PixelAt(s.get(), static_cast<int>(top.x), static_cast<int>(top.y))),
              static_cast<int>(rt::BoxFace::Up));
    // The die spans z from 3 to 4, so this is the centre of the side turned to the camera.
    const SDL_FPoint front = Project(cam, {1.5f, 0.5f, 3.0f}, w, h);
    EXPECT_EQ(NearestOption(PixelAt(s.get(), static_cast<int>(front.x), static_cast<int>(front.y))),
              static_cast<int>(rt::BoxFace::Back));
    // The soft shadow darkens the board just in front of the die.
    float withShadow = 0;
    float without = 0;
    // Points on the board 0.1 in front of the die's near side. Three are added up so that one odd
    // pixel does not decide the result.
    for (float x : {1.2f, 1.5f, 1.8f}) {
        const SDL_FPoint at = Project(cam, {x, 0.0f, 2.9f}, w, h);
        withShadow += PixelAt(s.get(), static_cast<int>(at.x), static_cast<int>(at.y)).Luminance();
    }
    // The same frame without the shadow is the baseline, so the board's own shading cancels out of
    // the comparison.
    die.castsShadow = false;
    Surface plain = Render(w, h);
    for (float x : {1.2f, 1.5f, 1.8f}) {
        const SDL_FPoint at = Project(cam, {x, 0.0f, 2.9f}, w, h);
        without += PixelAt(plain.get(), static_cast<int>(at.x), static_cast<int>(at.y)).Luminance();
    }
    EXPECT_LT(withShadow, without * 0.92f);
}

TEST_F(RendererTest, HiddenMeshesAndCamerasDrawNothing) {
    rt::Camera& cam = AddCamera({0, 3, -5}, {30.96f, 0, 0});
    rt::MeshRenderer& die = AddDie({0, 0, 0}, {-15, 40, 5}, 1.6f);
    // The centre of the upper face, which AddDie gives option colour 2. It is worked out while the
    // camera is active and used for all three pictures.
    const SDL_FPoint p = Project(cam, die.Object().TransformPoint({0, 0.8f, 0}), 1280, 720);
    Surface shown = Render(1280, 720);
    EXPECT_EQ(NearestOption(PixelAt(shown.get(), static_cast<int>(p.x), static_cast<int>(p.y))), 2);
    die.visible = false;
    const Rgb face = PixelAt(shown.get(), static_cast<int>(p.x), static_cast<int>(p.y));
    Surface invisible = Render(1280, 720);
    const Rgb gone = PixelAt(invisible.get(), static_cast<int>(p.x), static_cast<int>(p.y));
    EXPECT_GT(Distance(gone, {face.r, face.g, face.b, 1}), 0.25f);
    EXPECT_LT(gone.Luminance(), 0.3f);
    // The die is shown again so that the last picture lacks it only because the camera is off.
    die.visible = true;
    cam.Object().SetActive(false);
    Surface noCamera = Render(1280, 720);
    const Rgb dark = PixelAt(noCamera.get(), static_cast<int>(p.x), static_cast<int>(p.y));
    EXPECT_GT(Distance(dark, {face.r, face.g, face.b, 1}), 0.25f);
}

TEST_F(RendererTest, SectorWheelLaysSectorsClockwiseFromTheFarSideSeenFromAbove) {
    // Looking straight down from above, with +z at the top of the picture and +x to the right.
    rt::Camera& cam = AddCamera({0, 10, 0}, {90, 0, 0});
    rt::SceneObject& o = runtime_.Create("Wheel");
    auto& wheel = o.AddComponent<rt::MeshRenderer>();
    wheel.shape = rt::MeshShape::SectorWheel;
    wheel.size = {6, 0.2f, 6};
    for (std::size_t i = 0; i < 4; ++i) wheel.sectors.push_back({kOptionColors[i], ""});
    const int w = 1280, h = 720;
    struct Case {
        Vec3 at;
        int colour;
    };
    // Sector 0 starts at +z (the top of this view) and the rest follow clockwise.
    const Case cases[] = {{{1.2f, 0.1f, 1.2f}, 0},
                          {{1.2f, 0.1f, -1.2f}, 1},
                          {{-1.2f, 0.1f, -1.2f}, 2},
                          {{-1.2f, 0.1f, 1.2f}, 3}};
    Surface s = Render(w, h);
    ASSERT_TRUE(s);
    for (const Case& c : cases) {
        const SDL_FPoint p = Project(cam, c.at, w, h);
        EXPECT_EQ(NearestOption(PixelAt(s.get(), static_cast<int>(p.x), static_cast<int>(p.y))),
                  c.colour)
            << c.at.x << "," << c.at.z;
    }
    // Turning the wheel a quarter turn about its axis moves each colour one place on.
    o.SetLocalEuler({0, 90, 0});
    Surface turned = Render(w, h);
    for (const Case& c : cases) {
        const SDL_FPoint p = Project(cam, c.at, w, h);
        // A quarter turn carries sector 0 from the first point to the second, so each point now
        // shows the sector before its own: the second gives (1 + 3) % 4 = 0 and the first wraps
        // round to 3.
        EXPECT_EQ(
            NearestOption(PixelAt(turned.get(), static_cast<int>(p.x), static_cast<int>(p.y))),
            (c.colour + 3) % 4);
    }
}

TEST_F(RendererTest, LongWordsAreSetSmallerToStayInsideTheirRect) {
    rt::SceneObject& o = runtime_.Create("Note", &CanvasObject());
    auto& text = o.AddComponent<rt::Text>();
    text.rect = {600, 400, 500, 120};
    text.text = "Your winnings are on the options below";
    text.fontSize = 60;
    text.bold = true;
    Surface s = Render(1920, 1080);
    ASSERT_TRUE(s);
    int inside = 0, outside = 0;
    // The scan reaches at least 100 pixels past the rect on each side, so words that ran on or
    // wrapped out of it would be counted as outside.
    for (int y = 300; y < 640; ++y)
        for (int x = 500; x < 1200; ++x) {
            const bool lit = PixelAt(s.get(), x, y).Luminance() > 0.6f;
            // Five pixels of slack above and below the rect, none at the sides.
            const bool in = x >= 600 && x < 1100 && y >= 395 && y < 525;
            (in ? inside : outside) += lit ? 1 : 0;
        }
    // Words shrunk to nothing or left out would also leave the outside empty, so enough of them
    // must be lit inside.
    EXPECT_GT(inside, 1000);
    EXPECT_EQ(outside, 0);
}

TEST_F(RendererTest, UprightSliderFillsFromTheBottom) {
    rt::SceneObject& o = runtime_.Create("Power", &CanvasObject());
    auto& track = o.AddComponent<rt::Image>();
    track.rect = {1700, 200, 80, 600};
    track.color = Color::Hex(0x14182b);
    auto& slider = o.AddComponent<rt::Slider>();
    slider.rect = track.rect;
    slider.direction = rt::SliderDirection::BottomToTop;
    slider.targetGraphic = &track;
    rt::SceneObject& fillObject = runtime_.Create("Fill", &o);
    auto& fill = fillObject.AddComponent<rt::Image>();
    // Relative to the slider's object, so it covers the track exactly.
    fill.rect = {0, 0, 80, 600};
    fill.color = Color::Hex(0xffc83d);
    fill.fillMethod = rt::FillMethod::Vertical;
    // A quarter of 600 is 150, so the fill runs from y = 650 down to 800. The sample at 760 lies
    // in it, the one at 260 on the bare track, and the knob's at 650 on the boundary.
    fill.fillAmount = 0.25f;
    slider.fillImage = &fill;
    slider.SetValue(0.25f);
    Surface s = Render(1920, 1080);
    ASSERT_TRUE(s);
    const Rgb low = PixelAt(s.get(), 1740, 200 + 600 - 40);
    const Rgb high = PixelAt(s.get(), 1740, 200 + 60);
    EXPECT_LT(Distance(low, Color::Hex(0xffc83d)), 0.05f);
    EXPECT_LT(Distance(high, Color::Hex(0x14182b)), 0.05f);
    // The handle sits at the value: a light knob a quarter of the way up.
    const Rgb knob = PixelAt(s.get(), 1740, 200 + 450);
    EXPECT_GT(knob.Luminance(), 0.6f);
}

TEST_F(RendererTest, ScreenshotWritesAPngOfTheAskedSize) {
    AddOptionRow();
    AddCamera({0, 3, -5}, {30.96f, 0, 0});
    AddDie({0, 0, 0}, {-15, 40, 5}, 1.6f);
    testing_support::TempDir dir;
    const std::string path = (dir.Path() / "table.png").string();
    // Goes through the file and back, so the encoding is checked as well as the drawing.
    ASSERT_TRUE(app::SaveScreenshot(runtime_, path, 800, 450));
    ASSERT_TRUE(std::filesystem::exists(path));
    Surface loaded(IMG_Load(path.c_str()));
    ASSERT_TRUE(loaded) << IMG_GetError();
    EXPECT_EQ(loaded->w, 800);
    EXPECT_EQ(loaded->h, 450);
    // The loader picks a pixel format to suit the file, so the picture is brought to a known
    // 32-bit one before a pixel is read.
    Surface rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    const app::Letterbox l = app::FitReference(800, 450);
    // The centre of the first option button: half of 250 by 180 in from its corner at (120, 820).
    const rt::Vec2 c = l.ToPixels(rt::Vec2{120 + 125, 820 + 90});
    EXPECT_LT(Distance(PixelAt(rgba.get(), static_cast<int>(c.x), static_cast<int>(c.y)),
                       kOptionColors[0]),
              0.03f);
    // The folder does not exist, and the call must report that with false instead of throwing or
    // claiming success.
    EXPECT_FALSE(
        app::SaveScreenshot(runtime_, (dir.Path() / "missing" / "x.png").string(), 800, 450));
}

TEST(SpritePictureTest, EveryNamedPictureIsDrawnInsideItsSquare) {
    for (const std::string& name : scenes::GamePictureNames()) {
        Surface s(app::PaintSprite(name, 64, nullptr));
        ASSERT_TRUE(s) << name;
        int covered = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                Uint32 raw = 0;
                // Rows are stepped by pitch, which may be more than 64 * 4 bytes. Four bytes are
                // copied per pixel, so the sprite has to be a 32-bit surface.
                std::memcpy(&raw, static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4, 4);
                Uint8 r, g, b, a;
                SDL_GetRGBA(raw, s->format, &r, &g, &b, &a);
                // More than half opaque counts as covered, which leaves out the faint outer part
                // of soft edges.
                covered += a > 128 ? 1 : 0;
            }
        // At least one pixel in a hundred, here more than 40 of 4096, so an empty picture under a
        // known name fails.
        EXPECT_GT(covered, 64 * 64 / 100) << name;
        EXPECT_LT(covered, 64 * 64) << name << " should leave its corners clear";
    }
    EXPECT_TRUE(scenes::HasGamePicture("coin"));
    EXPECT_FALSE(scenes::HasGamePicture("no such picture"));
}

TEST(SpritePictureTest, CoinIsGoldAtItsCentreAndDiceShowTheirPipCount) {
    Surface coin(app::PaintSprite("coin", 96, nullptr));
    // Taken 28 pixels left of the middle, on the middle row.
    const Rgb gold = PixelAt(coin.get(), 20, 48);
    EXPECT_GT(gold.r, 0.85f);
    EXPECT_GT(gold.g, 0.6f);
    EXPECT_LT(gold.b, 0.4f);
    // One pip in the middle of the one; the two leaves the middle white.
    Surface one(app::PaintSprite("dice_1", 96, nullptr));
    Surface two(app::PaintSprite("dice_2", 96, nullptr));
    EXPECT_LT(PixelAt(one.get(), 48, 48).Luminance(), 0.2f);
    EXPECT_GT(PixelAt(two.get(), 48, 48).Luminance(), 0.8f);
    // The two's upper left pip; together with the white middle it tells this face from the one.
    EXPECT_LT(PixelAt(two.get(), 25, 25).Luminance(), 0.2f);
}

}  // namespace

TEST_F(RendererTest, APictureTurnedAboutTheScreenAxisIsDrawnTurned) {
    rt::SceneObject& o = runtime_.Create("Box", &CanvasObject());
    auto& image = o.AddComponent<rt::Image>();
    image.rect = {810, 390, 300, 300};
    image.sprite = rt::Sprite{"rounded"};
    image.color = {1, 1, 1, 1};
    // 40 units in from the top-left corner: inside the square, outside it turned by 45 degrees.
    const int x = 810 + 40, y = 390 + 40;
    Surface rest = Render(1920, 1080);
    EXPECT_LT(Distance(PixelAt(rest.get(), x, y), {1, 1, 1, 1}), 0.05f);
    o.SetLocalEuler({0, 0, 45});
    Surface turned = Render(1920, 1080);
    EXPECT_GT(Distance(PixelAt(turned.get(), x, y), {1, 1, 1, 1}), 0.5f);
    // The centre stays put under a turn about it, so white here shows that the picture was turned
    // in place and not lost or moved away.
    EXPECT_LT(Distance(PixelAt(turned.get(), 960, 540), {1, 1, 1, 1}), 0.05f) << "still drawn";
}
