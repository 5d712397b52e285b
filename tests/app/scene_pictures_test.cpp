// Draws the real menu and tables with the software renderer and checks what a broken drawing
// would lose: the options' colours at their buttons, the balance on the coin label, the wheel
// and the dice on their tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "flow/ui_manager.h"
#include "layout_check.h"
#include "platform/render.h"
#include "platform/scene_object.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "renderer.h"
#include "scenes/colour_symbols.h"
#include "scenes/control_paths.h"
#include "screenshot.h"
#include "sprites.h"
#include "support/main_scene_fixture.h"
#include "support/picture_fixture.h"
#include "support/pixels.h"
#include "tables/color_dice.h"
#include "tables/number_dice.h"
#include "words.h"

using namespace testing_support;

namespace {

class ScenePicturesTest : public ScenePictureTest<> {
protected:
    static SDL_FPoint Project(const rt::Camera& cam, rt::Vec3 world) {
        return ProjectToPicture(cam, world, kW, kH);
    }

    // Throws, waits for the result, and checks that each die at rest on the board is drawn
    // where its camera sees it: the same frame without the dice must differ there.
    template <class Die>
    void ExpectDiceDrawnAfterAThrow(const std::string& spin, const rt::Camera& camera,
                                    const std::string& powerSlider = "", float power = 0) {
        // A power set on the slider first, as a player may (this seed's throw at the slider's
        // first place rests one die by the clear near rail, where it barely stands out).
        if (!powerSlider.empty()) {
            Slide(powerSlider, power);
            Frames(1);
        }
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

    // A point of the reference layout on the picture.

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

// The corners of a mesh's box (or the rim of a round one) in the world.
std::vector<rt::Vec3> Corners(const rt::SceneObject& o) {
    std::vector<rt::Vec3> out;
    const auto* mesh = o.GetComponent<rt::MeshRenderer>();
    if (!mesh) return out;
    const rt::Vec3 h = mesh->size * 0.5f;
    if (mesh->shape != rt::MeshShape::Box) {
        // A round mesh: its rim, on both faces.
        for (int i = 0; i < 24; ++i) {
            const float a = static_cast<float>(i) * 6.2831853f / 24;
            for (float y : {-h.y, h.y})
                out.push_back(o.TransformPoint({std::sin(a) * h.x, y, std::cos(a) * h.z}));
        }
        return out;
    }
    for (float x : {-h.x, h.x})
        for (float y : {-h.y, h.y})
            for (float z : {-h.z, h.z}) out.push_back(o.TransformPoint({x, y, z}));
    return out;
}

// Whether `o` is `root` or lies under it.
bool Under(const rt::SceneObject* o, const rt::SceneObject* root) {
    for (; o; o = o->Parent())
        if (o == root) return true;
    return false;
}

// Every point of the table that a player must see lies on the layout, outside every shown
// control and panel, whatever the window's shape. `allowed` is a subtree that may cover it.
void ExpectInFullView(rt::Runtime& runtime, const rt::Camera& camera,
                      const std::vector<std::pair<std::string, std::vector<rt::Vec3>>>& parts,
                      const rt::SceneObject* allowed = nullptr) {
    std::vector<const rt::UIElement*> covers;
    for (const rt::UIElement* e : rt::UIInput::DrawOrder(runtime)) {
        if (dynamic_cast<const rt::Canvas*>(e)) continue;
        if (allowed && Under(&e->Object(), allowed)) continue;
        if (auto* image = dynamic_cast<const rt::Image*>(e); image && image->color.a < 0.05f)
            continue;
        // A backdrop canvas (negative order) is drawn under the 3D view, so it covers nothing.
        const rt::Canvas* root = nullptr;
        for (const rt::SceneObject* o = &e->Object(); o; o = o->Parent())
            if (auto* c = o->GetComponent<rt::Canvas>()) root = c;
        if (root && root->sortOrder < 0) continue;
        covers.push_back(e);
    }
    const std::pair<int, int> shapes[] = {
        {1280, 720}, {1920, 1080}, {1024, 768}, {2560, 1080}, {720, 1280}};
    for (auto [w, h] : shapes) {
        const app::Letterbox l = app::FitReference(w, h);
        for (const auto& [name, points] : parts) {
            ASSERT_FALSE(points.empty()) << name;
            for (const rt::Vec3& p : points) {
                const SDL_FPoint px = ProjectToPicture(camera, p, w, h);
                const rt::Vec2 r = l.ToReference(px.x, px.y);
                EXPECT_TRUE(r.x >= 0 && r.x <= rt::kReferenceWidth && r.y >= 0 &&
                            r.y <= rt::kReferenceHeight)
                    << name << " leaves the " << w << "x" << h << " picture at (" << r.x << ", "
                    << r.y << ")";
                for (const rt::UIElement* e : covers) {
                    const rt::Rect c = e->ScreenRect();
                    EXPECT_FALSE(r.x > c.x && r.x < c.x + c.w && r.y > c.y && r.y < c.y + c.h)
                        << name << " is under " << e->Object().Name() << " at (" << r.x << ", "
                        << r.y << ")";
                }
            }
        }
    }
}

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
                                          *UIManager::instance->cameraColorGame,
                                          "ColorGameCanvas/PowerSlider", 0.5f);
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

namespace {

// The near row of the mat, the holders with their dice and the arm were under the top bar,
// the front rail and the missions board; every table is now framed in the free part.
TEST_F(ScenePicturesTest, EveryCellHolderDieAndTheArmIsInFullViewOnBothDiceTables) {
    const std::pair<SelectGame, const char*> tables[] = {{SelectGame::ColorGame, "ColorGame"},
                                                         {SelectGame::Pasi, "Pasi"}};
    for (auto [table, prefix] : tables) {
        SCOPED_TRACE(prefix);
        OpenTable(table);
        Frames(2);
        const std::string root = std::string(prefix) + "Table/";
        std::vector<std::pair<std::string, std::vector<rt::Vec3>>> parts;
        for (int i = 1; i <= 6; ++i) {
            auto* cell = Runtime().Find(root + "Square" + std::to_string(i));
            ASSERT_NE(cell, nullptr);
            parts.push_back({"square " + std::to_string(i), Corners(*cell)});
        }
        for (int i = 1; i <= 3; ++i) {
            auto* holder = Runtime().Find(root + "Holder" + std::to_string(i));
            ASSERT_NE(holder, nullptr);
            parts.push_back({"holder " + std::to_string(i), Corners(*holder)});
        }
        for (const char* arm : {"SwingArm/Axle", "SwingArm/Paddle1", "SwingArm/Paddle3"}) {
            auto* o = Runtime().Find(root + arm);
            ASSERT_NE(o, nullptr) << arm;
            parts.push_back({arm, Corners(*o)});
        }
        const rt::Camera& camera = table == SelectGame::Pasi
                                       ? *UIManager::instance->cameraPasi
                                       : *UIManager::instance->cameraColorGame;
        // The dice waiting in their holders.
        auto dice = [&] {
            std::vector<std::pair<std::string, std::vector<rt::Vec3>>> out;
            for (rt::MeshRenderer* m : Runtime().FindAll<rt::MeshRenderer>()) {
                const rt::SceneObject& o = m->Object();
                if (!m->IsLive() || !m->visible || m->faces.size() != 6 || !o.Parent() ||
                    !Under(&o, Runtime().Find(root.substr(0, root.size() - 1))) ||
                    o.Name().rfind("Square", 0) == 0)
                    continue;
                out.push_back({"die " + o.Name(), Corners(o)});
            }
            return out;
        };
        auto waiting = dice();
        EXPECT_EQ(waiting.size(), 3u);
        parts.insert(parts.end(), waiting.begin(), waiting.end());
        ExpectInFullView(Runtime(), camera, parts);

        // After the throw, the dice resting on the mat; the result panel shown over the table
        // is the round's verdict, not a control in the way.
        Tap(std::string(prefix) + "Canvas/BtnSpin");
        for (int i = 0; i < 60 * 20 && UIManager::instance->GetGameState() != GameState::Complete;
             ++i)
            Frames(1);
        ASSERT_EQ(UIManager::instance->GetGameState(), GameState::Complete);
        auto resting = dice();
        EXPECT_GE(resting.size(), 3u);
        ExpectInFullView(Runtime(), camera, resting,
                         Runtime().Find(std::string(prefix) + "Canvas/RewardPanel"));
        RestartProgram();
    }
}

TEST_F(ScenePicturesTest, TheWholeWheelIsInFullView) {
    OpenTable(SelectGame::Roleta);
    Frames(2);
    std::vector<std::pair<std::string, std::vector<rt::Vec3>>> parts;
    for (const char* name : {"RoletaTable/Frame/Ring", "RoletaTable/Wheel/Disc",
                             "RoletaTable/Pointer/Outer", "RoletaTable/Stand/Base"}) {
        auto* o = Runtime().Find(name);
        ASSERT_NE(o, nullptr) << name;
        parts.push_back({name, Corners(*o)});
    }
    ExpectInFullView(Runtime(), *UIManager::instance->cameraRoleta, parts);
}

}  // namespace

namespace {

// Every word on a control is drawn inside it, clear of its edges by the padding, at every
// window size: the pixels a control's words change lie within its label area.
class LabelsFitTest : public ScenePicturesTest {
protected:
    void ExpectLabelsFit(const std::string& screen) {
        std::vector<std::pair<rt::Text*, const rt::Selectable*>> labels;
        for (rt::UIElement* e : rt::UIInput::DrawOrder(Runtime())) {
            auto* text = dynamic_cast<rt::Text*>(e);
            if (!text || text->text.empty() || text->color.a < 0.05f) continue;
            for (const rt::SceneObject* o = text->Object().Parent(); o; o = o->Parent()) {
                if (auto* s = o->GetComponent<rt::Selectable>()) {
                    // A control's own words; a tag pinned on it (a winning option's "WIN")
                    // stands on a picture of its own.
                    if (o == text->Object().Parent()) labels.push_back({text, s});
                    break;
                }
                if (o->GetComponent<rt::Canvas>()) break;
            }
        }
        ASSERT_FALSE(labels.empty()) << screen;
        const std::pair<int, int> sizes[] = {{1280, 720}, {1920, 1080}, {960, 540}, {2560, 1080}};
        for (auto [w, h] : sizes) {
            Surface with(app::RenderFrameToSurface(Runtime(), w, h));
            std::vector<float> alphas;
            for (auto& [t, c] : labels) {
                alphas.push_back(t->color.a);
                t->color.a = 0;
            }
            Surface without(app::RenderFrameToSurface(Runtime(), w, h));
            for (std::size_t i = 0; i < labels.size(); ++i) labels[i].first->color.a = alphas[i];
            ASSERT_TRUE(with && without);
            const app::Letterbox l = app::FitReference(w, h);
            for (auto& [t, control] : labels) {
                const SDL_FRect cp = l.ToPixels(control->ScreenRect());
                const SDL_FRect inner = app::LabelArea(cp, l.scale);
                const float grow = 10 * l.scale;
                int outside = 0, inside = 0;
                const int x0 = static_cast<int>(cp.x - grow),
                          x1 = static_cast<int>(cp.x + cp.w + grow);
                const int y0 = static_cast<int>(cp.y - grow),
                          y1 = static_cast<int>(cp.y + cp.h + grow);
                for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
                    for (int x = std::max(0, x0); x < std::min(w, x1); ++x) {
                        const Rgb a = PixelAt(with.get(), x, y), b = PixelAt(without.get(), x, y);
                        if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 0.12f)
                            continue;
                        const float fx = static_cast<float>(x) + 0.5f,
                                    fy = static_cast<float>(y) + 0.5f;
                        // One pixel of the letters' soft edge is allowed past the padding.
                        if (fx >= inner.x - 1.5f && fx <= inner.x + inner.w + 1.5f &&
                            fy >= inner.y - 1.5f && fy <= inner.y + inner.h + 1.5f)
                            ++inside;
                        else
                            ++outside;
                    }
                EXPECT_EQ(outside, 0) << screen << " at " << w << "x" << h << ": \"" << t->text
                                      << "\" of " << control->Object().Name()
                                      << " runs into its edges (" << inside << " pixels inside)";
            }
        }
    }

