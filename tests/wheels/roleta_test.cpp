/*
 * Plays the Roleta table through its own controls and checks how the power sets the turns, where
 * the wheel stops, what the result pays and what stays the same between runs. The controller holds
 * the angles, UIManager the state of the round and the winning colour, and GameManager the bet
 * buttons and stakes, so most checks read more than one of them. A round goes from Playing to
 * Complete when the wheel stops, and the result panel follows 1.3 seconds later. Restart reloads
 * the scene and replaces the controller, which is why the tests reach it through its instance
 * pointer each time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "core/money_manager.h"
#include "flow/ui_manager.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "support/main_scene_fixture.h"
#include "tables/game_manager.h"
#include "wheels/roleta_manager.h"

using Quorvalen::MoneyManager;
using testing_support::MainSceneTest;

namespace {

constexpr const char* kPower = "RoletaCanvas/PowerSlider";
constexpr const char* kSpin = "RoletaCanvas/BtnSpin";
constexpr const char* kMove = "RoletaCanvas/BtnMove";
constexpr const char* kRestart = "RoletaCanvas/BtnRestart";
constexpr const char* kHelp = "RoletaInfoCanvas";
constexpr const char* kCloseHelp = "RoletaInfoCanvas/Card/BtnClose";

// Longer than a spin and the pause before its result.
constexpr float kSpinAndResultSeconds = 7;

}  // namespace

class RoletaTest : public MainSceneTest {
protected:
    // The controller's first frame (the random rest step) runs before the help is closed.
    void OpenRoleta(bool play = true) { OpenTable(SelectGame::Roleta, play, false); }
    void OpenRoletaAndCloseHelp(bool play = true) { OpenTable(SelectGame::Roleta, play, true); }
    void Stake(const char* option, const std::string& amount) {
        // The qualifier is required: this method hides the base method of the same name, so a
        // plain call with three arguments would not compile.
        MainSceneTest::Stake(SelectGame::Roleta, option, amount);
    }
    // Sets the power, lets one frame read it, and presses spin.
    void Spin(float power) {
        Slide(kPower, power);
        Frames(1);
        Tap(kSpin);
    }
    // Runs frames until the wheel has stopped; false when it never did.
    bool RunUntilStopped() {
        // The limit of 600 frames keeps a wheel that doesn't stop from hanging the test. The state
        // is read before each frame, and the read after the loop covers the last one. True means
        // the wheel has stopped, not that its result is showing.
        for (int i = 0; i < 600; ++i) {
            if (Ui().GetGameState() == GameState::Complete) return true;
            Frames(1);
        }
        return Ui().GetGameState() == GameState::Complete;
    }
    bool Shown(rt::SceneObject* o) { return o && o->ActiveInHierarchy(); }
    // Must be called while the scene is loaded; a reference kept across a restart would point at
    // the replaced controller.
    RoletaManager& Wheel() { return *RoletaManager::instance; }
    UIManager& Ui() { return *UIManager::instance; }
    GameManager& Desk() { return *GameManager::instance; }
};

// ---------------------------------------------------------------------------------------------
// Power

struct PowerCase {
    const char* name;
    float slider;
    int fullCircles;
    // The power, a dash with two spaces on either side, and the turns; the spacing is part of the
    // match.
    const char* logLine;
};

void PrintTo(const PowerCase& c, std::ostream* os) {
    *os << c.name;
}

class RoletaPowerTest : public RoletaTest, public ::testing::WithParamInterface<PowerCase> {};

TEST_P(RoletaPowerTest, FullCirclesFollowThePowerBands) {
    const PowerCase& c = GetParam();
    OpenRoletaAndCloseHelp();
    Wheel()._sectorsAngles = {90};
    // Opened before the spin, since the line is logged when the button is pressed.
    rt::Log::Capture log;
    Spin(c.slider);
    EXPECT_EQ(Wheel().fullCircles, c.fullCircles);
    // With the sector fixed at 90, power 0.3 gives -(90 + 1800) = -1890, and 0.29, with no full
    // turn, gives just -90.
    EXPECT_EQ(Wheel().finalAngle, -(90.0f + 360.0f * static_cast<float>(c.fullCircles)));
    EXPECT_TRUE(log.Contains(rt::LogLevel::Info, c.logLine))
        << "expected the line \"" << c.logLine << '"';
    EXPECT_EQ(Ui().GetGameState(), GameState::Playing);
}

// A band includes its upper limit: 0.4 still gives 5 and 0.41 gives 10. Below 0.3 no band applies
// and the count stays as it was, which is 0 on a fresh load.
INSTANTIATE_TEST_SUITE_P(
    Bands, RoletaPowerTest,
    ::testing::Values(PowerCase{"ThreeTenthsGivesFive", 0.3f, 5, "0.3  -  5"},
                      PowerCase{"FourTenthsGivesFive", 0.4f, 5, "0.4  -  5"},
                      PowerCase{"JustAboveFourTenthsGivesTen", 0.41f, 10, "0.41  -  10"},
                      PowerCase{"SixTenthsGivesTen", 0.6f, 10, "0.6  -  10"},
                      PowerCase{"EightTenthsGivesFifteen", 0.8f, 15, "0.8  -  15"},
                      PowerCase{"JustAboveEightTenthsGivesTwenty", 0.81f, 20, "0.81  -  20"},
                      PowerCase{"JustBelowThreeTenthsOnAFreshLoadGivesNone", 0.29f, 0,
                                "0.29  -  0"},
                      PowerCase{"TheLeastPowerOnAFreshLoadGivesNone", 0.1f, 0, "0.1  -  0"}),
    [](const ::testing::TestParamInfo<PowerCase>& row) { return std::string(row.param.name); });

TEST_F(RoletaTest, PowerIsTheSliderRoundedToHundredthsWithHalvesToEven) {
    struct Row {
        float slider;
        float power;
    };
    OpenRoletaAndCloseHelp();
    // 0.125 and 0.375 are exact in binary, so they are true halves: 12.5 goes to the even 12 and
    // 37.5 to the even 38. Rounding halves upwards would give 0.13 for the first. 0.554 is an
    // ordinary case that rounds down.
    for (const Row& r : {Row{0.125f, 0.12f}, Row{0.375f, 0.38f}, Row{0.554f, 0.55f}}) {
        Slide(kPower, r.slider);
        Frames(1);
        EXPECT_EQ(Wheel().powerValue, r.power) << "slider " << r.slider;
        EXPECT_EQ(Wheel().backround->fillAmount, r.slider) << "the gauge shows the slider itself";
    }
}

// ---------------------------------------------------------------------------------------------
// Landing and result

struct SectorCase {
    float sector;
    float power;
    float finalAngle;
    float restAngle;
    ColorNameWin colour;
    const char* word;
    // A pointer to a member, because the sprites belong to the controller and each row gets a new
    // one; the row names the field, and it is read from the controller in place at the check.
    rt::Sprite RoletaManager::*picture;
};

TEST_F(RoletaTest, TheDrawnSectorAndTheTurnsGiveTheFinalAndRestAngles) {
    // Power 0.35 gives 5 turns, so sector 0 ends at -1800; 0.9 gives 20, so 330 ends at -(330 +
    // 7200) = -7530. Without the whole turns they rest at 0 and -330.
    const SectorCase rows[] = {
        {0, 0.35f, -1800, 0, ColorNameWin::Green_Win, "BERDE", &RoletaManager::colorSpriteGreen},
        {330, 0.9f, -7530, -330, ColorNameWin::Red_Win, "PULA", &RoletaManager::colorSpriteRed},
    };
    for (const SectorCase& r : rows) {
        SCOPED_TRACE("sector " + std::to_string(r.sector));
        RestartProgram();
        OpenRoletaAndCloseHelp(false);
        Wheel()._sectorsAngles = {r.sector};
        Spin(r.power);
        // Checked before time passes: the sector and the final angle are settled at the press, and
        // the turn only plays them out.
        EXPECT_EQ(Wheel().randomFinalAngle, r.sector);
        EXPECT_EQ(Wheel().finalAngle, r.finalAngle);
        Seconds(kSpinAndResultSeconds);
        EXPECT_EQ(Ui().GetGameState(), GameState::Complete);
        EXPECT_EQ(Wheel().startAngle, r.restAngle);
        EXPECT_EQ(Ui().colorName, r.colour);
        EXPECT_EQ(Wheel().colorNameWinText->text, r.word);
        EXPECT_EQ(Wheel().colorWinImage->sprite, Wheel().*r.picture);
    }
}

TEST_F(RoletaTest, TheWheelLandsExactlyOnTheFinalAngleAndStaysThere) {
    OpenRoletaAndCloseHelp(false);
    Wheel()._sectorsAngles = {120};
    Spin(0.7f);
    ASSERT_EQ(Wheel().finalAngle, -5520.0f);
    // Built from the full angle and not from -120, because the comparison is exact and a
    // quaternion can change sign after whole turns while showing the same position.
    const rt::Quat landed = rt::Quat::Euler(0, 0, -5520.0f);

    // Just before the spin time runs out the wheel still turns.
    Frames(290);
    EXPECT_EQ(Ui().GetGameState(), GameState::Playing);
    EXPECT_FALSE(Wheel().wheel->LocalRotation() == landed);

    ASSERT_TRUE(RunUntilStopped());
    EXPECT_TRUE(Wheel().wheel->LocalRotation() == landed);
    // -5520 plus sixteen turns, 5760, is 240, the same place as the signed -120 in startAngle.
    EXPECT_NEAR(Wheel().WheelAngle(), 240.0f, 1e-3f);
    EXPECT_EQ(Wheel().startAngle, -120.0f);
    Frames(120);
    EXPECT_TRUE(Wheel().wheel->LocalRotation() == landed) << "the wheel stays put after the spin";
}

TEST_F(RoletaTest, RedWinningPaysFiveTimesItsStakeAndKeepsTheOthers) {
    OpenRoletaAndCloseHelp();
    Stake("BtnRed", "100");
    Stake("BtnBlue", "50");
    // The stakes leave the balance when they are placed: 1000 - 100 - 50 = 850.
    ASSERT_EQ(MoneyManager::Instance->Money(), 850);
    // Installed before the spin so that the sounds of the turn and of the result are both
    // recorded.
    rt::SilentAudioBackend& audio = rt::SilentAudioBackend::InstallNew();
    Wheel()._sectorsAngles = {150};
    Spin(0.5f);
    EXPECT_FALSE(Desk().roleta_btnRed->interactable) << "the spin locks the bet buttons";
    Seconds(kSpinAndResultSeconds);

    // The red stake of 100 brings 500 on top of the 850, and the 50 on blue is lost.
    EXPECT_EQ(MoneyManager::Instance->Money(), 1350);
    EXPECT_EQ(Desk().roleta_InventoryBetBlue, 50) << "the losing stake is not returned";
    EXPECT_EQ(Ui().colorName, ColorNameWin::Red_Win);
    EXPECT_EQ(Wheel().colorNameWinText->text, "PULA");
    EXPECT_TRUE(Desk().roleta_btnRed->interactable) << "the winning button keeps its bright look";
    EXPECT_FALSE(Desk().roleta_btnRed->Enabled()) << "but no longer reacts";
    // The losing button is the reverse of the winning one: dimmed through interactable, while its
    // component stays enabled.
    EXPECT_FALSE(Desk().roleta_btnBlue->interactable);
    EXPECT_TRUE(Desk().roleta_btnBlue->Enabled());
    EXPECT_TRUE(Shown(Wheel().btnWatchStarAd));
    EXPECT_TRUE(Shown(Wheel().btnRestart));
    EXPECT_FALSE(Shown(&Wheel().btnSpin->Object()));
    EXPECT_EQ(audio.EventsFor("Sound_Pula").size(), 1u);
    EXPECT_EQ(audio.EventsFor("WheelSound").size(), 1u);
    EXPECT_TRUE(audio.EventsFor("Sound_Asul").empty());
}

TEST_F(RoletaTest, AnAngleOutsideTheTableAwardsNothingButStillOpensTheResult) {
    OpenRoletaAndCloseHelp();
    Stake("BtnRed", "100");
    ASSERT_EQ(MoneyManager::Instance->Money(), 900);
    const rt::Sprite authoredPicture = Wheel().colorWinImage->sprite;
    // 45 lies between two sectors, so no colour matches and the round has no winner.
    Wheel()._sectorsAngles = {45};
    Spin(0.5f);
    ASSERT_TRUE(RunUntilStopped());
    EXPECT_EQ(Wheel().startAngle, -45.0f);

    // The result opens 1.3 game seconds after the wheel stops, not before.
    Seconds(1.2f);
    EXPECT_FALSE(Shown(Wheel().rewardPanel));
    // 1.2 and 1.4 seconds lie on either side of the 1.3 second pause, so a pause clearly shorter
    // or longer fails one of the two checks.
    Seconds(0.2f);
    EXPECT_TRUE(Shown(Wheel().rewardPanel));
    EXPECT_TRUE(Shown(Wheel().btnRestart));
    EXPECT_FALSE(Shown(&Wheel().btnMove->Object()));

    EXPECT_EQ(MoneyManager::Instance->Money(), 900);
    EXPECT_EQ(Ui().colorName, ColorNameWin::None);
    EXPECT_EQ(Wheel().colorNameWinText->text, "");
    EXPECT_EQ(Wheel().colorWinImage->sprite, authoredPicture);
    EXPECT_FALSE(Desk().roleta_btnRed->interactable) << "no highlight";
    EXPECT_FALSE(Shown(Wheel().btnWatchStarAd));
}

// ---------------------------------------------------------------------------------------------
// Moving the resting wheel, and the help panel

TEST_F(RoletaTest, MoveWalksTheRestStepsAndWrapsToZero) {
    OpenRoletaAndCloseHelp();
    ASSERT_GE(Wheel().newRandomNummer, 1) << "the wheel never starts at 0";
    ASSERT_LE(Wheel().newRandomNummer, 11);
    // The opening step is random, so the wheel is first walked to step 1. From step 4 that takes
    // nine presses, passing 11 and 0; the bound stops the loop if the step does not advance.
    for (int i = 0; i < 12 && Wheel().newRandomNummer != 1; ++i) Tap(kMove);
    ASSERT_EQ(Wheel().newRandomNummer, 1);
    EXPECT_NEAR(Wheel().WheelAngle(), 30.0f, 1e-3f);

    std::vector<float> angles;
    for (int i = 0; i < 11; ++i) {
        Tap(kMove);
        angles.push_back(Wheel().startAngle);
        EXPECT_NEAR(Wheel().WheelAngle(), Wheel().startAngle, 1e-3f) << "press " << i + 1;
    }
    // Starting from step 1, eleven presses visit the other eleven steps, with 0 last.
    EXPECT_EQ(angles, (std::vector<float>{60, 90, 120, 150, 180, 210, 240, 270, 300, 330, 0}));
    EXPECT_EQ(Wheel().newRandomNummer, 0);
}

TEST_F(RoletaTest, TheHelpPanelOpensOncePerRunOfTheProgram) {
    EXPECT_FALSE(Shown(Runtime().Find(kHelp))) << "not while the menu is up";
    OpenRoleta();
    EXPECT_TRUE(Shown(Runtime().Find(kHelp))) << "the first time the Roleta opens";
    Tap(kCloseHelp);

    // A new round reloads the scene and returns to the Roleta: the panel stays closed.
    Spin(0.5f);
    // The spin has to finish first, because the restart button comes with the result.
    Seconds(kSpinAndResultSeconds);
    RoletaManager* before = RoletaManager::instance;
    Tap(kRestart);
    ASSERT_TRUE(UntilReloaded());
    // Gives the fresh controller its first frame, the point at which it would have opened the help
    // panel.
    Frames(1);
    ASSERT_NE(RoletaManager::instance, nullptr);
    EXPECT_NE(RoletaManager::instance, before) << "a fresh controller";
    EXPECT_TRUE(Shown(Runtime().Find("RoletaCanvas")));
    EXPECT_FALSE(Shown(Runtime().Find(kHelp)));
    // Reloads through the UI manager directly, without the button, and the panel must stay closed
    // on this route too.
    Ui().Restart();
    ASSERT_TRUE(UntilReloaded());
    Frames(1);
    EXPECT_FALSE(Shown(Runtime().Find(kHelp)));

    // A new run of the program shows it again.
    RestartProgram();
    EXPECT_FALSE(Shown(Runtime().Find(kHelp)));
    OpenRoleta();
    // The memory of having shown the panel lasts for one run of the program; kept in the saved
    // settings, it would make this check fail.
    EXPECT_TRUE(Shown(Runtime().Find(kHelp)));
}

// ---------------------------------------------------------------------------------------------
// Determinism

TEST_F(RoletaTest, FiveSpinsFromAFixedSeedLandOnTheSameSectors) {
    // Each spin's sector is the draw of its round's seed, and the seeds follow from the
    // session's seed; a change to how they are drawn or used shifts these values; when such a
    // change is intended, take the new ones from the message.
    const std::vector<float> expected{270, 90, 210, 30, 210};
    OpenRoletaAndCloseHelp(false);
    std::vector<float> sectors;
    for (int i = 0; i < 5; ++i) {
        Spin(0.5f);
        // Read right after the press, because the restart below replaces the controller that holds
        // it.
        sectors.push_back(Wheel().randomFinalAngle);
        Seconds(kSpinAndResultSeconds);
        Tap(kRestart);
        ASSERT_TRUE(UntilReloaded());
        Frames(1);
    }
    std::ostringstream actual;
    for (float s : sectors) actual << s << ", ";
    // The sectors are whole degrees, which a float holds exactly, so comparing without a tolerance
    // is sound.
    EXPECT_EQ(sectors, expected) << "actual sectors: " << actual.str();
}
