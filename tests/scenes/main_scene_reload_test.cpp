// The main scene is built anew at every load (PLAY AGAIN reloads it): a reload must give the
// scene a fresh build gives, a tap must reach the control a player sees on top, and only the
// table on screen takes part in the simulation.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "platform/physics.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/ui.h"
#include "scenes/control_paths.h"
#include "scenes/scenes.h"
#include "session/script_runner.h"
#include "support/main_scene_fixture.h"

namespace {

using testing_support::MainSceneTest;

// Every object of the scene with what it is made of: path, shown flag, component count, and
// the text of each label; count-downs (hh:mm:ss) are left out, as the clock runs between reads.
std::vector<std::string> Outline(rt::Runtime& rt) {
    std::vector<std::string> lines;
    const std::regex clock(R"(\d\d:\d\d:\d\d)");
    auto walk = [&](auto& self, const rt::SceneObject& o) -> void {
        std::string line = o.Path() + (o.ActiveSelf() ? " shown " : " hidden ") +
                           std::to_string(o.Components().size());
        if (const auto* text = o.GetComponent<rt::Text>())
            if (!std::regex_search(text->text, clock)) line += " \"" + text->text + "\"";
        lines.push_back(line);
        for (std::size_t i = 0; i < o.ChildCount(); ++i) self(self, *o.Child(i));
    };
    for (const auto& root : rt.Roots())
        if (!root->IsDestroyed()) walk(walk, *root);
    return lines;
}

// The control a tap at `at` reaches, found the long way: the last raycast target under it in
// drawing order, and the control it belongs to.
rt::Selectable* TopControlTheLongWay(rt::Runtime& rt, rt::Vec2 at) {
    if (!rt::Rect{0, 0, rt::kReferenceWidth, rt::kReferenceHeight}.Contains(at)) return nullptr;
    const auto order = rt::UIInput::DrawOrder(rt);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (!(*it)->raycastTarget || !(*it)->ScreenRect().Contains(at)) continue;
        for (rt::SceneObject* o = &(*it)->Object(); o; o = o->Parent()) {
            if (auto* s = o->GetComponent<rt::Selectable>()) return s;
            if (o->GetComponent<rt::Canvas>()) break;
        }
        return nullptr;
    }
    return nullptr;
}

class MainSceneReload : public MainSceneTest {
protected:
    void Reload() {
        Runtime().LoadScene(scenes::kMainScene);
        Frames(2);
    }
    void ExpectTapsReachTheTopControl(const char* where) {
        SCOPED_TRACE(where);
        int controls = 0;
        for (float x = 10; x < rt::kReferenceWidth; x += 37)
            for (float y = 10; y < rt::kReferenceHeight; y += 31) {
                rt::Selectable* expected = TopControlTheLongWay(Runtime(), {x, y});
                controls += expected != nullptr;
                ASSERT_EQ(rt::UIInput::HitTest(Runtime(), {x, y}), expected) << x << ", " << y;
            }
        EXPECT_GT(controls, 20) << "the grid meets the screen's controls";
    }
};

TEST_F(MainSceneReload, AReloadBuildsTheSceneAFreshStartBuilds) {
    Frames(1);
    const std::vector<std::string> fresh = Outline(Runtime());
    ASSERT_GT(fresh.size(), 500u);
    for (int reload = 1; reload <= 2; ++reload) {
        SCOPED_TRACE(reload);
        Reload();
        EXPECT_EQ(Outline(Runtime()), fresh);
    }
}

TEST_F(MainSceneReload, ATapReachesTheControlDrawnOnTopOnTheMenuAndAtEachTable) {
    ExpectTapsReachTheTopControl("menu");
    for (SelectGame table : {SelectGame::ColorGame, SelectGame::Roleta, SelectGame::Pasi}) {
        Reload();
        OpenTable(table, true, false);
        ExpectTapsReachTheTopControl("table with its help open");
        Tap(control_paths::HelpClose(table));
        ExpectTapsReachTheTopControl("table");
    }
}

TEST_F(MainSceneReload, OnlyTheTableOnScreenIsSimulated) {
    Frames(2);
    const rt::PhysicsWorld& world = rt::PhysicsWorld::Of(Runtime());
    const std::size_t all = world.BodyCount();
    const std::size_t atMenu = world.SimulatedBodyCount();
    ASSERT_LT(atMenu, all);
    std::size_t tablesOwn = 0;
    for (SelectGame table : {SelectGame::ColorGame, SelectGame::Pasi}) {
        SCOPED_TRACE(CanvasOf(table));
        Reload();
        OpenTable(table);
        Frames(2);
        ASSERT_EQ(world.BodyCount(), all);
        ASSERT_GT(world.SimulatedBodyCount(), atMenu);
        tablesOwn += world.SimulatedBodyCount() - atMenu;
    }
    EXPECT_EQ(atMenu + tablesOwn, all)
        << "each table's bodies are simulated while it is shown, and only then";
}

}  // namespace