    // The layout check at every size it runs at, of the screen as it stands; each fault
    // prefixed with where it was seen.
    static std::vector<std::string> LayoutFaults(app::ScriptRunner& runner, rt::Runtime& runtime,
                                                 const std::string& where) {
        std::vector<std::string> out;
        for (auto [w, h] : kLayoutSizes)
            for (const std::string& f :
                 layout_check::Faults(runner.Rects(w, h), w, h, runtime))
                out.push_back(where + " at " + std::to_string(w) + "x" + std::to_string(h) +
                              ": " + f);
        return out;
    }

    // Plays a script of docs/scripts as the README tells (its own seed, the game's own
    // advertisements, from the start of the program), checking the layout at each dump and
    // at each moment a README picture is taken. With `symbols`, the colour-blind aid is
    // switched on from the menu first.
    // With `dataDir`, the program plays on that data directory (a start after an earlier one).
    std::vector<std::string> PlayAndCheck(const std::filesystem::path& file, bool symbols,
                                          const std::filesystem::path* dataDir = nullptr) {
        std::ifstream in(file);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        std::uint64_t seed = 1;
        std::smatch m;
        for (const std::string& line : lines)
            if (std::regex_search(line, m, std::regex("--seed ([0-9]+)"))) {
                seed = std::stoull(m[1]);
                break;
            }
        const std::string name = file.stem().string();
        // The fixture's own run ends first: the log's listeners nest like scopes.
        StopProgram();
        testing_support::TempDir dir;
        app::SessionOptions options;
        options.dataDir = dataDir ? *dataDir : dir.Path();
        options.seed = seed;
        options.logToFile = false;
        app::GameSession session(options);
        rt::Runtime& runtime = session.Runtime();
        runtime.Step(app::ScriptRunner::kFrame);
        std::ostringstream out, err;
        app::ScriptRunner runner(runtime, out, err);
        runner.SetWindow(kLayoutSizes[0].first, kLayoutSizes[0].second, placement_);
        std::vector<std::string> faults;
        int moment = 0;
        auto check = [&](const std::string& why) {
            const auto found = LayoutFaults(runner, runtime,
                                            name + (symbols ? " (symbols)" : "") + ", " + why);
            faults.insert(faults.end(), found.begin(), found.end());
            ++moment;
        };
        int dumps = 0;
        runner.afterDump = [&] { check("dump " + std::to_string(++dumps)); };
        // The first command says where the script begins, as the runner's own Run does.
        bool begun = false;
        std::vector<std::string> cuts;
        for (const auto& [script, cut] : kPictureMoments)
            if (script == name) cuts.push_back(cut);
        auto play = [&](const std::string& line, int number) {
            const auto start = line.find_first_not_of(" \t");
            if (!begun && start != std::string::npos && line[start] != '#') {
                begun = true;
                if (line.compare(start, 5, "scene") != 0) {
                    runner.WaitForScene(2);
                    if (symbols) runner.Tap("Canvas_Menu/BtnSymbols");
                }
            }
            for (auto it = cuts.begin(); it != cuts.end(); ++it)
                if (line.rfind(*it, 0) == 0) {
                    check("before \"" + line + "\"");
                    cuts.erase(it);
                    break;
                }
            EXPECT_TRUE(runner.RunLine(line, number)) << name << " line " << number;
        };
        for (std::size_t i = 0; i < lines.size(); ++i) play(lines[i], static_cast<int>(i) + 1);
        EXPECT_EQ(err.str(), "") << name << (symbols ? " (symbols)" : "");
        EXPECT_TRUE(cuts.empty()) << name << ": a picture's moment is not in the script";
        EXPECT_GT(moment, 0) << name << " was never checked";
        return faults;
    }

