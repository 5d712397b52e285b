// The colour-blind aid: off until the player turns it on, kept across program runs, and then
// every colour of both colour tables carries its own symbol, the same wherever it appears.
#include "scenes/colour_symbols.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/render.h"
#include "platform/scene_object.h"
#include "scenes/control_paths.h"
#include "scenes/ui_builders.h"
#include "support/main_scene_fixture.h"
#include "tables/color_dice.h"

using namespace testing_support;

namespace {

// Finds the option whose colour is nearly this one: the red, green and blue differences must add
// up to less than 0.02, which leaves room for float rounding. Alpha is ignored, and -1 means that
// no option matches.
int OptionOf(rt::Color c) {
    for (int i = 0; i < 6; ++i) {
        const rt::Color o = scenes::palette::Options[static_cast<std::size_t>(i)];
        if (std::abs(o.r - c.r) + std::abs(o.g - c.g) + std::abs(o.b - c.b) < 0.02f) return i;
    }
    return -1;
}

class ColourSymbolsTest : public MainSceneTest {
protected:
    // Each colour's face, sector and button carries its colour's symbol (or, when off, none).
    void ExpectSymbols(bool on) {
        // Counted because the loop would pass without checking anything if no dice were found.
        // Three dice with six faces make 18.
        int faces = 0;
        for (ColorDice* d : Runtime().FindAll<ColorDice>()) {
            const auto* mesh = d->Object().GetComponent<rt::MeshRenderer>();
            ASSERT_NE(mesh, nullptr);
            for (const rt::FaceLook& f : mesh->faces) {
                const int option = OptionOf(f.color);
                ASSERT_GE(option, 0);
                // A die face names its picture directly, so off means an empty name.
                EXPECT_EQ(f.picture, on ? scenes::ColourSymbols::SymbolPicture(option) : "");
                ++faces;
            }
        }
        EXPECT_EQ(faces, 18);
        const auto* wheel =
            Runtime().Find("RoletaTable/Wheel/Disc")->GetComponent<rt::MeshRenderer>();
        ASSERT_EQ(wheel->sectors.size(), 12u);
        for (const rt::FaceLook& s : wheel->sectors)
            EXPECT_EQ(s.picture, on ? scenes::ColourSymbols::SymbolPicture(OptionOf(s.color)) : "");
        for (SelectGame table : {SelectGame::ColorGame, SelectGame::Roleta})
            for (int i = 0; i < 6; ++i) {
                // A button keeps its symbol's sprite in both states, and the switch only shows or
                // hides the object.
                auto* symbol = Runtime().Find(control_paths::Option(table, i) + "/Symbol");
                ASSERT_NE(symbol, nullptr);
                EXPECT_EQ(symbol->ActiveSelf(), on);
                EXPECT_EQ(symbol->GetComponent<rt::Image>()->sprite.name,
                          scenes::ColourSymbols::SymbolPicture(i));
            }
        for (int i = 1; i <= 6; ++i) {
            auto* mark = Runtime().Find("ColorGameTable/Square" + std::to_string(i) + "/Symbol");
            ASSERT_NE(mark, nullptr);
            // The board's marks are meshes, so here it is the renderer's visible flag that follows
            // the switch.
            EXPECT_EQ(mark->GetComponent<rt::MeshRenderer>()->visible, on);
        }
    }
};

// Goes through both changes and restarts after each, so on and off must both be stored.
TEST_F(ColourSymbolsTest, OffByDefaultThenTheSwitchTurnsItOnForGoodAndOffAgain) {
    Frames(2);
    EXPECT_EQ(Get<rt::Text>("Canvas_Menu/BtnSymbols/Label")->text, "OFF");
    ExpectSymbols(false);
    // No frame runs between the tap and the checks: the label and all the symbols must change at
    // once.
    Tap("Canvas_Menu/BtnSymbols");
    EXPECT_EQ(Get<rt::Text>("Canvas_Menu/BtnSymbols/Label")->text, "ON");
    ExpectSymbols(true);

    RestartProgram();
    Frames(2);
    EXPECT_EQ(Get<rt::Text>("Canvas_Menu/BtnSymbols/Label")->text, "ON");
    ExpectSymbols(true);
    // A shuffle turns the dice; the symbols stay with their colours.
    OpenTable(SelectGame::ColorGame);
    Tap("ColorGameCanvas/BtnMove");
    Frames(2);
    ExpectSymbols(true);

    RestartProgram();
    Frames(2);
    // The restart came back with the symbols on, so a single tap turns them off.
    Tap("Canvas_Menu/BtnSymbols");
    ExpectSymbols(false);
    RestartProgram();
    Frames(2);
    ExpectSymbols(false);
}

}  // namespace
