// The Pasi round through the real main scene, next to the Rivod Ozoz: number faces, settlement
// in the order Uno to Sais, holder pictures, the shared dice layers, and each table reading
// only while it is selected.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/money_manager.h"
#include "flow/ui_manager.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/scene_object.h"
#include "support/die_turns.h"
#include "support/main_scene_fixture.h"
#include "tables/color_dice.h"
#include "tables/color_game_manager.h"
#include "tables/game_manager.h"
#include "tables/number_dice.h"
#include "tables/number_game_manager.h"

using Quorvalen::MoneyManager;
using testing_support::MainSceneTest;
using testing_support::Showing;

namespace {

constexpr const char* kSpin = "PasiCanvas/BtnSpin";

}  // namespace

class PasiTest : public MainSceneTest {
protected:
    void Open() {
        OpenTable(SelectGame::Pasi);
        Frames(1);
    }
    void Stake(const std::string& button, const std::string& amount) {
        MainSceneTest::Stake(SelectGame::Pasi, button, amount);
    }
    bool ThrowUntilPlaying(float power) {
        Slide("PasiCanvas/PowerSlider", power);
        Frames(1);
        Tap(kSpin);
        for (int i = 0; i < 600 && Ui().GetGameState() != GameState::Playing; ++i) Frames(1);
        return Ui().GetGameState() == GameState::Playing;
    }
    NumberDice& Die(int i) { return *Round().numberDices[static_cast<std::size_t>(i)]; }
    rt::Rigidbody& Body(int i) { return *Die(i).Body(); }
    // Lays die `i` on the flat of Pasi's mat (its table stands at x = 100), turned, asleep.
    void Lay(int i, rt::Quat turn) {
        Die(i).Object().SetLocalRotation(rt::Quat::Identity());
        Body(i).SetPositionAndRotation({97.0f + 3.0f * static_cast<float>(i), 0.5f, -2.0f}, turn);
        Body(i).Sleep();
    }
    rt::MeshRenderer& Mesh(rt::SceneObject& o) { return *o.GetComponent<rt::MeshRenderer>(); }
    NumberGameManager& Round() { return *NumberGameManager::Instance; }
    UIManager& Ui() { return *UIManager::instance; }
    GameManager& Desk() { return *GameManager::instance; }
};

TEST_F(PasiTest, NumberDiceReadTheirOwnFaceTable) {
    Open();
    ASSERT_TRUE(ThrowUntilPlaying(0.8f));
    struct Row {
        const char* name;
        rt::Quat turn;
        NumberNameWin reads;
    };
    const Row rows[] = {
        {"left up reads uno", Showing(NumberNameWin::Uno_Win), NumberNameWin::Uno_Win},
        {"up up reads tres", rt::Quat::Identity(), NumberNameWin::Tres_Win},
        {"the back-up edge reads dos", rt::Quat::AngleAxis(45, rt::Vec3::Right()),
         NumberNameWin::Dos_Win},
        {"the forward-up edge reads tres", rt::Quat::AngleAxis(-45, rt::Vec3::Right()),
         NumberNameWin::Tres_Win},
    };
    for (const Row& r : rows) {
        Die(0).Object().SetLocalRotation(rt::Quat::Identity());
        Body(0).SetPositionAndRotation({97, 3, -2}, r.turn);
        EXPECT_EQ(Die(0).GetDiceCount(), static_cast<int>(r.reads)) << r.name;
        EXPECT_EQ(Die(0).numberNameWin, r.reads) << r.name;
    }
    // The colour die turned the same way reads green.
    ColorDice& colour = *Runtime().FindAll<ColorDice>().at(0);
    colour.Object().SetLocalRotation(rt::Quat::Identity());
    colour.Body()->SetPositionAndRotation({0, 3, -2}, rt::Quat::Identity());
    EXPECT_EQ(colour.GetDiceCount(), static_cast<int>(ColorNameWin::Green_Win));
}