    static constexpr std::pair<int, int> kLayoutSizes[] = {{1280, 720}, {1920, 1080}};
    // The moments scripts/make-pictures takes a picture at that are not a dump: just before
    // the first line that starts so.
    static inline const std::vector<std::pair<std::string, std::string>> kPictureMoments{
        {"rivod", "tap Canvas_Menu/ModeColorGame/BtnPlay"},
        {"rivod", "tap ColorGameInfoCanvas/Card/BtnClose"},
        {"rivod", "tap ColorGameCanvas/BetBoard/BtnConfirm"},
        {"rivod", "tap ColorGameCanvas/BtnSpin"},
        {"pasi", "tap PasiCanvas/BtnSpin"},
        {"roleta", "tap RoletaCanvas/BetBoard/BtnConfirm"},
        {"roleta", "tap RoletaCanvas/BtnSpin"},
        {"shop", "tap ShopCanvas/Pages/ColorGameBoard/Item5"},
        {"shop", "tap ShopCanvas/ShopConfirmationPanel/Card/BtnBuy"},
        {"shop", "tap ColorGameCanvas/BtnBack"},
        {"prize-wheel", "tap CanvasButtons/Card/BtnPlay"},
        {"prize-wheel", "tap ConfirmationDialog/Card/BtnYes"},
        {"prize-wheel", "tap CanvasRoleta/ClaimGroup/BtnClaim"},
    };
    app::ScriptRunner::Placement placement_ = app::WindowPlacement();

};


// Every screen the documented scripts show, and every moment the README's pictures are taken
// at, is laid out clean at both window sizes, and with the colour-blind aid's symbols on.
TEST_F(LabelsFitTest, EveryScreenOfTheScriptsIsLaidOutClean) {
    std::vector<std::filesystem::path> scripts;
    for (const auto& e :
         std::filesystem::directory_iterator(std::string(SARAVENTO_SOURCE_DIR) + "/docs/scripts"))
        if (e.path().extension() == ".txt") scripts.push_back(e.path());
    std::sort(scripts.begin(), scripts.end());
    ASSERT_GE(scripts.size(), 16u);
    std::vector<std::string> faults;
    for (const auto& script : scripts)
        for (bool symbols : {false, true}) {
            // The splash never reaches the menu's switch; the symbols script taps it itself.
            if (symbols && (script.stem() == "splash" || script.stem() == "symbols")) continue;
            const auto found = PlayAndCheck(script, symbols);
            faults.insert(faults.end(), found.begin(), found.end());
        }
    std::string all;
    for (const std::string& f : faults) all += f + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " layout faults:\n" << all;
}

// A start after the first shows the splash's and the loading screen's TAP TO SKIP over them.
TEST_F(LabelsFitTest, TheSkippableStartIsLaidOutClean) {
    const std::filesystem::path script =
        std::string(SARAVENTO_SOURCE_DIR) + "/docs/scripts/skip-start.txt";
    testing_support::TempDir dir;
    const std::filesystem::path data = dir.Path();
    for (int run = 0; run < 2; ++run) {
        const auto faults = PlayAndCheck(script, false, &data);
        std::string all;
        for (const std::string& f : faults) all += f + "\n";
        EXPECT_TRUE(faults.empty()) << "run " << run << ":\n" << all;
    }
    // And the loading screen of a third start, played whole.
    testing_support::TempDir scripts;
    const std::filesystem::path loading = scripts.Path() / "loading.txt";
    std::ofstream(loading) << "scene 1\nwait 1\ndump\nwait 3.5\ndump\n";
    const auto faults = PlayAndCheck(loading, false, &data);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults on the loading screen";
}

// The check itself: on the Roleta's verdict with the hint shown where it stood, a word too
// long for its button and a label pushed past the window's edge, it names each fault with
// its paths and the pixels; the bet board standing over the options is no fault.
TEST_F(LabelsFitTest, TheLayoutCheckNamesWhatIsDrawnOverWhatAndWhatIsCutOff) {
    OpenTable(SelectGame::Roleta);
    Frames(2);
    Tap("RoletaCanvasGuide/Card/BtnGotIt");
    Stake(SelectGame::Roleta, "BtnRed", "100");
    std::ostringstream out, err;
    app::ScriptRunner runner(Runtime(), out, err);
    runner.SetWindow(1280, 720, placement_);
    auto faults = [&] {
        std::string all;
        for (const std::string& f : layout_check::Faults(runner.Rects(1280, 720), 1280, 720,
                                                         Runtime()))
            all += f + "\n";
        return all;
    };
    Tap("RoletaCanvas/BtnBlue");
    Frames(20);
    EXPECT_EQ(faults(), "") << "the board open over the options";
    Tap("RoletaCanvas/BetBoard/BtnConfirm");
    Frames(20);
    Slide("RoletaCanvas/PowerSlider", 0.9f);
    Tap("RoletaCanvas/BtnSpin");
    for (int i = 0; i < 60 * 20 && UIManager::instance->GetGameState() != GameState::Complete; ++i)
        Frames(1);
    Frames(90);
    ASSERT_EQ(faults(), "");

    rt::SceneObject* hint = Runtime().Find("RoletaCanvas/Hint");
    ASSERT_NE(hint, nullptr);
    hint->SetActive(true);
    EXPECT_NE(faults().find("RoletaCanvas/Hint overlaps RoletaCanvas/Verdict/VerdictPanel/Kind: "),
              std::string::npos)
        << faults();
    hint->SetActive(false);

    auto* word = Get<rt::Text>("RoletaCanvas/BtnWhite/Label");
    ASSERT_NE(word, nullptr);
    word->text = "PUTIPUTIPUTIPUTI";
    EXPECT_NE(faults().find("\"RoletaCanvas/BtnWhite/Label\" runs outside its button "
                            "RoletaCanvas/BtnWhite: "),
              std::string::npos)
        << faults();
    word->text = "PUTI";

    auto* title = Get<rt::Text>("RoletaCanvas/RewardPanel/Title");
    ASSERT_NE(title, nullptr);
    title->rect.x += 1000;
    EXPECT_NE(faults().find("\"RoletaCanvas/RewardPanel/Title\" runs outside the window: "),
              std::string::npos)
        << faults();
    title->rect.x -= 1000;
    EXPECT_EQ(faults(), "");
}

TEST_F(LabelsFitTest, OnTheMenu) {
    Frames(2);
    ExpectLabelsFit("menu");
}

TEST_F(LabelsFitTest, OnEachTableBeforeAThrowAndWithItsHelpOpen) {
    for (SelectGame table : {SelectGame::ColorGame, SelectGame::Pasi, SelectGame::Roleta}) {
        OpenTable(table, true, false);
        Frames(2);
        ExpectLabelsFit(std::string(ToString(table)) + " help");
        Tap(control_paths::HelpClose(table));
        // The knob at either end of its travel leaves the words round the slider alone.
        const std::string slider = control_paths::Control(table, "PowerSlider");
        std::vector<rt::Rect> words;
        for (rt::UIElement* e : rt::UIInput::DrawOrder(Runtime()))
            if (auto* t = dynamic_cast<rt::Text*>(e);
                t && (t->text == "POWER" || t->text == "MAX" || t->text == "MIN"))
                words.push_back(t->ScreenRect());
        ASSERT_FALSE(words.empty());
        Slide(slider, 0.1f);
        Frames(2);
        Surface low = Render();
        Slide(slider, 1);
        Frames(2);
        Surface high = Render();
        for (const rt::Rect& r : words) {
            const SDL_Point a = ToPixel({r.x, r.y}), b = ToPixel({r.x + r.w, r.y + r.h});
            int changed = 0;
            for (int y = a.y; y < b.y; ++y)
                for (int x = a.x; x < b.x; ++x) {
                    const Rgb p = PixelAt(low.get(), x, y), q = PixelAt(high.get(), x, y);
                    if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 0.1f)
                        ++changed;
                }
            EXPECT_EQ(changed, 0) << ToString(table)
                                  << ": the knob covers a word by the slider at (" << r.x << ", "
                                  << r.y << ")";
        }
        ExpectLabelsFit(std::string(ToString(table)) + " at full power");
        RestartProgram();
    }
}

TEST_F(LabelsFitTest, WithAResultShown) {
    OpenTable(SelectGame::Pasi);
    Stake(SelectGame::Pasi, "BtnTres", "100");
    Tap("PasiCanvas/BtnSpin");
    for (int i = 0; i < 60 * 20 && UIManager::instance->GetGameState() != GameState::Complete; ++i)
        Frames(1);
    Frames(30);
    ExpectLabelsFit("Pasi result");
}

}  // namespace

