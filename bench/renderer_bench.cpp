// Frame time of the table drawn by the software renderer at 1280 x 720: a board with its six
// squares, three holders and the arm, three tumbling dice with shadows, and about forty UI
// elements with words, at the highest quality level with the camera's post-processing on.
// Reports the median and the 99th percentile of single frames.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/post_effect.h"
#include "platform/quality_settings.h"
#include "platform/render.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/ui.h"
#include "renderer.h"

namespace {

using rt::Color;

// Shares its order with kWords: entry i colours square i, button i and face i of every die, so the
// two lists must be reordered together.
constexpr std::array<Color, 6> kOptionColors{Color::Hex(0x2ecc40), Color::Hex(0xe8262c),
                                             Color::Hex(0x1f6fe5), Color::Hex(0xffd21f),
                                             Color::Hex(0xff5fa8), Color::Hex(0xf4f4f4)};
constexpr std::array<const char*, 6> kWords{"BERDE", "PULA", "ASUL", "DILAW", "ROSAS", "PUTI"};

// The object has no parent, so the position is in world space. The component is returned for
// callers to add a texture, faces or a shadow.
rt::MeshRenderer& Mesh(rt::Runtime& rt, const char* name, rt::MeshShape shape, rt::Vec3 at,
                       rt::Vec3 size, Color color) {
    rt::SceneObject& o = rt.Create(name);
    o.SetLocalPosition(at);
    auto& m = o.AddComponent<rt::MeshRenderer>();
    m.shape = shape;
    m.size = size;
    m.material->color = color;
    return m;
}

rt::Image& Panel(rt::Runtime& rt, rt::SceneObject& parent, rt::Rect r, Color c, float radius,
                 const std::string& sprite = {}) {
    rt::SceneObject& o = rt.Create("Panel", &parent);
    auto& img = o.AddComponent<rt::Image>();
    img.rect = r;
    img.color = c;
    img.cornerRadius = radius;
    img.sprite = rt::Sprite{sprite};
    return img;
}

rt::Text& Label(rt::Runtime& rt, rt::SceneObject& parent, rt::Rect r, const std::string& s,
                float size, Color c = Color::Hex(0xf4f4f4),
                rt::TextAlign align = rt::TextAlign::Center) {
    rt::SceneObject& o = rt.Create("Label", &parent);
    auto& t = o.AddComponent<rt::Text>();
    t.rect = r;
    t.text = s;
    t.fontSize = size;
    t.color = c;
    t.align = align;
    t.bold = true;
    return t;
}

// The image and the button sit on one object with the same rect, and the image is the graphic the
// button acts on. An empty caption adds no label, for buttons that get a picture instead.
rt::Button& Btn(rt::Runtime& rt, rt::SceneObject& parent, rt::Rect r, Color c,
                const std::string& caption, float size, Color ink = Color::Hex(0xf4f4f4)) {
    rt::SceneObject& o = rt.Create("Button", &parent);
    auto& img = o.AddComponent<rt::Image>();
    img.rect = r;
    img.color = c;
    img.cornerRadius = r.h * 0.3f;
    auto& b = o.AddComponent<rt::Button>();
    b.rect = r;
    b.targetGraphic = &img;
    // The caption is a child of the button, so its rect starts at 0, 0 and takes only the button's
    // width and height.
    if (!caption.empty()) Label(rt, o, {0, 0, r.w, r.h}, caption, size, ink);
    return b;
}

}  // namespace