TEST_F(PasiTest, KwatroIsPaidBeforeSais) {
    Open();
    Stake("BtnKwatro", "100");
    Stake("BtnSais", "40");
    ASSERT_TRUE(ThrowUntilPlaying(0.6f));
    std::vector<int> credits;
    int last = MoneyManager::Instance->Money();
    MoneyManager::MoneyUpdated.Attach(&credits, [&](int money) {
        credits.push_back(money - last);
        last = money;
    });
    Lay(0, Showing(NumberNameWin::Sais_Win));
    Lay(1, Showing(NumberNameWin::Kwatro_Win));
    Lay(2, Showing(NumberNameWin::Kwatro_Win));
    Frames(1);
    MoneyManager::MoneyUpdated.Detach(&credits);
    ASSERT_EQ(Ui().GetGameState(), GameState::Complete);
    EXPECT_EQ(credits, (std::vector<int>{300, 80}));
    EXPECT_EQ(Round().kwatroMultiplier, 2);
    EXPECT_EQ(Round().saisMultiplier, 1);
    EXPECT_EQ(Desk().pasi_KwatroBetText->text, "300");
    EXPECT_EQ(Desk().pasi_SaisBetText->text, "80");
    EXPECT_TRUE(Desk().pasi_vfx4->ActiveInHierarchy());
    EXPECT_TRUE(Desk().pasi_vfx6->ActiveInHierarchy());
    EXPECT_FALSE(Desk().pasi_vfx1->ActiveInHierarchy());
}

TEST_F(PasiTest, ARethrowShowsARecordedDosByItsPictureOnTheSharedLayers) {
    Open();
    ASSERT_TRUE(ThrowUntilPlaying(0.8f));
    Lay(0, Showing(NumberNameWin::Dos_Win));
    Lay(1, rt::Quat::AngleAxis(45, rt::Vec3::Right()));  // on an edge: thrown again
    Lay(2, Showing(NumberNameWin::Singko_Win));
    Frames(1);
    ASSERT_TRUE(Round().isRepeat);
    Seconds(3.2f);
    ASSERT_TRUE(Round().btnSpin->interactable);
    rt::MeshRenderer& face = Mesh(*Round().dice1HolderTemp->Child(0));
    EXPECT_TRUE(face.Enabled());
    EXPECT_EQ(face.material->mainTexture, Round().textureDos);
    EXPECT_EQ(face.material->mainTexture, "dice_2");
    EXPECT_EQ(face.material->color, rt::Color::White()) << "the marker's colour is not touched";
    EXPECT_FALSE(Mesh(*Round().dice2HolderTemp).Enabled());
    // The recorded dice 1 and 3 no longer meet die 2: the same layers as the Rivod Ozoz's.
    rt::PhysicsWorld& world = rt::PhysicsWorld::Of(Runtime());
    EXPECT_FALSE(world.GetLayerCollision(9, 8));
    EXPECT_FALSE(world.GetLayerCollision(9, 10));
    EXPECT_FALSE(world.GetLayerCollision(8, 10));
    EXPECT_EQ(Body(1).Object().Layer(), 9);
}

TEST_F(PasiTest, EachTableReadsOnlyWhileItIsSelected) {
    Open();
    // The Rivod Ozoz's controller, woken by a visit, leaves its dice alone while Pasi plays.
    Ui().ColorGamePanels(true);
    Frames(1);
    Tap("ColorGameInfoCanvas/Card/BtnClose");
    ASSERT_TRUE(ThrowUntilPlaying(0.8f));
    ColorGameManager& rivod = *ColorGameManager::Instance;
    for (ColorDice* d : rivod.colorDices) d->Body()->Sleep();
    Frames(2);
    EXPECT_FALSE(rivod.dice1Complete);
    EXPECT_EQ(Ui().GetGameState(), GameState::Playing);
    // And Pasi's leaves its own dice alone while the Rivod Ozoz is selected (whose dice are
    // kept rolling, so that its own round goes on).
    Ui().SetSelectGame(SelectGame::ColorGame);
    for (int i = 0; i < 3; ++i) Lay(i, Showing(NumberNameWin::Uno_Win));
    for (int f = 0; f < 2; ++f) {
        for (ColorDice* d : rivod.colorDices) d->Body()->SetVelocity({0, 0.5f, 0});
        Frames(1);
    }
    EXPECT_EQ(Ui().GetGameState(), GameState::Playing);
    EXPECT_FALSE(Round().dice1Complete);
    Ui().SetSelectGame(SelectGame::Pasi);
    Frames(1);
    EXPECT_TRUE(Round().dice1Complete);
    EXPECT_EQ(Ui().GetGameState(), GameState::Complete);
}