namespace {

void Lift(rt::SceneObject& o, float dy) {
    rt::Vec3 p = o.LocalPosition();
    p.y += dy;
    o.SetLocalPosition(p);
}

// The window leaves a frame on the screen while its fingerprint stays the same, so every
// change a player could see must change it, and an idle screen must keep it.
TEST_F(ScenePicturesTest, AFramesFingerprintHoldsWhileIdleAndChangesWithWhatIsSeen) {
    Seconds(3);  // past the menu's opening fade
    // The mystery gift's pulse is the menu's one motion by design, and a player sees it: it
    // changes the fingerprint. Held, the rest of the menu is checked for standing still.
    rt::SceneObject* gift = Runtime().Find(control_paths::kRandomGift);
    ASSERT_NE(gift, nullptr);
    const auto pulsing = app::FrameSignature(Runtime(), kW, kH);
    Frames(10);
    EXPECT_NE(app::FrameSignature(Runtime(), kW, kH), pulsing) << "the gift's pulse is drawn";
    ASSERT_EQ(rt::Tweens::Pause(*gift), 1);
    Frames(1);
    const auto idle = app::FrameSignature(Runtime(), kW, kH);
    Frames(30);
    EXPECT_EQ(app::FrameSignature(Runtime(), kW, kH), idle) << "the idle menu keeps redrawing";
    EXPECT_NE(app::FrameSignature(Runtime(), kW + 1, kH), idle) << "a resized window";

    auto* title = Get<rt::Text>("Canvas_Menu/Title");
    ASSERT_NE(title, nullptr);
    const std::string words = title->text;
    title->text = "SARAVENTA";
    EXPECT_NE(app::FrameSignature(Runtime(), kW, kH), idle) << "changed words";
    title->text = words;
    title->color.a = 0.5f;
    EXPECT_NE(app::FrameSignature(Runtime(), kW, kH), idle) << "a faded label";
    title->color.a = 1;
    EXPECT_EQ(app::FrameSignature(Runtime(), kW, kH), idle);

    auto* card = Get<rt::Button>("Canvas_Menu/TablePanel/BtnColorGame");
    ASSERT_NE(card, nullptr);
    rt::UIInput::PointerDown(Runtime(), card->ScreenRect().Center());
    EXPECT_NE(app::FrameSignature(Runtime(), kW, kH), idle) << "a pressed button";
    rt::UIInput::PointerUp(Runtime(), {5, 1075});
    EXPECT_EQ(app::FrameSignature(Runtime(), kW, kH), idle);

    // A die on a table no camera shows changes nothing on the menu.
    ColorDice* hidden = Runtime().FindAll<ColorDice>().front();
    Lift(hidden->Object(), 0.5f);
    EXPECT_EQ(app::FrameSignature(Runtime(), kW, kH), idle) << "an unseen die";
    Lift(hidden->Object(), -0.5f);

    OpenTable(SelectGame::ColorGame);
    Frames(2);
    const auto table = app::FrameSignature(Runtime(), kW, kH);
    ColorDice* die = Runtime().FindAll<ColorDice>().front();
    // A resting die trembles in the last digits of its pose; no one could see it.
    Lift(die->Object(), 2e-6f);
    EXPECT_EQ(app::FrameSignature(Runtime(), kW, kH), table) << "a tremble";
    Lift(die->Object(), -2e-6f);
    Lift(die->Object(), 0.01f);
    EXPECT_NE(app::FrameSignature(Runtime(), kW, kH), table) << "a die that moved";
    Lift(die->Object(), -0.01f);
    auto* gauge = Get<rt::Slider>("ColorGameCanvas/PowerSlider");
    ASSERT_NE(gauge, nullptr);
    gauge->SetValue(gauge->Value() + 0.1f);
    EXPECT_NE(app::FrameSignature(Runtime(), kW, kH), table) << "the power set";
}

// Where only some controls change (the gifts pulse on an idle table), the window draws their
// pixels alone over the frame it drew before: that must be the frame drawn whole, every pixel.
TEST_F(ScenePicturesTest, DrawingOnlyTheChangedControlsGivesTheWholeFrame) {
    OpenTable(SelectGame::ColorGame);
    Seconds(3);  // past the opening fade
    Surface kept(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888));
    ASSERT_TRUE(kept);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(kept.get());
    ASSERT_NE(sdl, nullptr);
    {
        app::Renderer renderer(sdl);
        renderer.DrawsOn([&kept] { return kept.get(); });
        std::vector<app::ControlMark> before, after;
        std::uint64_t viewBefore = 0, viewAfter = 0;
        app::FrameSignature(Runtime(), kW, kH, &viewBefore, &before);
        renderer.DrawFrame(Runtime());
        int parts = 0;
        std::vector<int> areas;
        // Last, a button moved aside for a frame, and back: its old place must be drawn too.
        auto* red = Get<rt::Button>("ColorGameCanvas/BtnRed");
        ASSERT_NE(red, nullptr);
        for (int round = 0; round < 4; ++round) {
            for (int i = 0; i < 15; ++i) {
                Frames(1);
                if (round == 3 && i < 2) {
                    const float by = i == 0 ? 90.0f : -90.0f;
                    red->rect.x += by;
                    if (red->targetGraphic) red->targetGraphic->rect.x += by;
                }
                app::FrameSignature(Runtime(), kW, kH, &viewAfter, &after);
                std::optional<SDL_Rect> part;
                if (viewAfter == viewBefore) part = app::ChangedArea(before, after, kW, kH);
                if (part && part->w > 0 && part->h > 0) {
                    ++parts;
                    areas.push_back(part->w * part->h);
                }
                renderer.DrawFrame(Runtime(), part ? &*part : nullptr);
                std::swap(before, after);
                viewBefore = viewAfter;
            }
            SDL_RenderFlush(sdl);
            Surface whole = Render();
            ASSERT_TRUE(whole);
            int differ = 0;
            SDL_Point first{-1, -1};
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    const Rgb a = PixelAt(kept.get(), x, y), b = PixelAt(whole.get(), x, y);
                    if (a.r != b.r || a.g != b.g || a.b != b.b) {
                        if (differ++ == 0) first = {x, y};
                    }
                }
            EXPECT_EQ(differ, 0) << "after " << parts << " parts drawn, first at " << first.x
                                 << ", " << first.y;
        }
        EXPECT_GT(parts, 20) << "the gifts' pulse is drawn in parts";
        std::sort(areas.begin(), areas.end());
        ASSERT_FALSE(areas.empty());
        EXPECT_LT(areas[areas.size() / 2], kW * kH / 10) << "a pulse is a small part";
    }
    SDL_DestroyRenderer(sdl);
}

}  // namespace