/// Builds a Rivod Ozoz table as the game shows it: returns the three dice.
std::array<rt::SceneObject*, 3> BuildBenchTable(rt::Runtime& rt) {
    rt::SceneObject& camera = rt.Create("Camera");
    camera.SetLocalPosition({0, 7.2f, -8.2f});
    camera.SetLocalEuler({38, 0, 0});
    camera.AddComponent<rt::Camera>().fieldOfView = 42;
    // The highest quality level, with the camera's post-processing on.
    camera.AddComponent<rt::PostProcessEffect>();
    rt::QualitySettings::SetQualityLevel(2);

    // Heights are stacked to touch: the table's top and the board's underside meet at y -0.1, and
    // the squares rest on the board's top at 0.1. Changing one thickness means moving the pieces
    // above it.
    Mesh(rt, "Table", rt::MeshShape::Box, {0, -0.45f, 0.6f}, {15, 0.7f, 11}, Color::Hex(0x6b3d1f));
    Mesh(rt, "Board", rt::MeshShape::Box, {0, 0, 0.3f}, {11, 0.2f, 7.6f}, Color::Hex(0x1f5e3a));
    for (int i = 0; i < 6; ++i) {
        // Three columns by two rows, 3.4 apart both ways, which leaves 0.4 between squares 3.0
        // wide. Square 4, for example, lands in the middle column of the near row, at x 0 and z
        // -1.5.
        const float x = -3.4f + 3.4f * static_cast<float>(i % 3);
        const float z = i < 3 ? 1.9f : -1.5f;
        Mesh(rt, "Square", rt::MeshShape::Box, {x, 0.125f, z}, {3.0f, 0.05f, 3.0f},
             kOptionColors[static_cast<std::size_t>(i)]);
    }
    for (int i = 0; i < 3; ++i) {
        // The holders stand behind the board, whose far edge is at z 4.1. Their texture makes the
        // frame include textured meshes as well as plain ones.
        auto& holder = Mesh(rt, "Holder", rt::MeshShape::Cylinder,
                            {-2.0f + 2.0f * static_cast<float>(i), 0.4f, 4.6f}, {1.4f, 0.6f, 1.4f},
                            Color::Hex(0xc8932a));
        holder.material->mainTexture = "star";
    }
    auto& arm = Mesh(rt, "Arm", rt::MeshShape::Box, {4.6f, 0.9f, 4.6f}, {0.5f, 0.5f, 3.2f},
                     Color::Hex(0x9a9fb5));
    arm.Object().SetLocalEuler({0, -30, 0});

    std::array<rt::SceneObject*, 3> dice{};
    for (int i = 0; i < 3; ++i) {
        // The dice hang at heights 1.2, 1.6 and 2.0, clear of the board, so their shadows fall
        // apart from them. No physics is added; only TumbleBenchDice moves them.
        auto& die =
            Mesh(rt, "Die", rt::MeshShape::Box,
                 {-2.2f + 2.2f * static_cast<float>(i), 1.2f + 0.4f * static_cast<float>(i), 0.4f},
                 {1.1f, 1.1f, 1.1f}, Color::White());
        for (std::size_t f = 0; f < 6; ++f) die.faces.push_back({kOptionColors[f], ""});
        die.castsShadow = true;
        // The runtime owns the objects, so the returned pointers are good only while it lives.
        dice[static_cast<std::size_t>(i)] = &die.Object();
    }

    // The rects below cover more than the 1280 x 720 surface: the top bar ends at x 1900 and the
    // lowest labels at y 1065. They are canvas units, not pixels of the output.
    rt::SceneObject& canvas = rt.Create("Canvas");
    canvas.AddComponent<rt::Canvas>();
    const Color night = Color::Hex(0x1b2850, 0.94f);
    const Color gold = Color::Hex(0xffc83d);
    Panel(rt, canvas, {20, 16, 1880, 110}, night, 40);
    Panel(rt, canvas, {40, 28, 84, 84}, Color::White(), 0, "coin");
    Label(rt, canvas, {130, 28, 330, 84}, " P. 1,000", 52, gold, rt::TextAlign::Left);
    Panel(rt, canvas, {480, 28, 84, 84}, Color::White(), 0, "star");
    Label(rt, canvas, {570, 28, 200, 84}, "250", 52, Color::Hex(0xfff3a8), rt::TextAlign::Left);
    Label(rt, canvas, {760, 28, 620, 84}, " BONUS COIN AT : 60", 44);
    Btn(rt, canvas, {1640, 26, 96, 90}, Color::Hex(0x2b3a6e), "", 0);
    Panel(rt, canvas, {1652, 36, 72, 72}, Color::White(), 0, "info");
    Btn(rt, canvas, {1770, 26, 96, 90}, Color::Hex(0x2b3a6e), "", 0);
    Panel(rt, canvas, {1782, 36, 72, 72}, Color::White(), 0, "back");
    for (std::size_t i = 0; i < 6; ++i) {
        // A step of 265 leaves 20 between buttons 245 wide. The last one ends at x 1610, short of
        // the power panel at 1660.
        const float x = 40 + 265 * static_cast<float>(i);
        // The yellow and white buttons (3 and 5) take dark ink, since the near-white default would
        // hardly show on them.
        const Color ink = i == 3 || i == 5 ? Color::Hex(0x14182b) : Color::Hex(0xf4f4f4);
        Btn(rt, canvas, {x, 880, 245, 120}, kOptionColors[i], kWords[i], 46, ink);
        Label(rt, canvas, {x, 1005, 245, 60}, "P. 0", 36, gold);
    }
    Panel(rt, canvas, {1660, 180, 230, 690}, night, 36);
    Label(rt, canvas, {1660, 190, 230, 60}, "POWER", 36, gold);
    rt::SceneObject& sliderObject = rt.Create("Power", &canvas);
    auto& track = sliderObject.AddComponent<rt::Image>();
    track.rect = {1740, 260, 70, 380};
    track.color = Color::Hex(0x14182b);
    track.cornerRadius = 35;
    auto& slider = sliderObject.AddComponent<rt::Slider>();
    // Copied from the track, so the track's rect has to be set first.
    slider.rect = track.rect;
    slider.direction = rt::SliderDirection::BottomToTop;
    slider.targetGraphic = &track;
    // A child of the track with the track's full size; the fill amount, not the rect, decides how
    // much of it shows. It is given the same 0.6 as the slider's value so the two agree.
    auto& fill = Panel(rt, sliderObject, {0, 0, 70, 380}, gold, 35);
    fill.fillMethod = rt::FillMethod::Vertical;
    fill.fillAmount = 0.6f;
    slider.fillImage = &fill;
    slider.SetValue(0.6f);
    Btn(rt, canvas, {1690, 670, 170, 90}, Color::Hex(0xe8262c), "SPIN", 44);
    Btn(rt, canvas, {1690, 770, 170, 80}, Color::Hex(0x2b3a6e), "MOVE", 38).interactable = false;
    return dice;
}