namespace {

// The colour-blind aid's six symbols must be told apart by shape alone: painted in one size,
// every two of them differ on a good share of the pixels they ink.
TEST_F(ScenePicturesTest, TheSixColourSymbolsDifferFromEachOther) {
    constexpr int kSize = 64;
    std::vector<std::vector<bool>> shapes;
    for (int i = 0; i < 6; ++i) {
        Surface s(app::PaintSprite(scenes::ColourSymbols::SymbolPicture(i), kSize, nullptr));
        ASSERT_TRUE(s) << scenes::ColourSymbols::SymbolPicture(i);
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_ARGB8888, 0);
        ASSERT_NE(argb, nullptr);
        std::vector<bool> ink;
        int dark = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                Uint32 raw = 0;
                std::memcpy(&raw, static_cast<const Uint8*>(argb->pixels) + y * argb->pitch + x * 4,
                            4);
                Uint8 r = 0, g = 0, b = 0, a = 0;
                SDL_GetRGBA(raw, argb->format, &r, &g, &b, &a);
                const bool isInk = a > 128 && r + g + b < 200;
                ink.push_back(isInk);
                dark += isInk;
            }
        SDL_FreeSurface(argb);
        EXPECT_GT(dark, kSize * kSize / 20) << "symbol " << i << " is nearly empty";
        shapes.push_back(ink);
    }
    for (std::size_t a = 0; a < shapes.size(); ++a)
        for (std::size_t b = a + 1; b < shapes.size(); ++b) {
            int differ = 0, either = 0;
            for (std::size_t k = 0; k < shapes[a].size(); ++k) {
                differ += shapes[a][k] != shapes[b][k];
                either += shapes[a][k] || shapes[b][k];
            }
            // Of the pixels either one inks, a good share is inked by one alone.
            EXPECT_GT(differ * 100, either * 15)
                << "symbols " << a << " and " << b << " look alike";
        }
}

}  // namespace

namespace {

// The help's rules are broken into lines by hand; each line is drawn whole, never with a
// word or two left over on a line of their own.
TEST_F(ScenePicturesTest, TheHelpKeepsItsLinesAsTheyWereBroken) {
    for (SelectGame table : {SelectGame::ColorGame, SelectGame::Pasi, SelectGame::Roleta}) {
        OpenTable(table, true, false);
        Frames(2);
        auto* rules = Get<rt::Text>(control_paths::InfoCanvas(table) + "/Card/Rules");
        ASSERT_NE(rules, nullptr);
        const std::string words = rules->text;
        const int authored = 1 + static_cast<int>(std::count(words.begin(), words.end(), '\n'));
        for (auto [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{960, 540}}) {
            Surface surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
            SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface.get());
            ASSERT_NE(sdl, nullptr);
            int lines = 0;
            {
                app::Renderer renderer(sdl, SDL_PIXELFORMAT_ARGB8888);
                renderer.DrawFrame(Runtime());
                const int with = renderer.LastStats().textLines;
                rules->text.clear();
                renderer.DrawFrame(Runtime());
                lines = with - renderer.LastStats().textLines;
                rules->text = words;
            }
            SDL_DestroyRenderer(sdl);
            EXPECT_EQ(lines, authored) << ToString(table) << " at " << w << "x" << h;
        }
        RestartProgram();
    }
}

}  // namespace