/// Turns the dice a little, as a frame of tumbling does.
void TumbleBenchDice(const std::array<rt::SceneObject*, 3>& dice, int frame) {
    // The pose depends only on the frame number, so runs repeat exactly. Dice are 40 degrees apart
    // in phase and the axes turn at different rates: die 1 at frame 10 has t = 70 and angles 91,
    // 49 and 63.
    for (std::size_t i = 0; i < dice.size(); ++i) {
        const float t = static_cast<float>(frame) * 3.0f + static_cast<float>(i) * 40.0f;
        dice[i]->SetLocalEuler({t * 1.3f, t * 0.7f, t * 0.9f});
    }
}

#ifndef SARAVENTO_BENCH_NO_MAIN_CASES
static void BM_DrawTableFrame(benchmark::State& state) {
    // Has to come before SDL_Init, which picks the video driver. The dummy driver lets the
    // benchmark run without a display.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_Init(SDL_INIT_VIDEO);
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    std::vector<double> ms;
    {
        // The inner block ends the life of the runtime and the renderer before the SDL renderer
        // and surface they draw with are destroyed below.
        rt::Runtime runtime;
        const auto dice = BuildBenchTable(runtime);
        app::Renderer renderer(sdl, SDL_PIXELFORMAT_ARGB8888);
        renderer.DrawsOn([surface] { return surface; });
        // The first frame paints the backdrop, pictures and words; the game pays that once.
        renderer.DrawFrame(runtime);
        SDL_RenderFlush(sdl);
        int frame = 0;
        for (auto _ : state) {
            TumbleBenchDice(dice, ++frame);
            // The clock starts after the dice are turned, so the samples hold drawing alone. The
            // benchmark's own time covers the whole loop body.
            const auto start = std::chrono::steady_clock::now();
            renderer.DrawFrame(runtime);
            // SDL queues draw commands; without the flush inside the timed span, part of the
            // drawing would run after the clock stopped.
            SDL_RenderFlush(sdl);
            const auto end = std::chrono::steady_clock::now();
            ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        }
        // These describe the last frame drawn, not a sum over the run.
        state.counters["triangles"] = renderer.LastStats().triangles;
        state.counters["elements"] = renderer.LastStats().elements;
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        // Reads the rank straight from the sorted samples; an even count takes the upper of the
        // two middle ones, index 100 of 200.
        state.counters["median_ms"] = ms[ms.size() / 2];
        // With 200 frames this is index 198, the second slowest. With 100 frames or fewer it is
        // simply the slowest one.
        state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    }
    // The software renderer draws into the surface, so it goes first and the surface after it.
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    SDL_Quit();
}
// Two seconds at least, so that the percentile rests on a fair number of frames.
BENCHMARK(BM_DrawTableFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The fingerprint the window takes of every frame to leave an unchanged one on the screen:
// it must cost far less than the drawing it saves.
static void BM_FrameSignature(benchmark::State& state) {
    // Needs no SDL window or surface, since the signature is taken from the runtime and a size
    // alone.
    rt::Runtime runtime;
    const auto dice = BuildBenchTable(runtime);
    int frame = 0;
    for (auto _ : state) {
        // Turning the dice gives each call a changed scene. Unlike the samples of the drawing
        // case, the time reported here includes this small cost.
        TumbleBenchDice(dice, ++frame);
        benchmark::DoNotOptimize(app::FrameSignature(runtime, 1280, 720));
    }
}
BENCHMARK(BM_FrameSignature)->Unit(benchmark::kMicrosecond);
#endif
