// The trophies screen in the real main scene: opened from the menu, paged, closed by BACK
// and by Escape, and showing what the wins advanced, also after the program restarts.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "core/star_money_manager.h"
#include "flow/game_wiring.h"
#include "platform/log.h"
#include "progression/save_files.h"
#include "progression/trophies_manager.h"
#include "progression/trophies_prefab.h"
#include "session/escape_key.h"
#include "session/script_runner.h"
#include "support/main_scene_fixture.h"
#include "tables/table_hooks.h"

namespace {

using testing_support::MainSceneTest;

// No helper keeps a pointer between calls: each looks its object up by path, so it reads the scene
// as it stands at that moment, also after RestartProgram.
class TrophiesScreenTest : public MainSceneTest {
protected:
    // Find also returns inactive objects, which lets a test ask for the closed screen and check
    // that it is hidden.
    rt::SceneObject* Screen() { return Runtime().Find("Canvas_Trophies"); }
    rt::SceneObject* Rows() { return Runtime().Find("Canvas_Trophies/Rows"); }
    std::string Page() { return Get<rt::Text>("Canvas_Trophies/PageText")->text; }
    bool Interactable(const std::string& path) { return Get<rt::Button>(path)->interactable; }
    /// The rows in view, by title.
    std::vector<std::string> Shown() {
        // A row counts when it and all its parents are active, so with the screen closed the list
        // comes back empty. Open the screen and run a frame before calling this.
        std::vector<std::string> titles;
        for (std::size_t i = 0; i < Rows()->ChildCount(); ++i)
            if (Rows()->Child(i)->ActiveInHierarchy())
                titles.push_back(
                    Rows()->Child(i)->GetComponent<TrophiesPrefab>()->trophiesTitleText->text);
        return titles;
    }
    // Searches the hidden rows too, so it works with the screen closed. The prefix leaves out the
    // tier, which ends the title: "Green Roller" would find "Green Roller - Bronze".
    TrophiesPrefab* RowTitled(const std::string& prefix) {
        for (std::size_t i = 0; i < Rows()->ChildCount(); ++i) {
            auto* row = Rows()->Child(i)->GetComponent<TrophiesPrefab>();
            // rfind with position 0 can match at the very start alone, which makes it a
            // starts-with test.
            if (row->trophiesTitleText->text.rfind(prefix, 0) == 0) return row;
        }
        // Callers use the result without a check, so a prefix that matches no title would crash
        // the test instead of failing it.
        return nullptr;
    }
};

// The menu and the screen trade places: whenever one is shown the other is hidden. HandleEscape
// returns true when it closed the screen and false on the menu, where there is nothing to close.
TEST_F(TrophiesScreenTest, TheMenuOpensItAndBackOrEscapeCloseIt) {
    rt::SceneObject* menu = Runtime().Find("Canvas_Menu");
    ASSERT_NE(Screen(), nullptr);
    EXPECT_FALSE(Screen()->ActiveSelf());
    Tap("Canvas_Menu/BtnTrophies");
    Frames(1);
    EXPECT_TRUE(Screen()->ActiveInHierarchy());
    EXPECT_FALSE(menu->ActiveSelf());
    EXPECT_EQ(Shown().size(), 4u);
    Tap("Canvas_Trophies/BtnBack");
    EXPECT_FALSE(Screen()->ActiveSelf());
    EXPECT_TRUE(menu->ActiveSelf());

    // Opened a second time so that Escape is tried from the same state as BACK was.
    Tap("Canvas_Menu/BtnTrophies");
    EXPECT_TRUE(app::HandleEscape(Runtime()));
    EXPECT_FALSE(Screen()->ActiveSelf());
    EXPECT_TRUE(menu->ActiveSelf());
    EXPECT_FALSE(app::HandleEscape(Runtime())) << "Escape on the menu leaves it be";
    EXPECT_TRUE(menu->ActiveSelf());
}

// Rows move by four, but the window stops at the last full page. With 18 rows that page starts at
// row 15, so the step after "13-16" moves two rows and gives "15-18", not "17-18".
TEST_F(TrophiesScreenTest, TheRowsScrollAPageAtATimeBetweenTheEnds) {
    Tap("Canvas_Menu/BtnTrophies");
    Frames(1);
    // Every page text below is worked out from 18 rows, so another count ends the test here.
    ASSERT_EQ(Rows()->ChildCount(), 18u);
    EXPECT_EQ(Page(), "1-4 OF 18");
    EXPECT_EQ(Shown().front(), "Green Roller - Bronze");
    EXPECT_FALSE(Interactable("Canvas_Trophies/BtnUp"));
    EXPECT_FALSE(TryTap("Canvas_Trophies/BtnUp")) << "a dimmed button takes no tap";
    std::vector<std::string> pages;
    // BtnDown dims once the last row is in view, and that ends the loop.
    while (Interactable("Canvas_Trophies/BtnDown")) {
        Tap("Canvas_Trophies/BtnDown");
        Frames(1);
        pages.push_back(Page());
        // Four taps reach the end. The bound stops the test if the button stays enabled for ever.
        ASSERT_LT(pages.size(), 10u);
    }
    EXPECT_EQ(pages,
              (std::vector<std::string>{"5-8 OF 18", "9-12 OF 18", "13-16 OF 18", "15-18 OF 18"}));
    EXPECT_EQ(Shown().size(), 4u);
    EXPECT_EQ(Shown().back(), "Sais Caller - Bronze");
    // A step up counts from where the window stands: 15 less 4 is 11, so the page reads "11-14"
    // and not the "9-12" met on the way down.
    Tap("Canvas_Trophies/BtnUp");
    Frames(1);
    EXPECT_EQ(Page(), "11-14 OF 18");
    // Leaving and coming back keeps the place in the list.
    Tap("Canvas_Trophies/BtnBack");
    Tap("Canvas_Menu/BtnTrophies");
    Frames(1);
    EXPECT_EQ(Page(), "11-14 OF 18");
}

// The wins are raised through the table hooks instead of played rounds, so the table, colour and
// count are exact.
TEST_F(TrophiesScreenTest, AWinShowsOnItsRowAndOutlivesARestart) {
    game_wiring::Install();
    // Taken before the wins, since the wallet's starting sum is no concern of this test. No tier
    // completes below, so the sum must come out unchanged.
    const int stars = Quorvalen::StarMoneyManager::Instance->StarMoney();
    table_hooks::Call(table_hooks::colorTrophy, SelectGame::ColorGame, ColorNameWin::Red_Win, 3);
    table_hooks::Call(table_hooks::pasiTrophy, SelectGame::Pasi, NumberNameWin::Dos_Win, 1);
    // Three dice towards a goal of ten give 30%. The Spinner row is for the same colour on the
    // other table and must not move.
    EXPECT_EQ(RowTitled("Red Roller")->trophiesProgressText->text, "30%");
    EXPECT_EQ(RowTitled("Red Spinner")->trophiesProgressText->text, "0%");
    table_hooks::Call(table_hooks::colorTrophy, SelectGame::Roleta, ColorNameWin::Red_Win, 1);
    EXPECT_EQ(RowTitled("Red Spinner")->trophiesProgressText->text, "10%");
    EXPECT_EQ(RowTitled("Red Roller")->trophiesProgressText->text, "30%");
    EXPECT_EQ(RowTitled("Dos Caller")->trophiesProgressText->text, "10%");
    // The file is there without any closing step, because the progress calls themselves save.
    EXPECT_TRUE(std::filesystem::exists(DataDir() / "Trophies Object.dat"));
    EXPECT_EQ(Quorvalen::StarMoneyManager::Instance->StarMoney(), stars);

    // The rows from before are not used past this point; RowTitled finds the new ones.
    RestartProgram();
    EXPECT_EQ(RowTitled("Red Roller")->trophiesProgressText->text, "30%");
    EXPECT_EQ(RowTitled("Red Spinner")->trophiesProgressText->text, "10%");
    EXPECT_EQ(RowTitled("Dos Caller")->trophiesProgressText->text, "10%");
}

// Runs a script file from the source tree against the live scene. Exit code 0 and an empty error
// stream together mean that no step failed.
TEST_F(TrophiesScreenTest, TheRunnerScriptThrowsTwiceAndShowsTheCounts) {
    std::ifstream script(std::string(SARAVENTO_SOURCE_DIR) + "/docs/scripts/trophies.txt");
    ASSERT_TRUE(script.good());
    std::ostringstream out, err;
    app::ScriptRunner runner(Runtime(), out, err);
    EXPECT_EQ(runner.Run(script), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    // The JSON dump is the first line of the output, so the text is cut at the first newline
    // before parsing.
    const auto dump = nlohmann::json::parse(out.str().substr(0, out.str().find('\n')));
    EXPECT_EQ(dump["texts"]["Canvas_Trophies/Title"], "TROPHIES");
    // Two throws of three dice: six dice counted on the Rivod Ozoz trophies, each shown row
    // at a tenth of its goal per die.
    int dice = 0;
    const auto& trophies = TrophiesManager::Instance->trophiesObject.trophies;
    for (std::size_t i = 0; i < trophies.size(); ++i) {
        // The first tier holds the whole count: one colour can gain at most 3 + 3 = 6 here, too
        // few to complete a goal of ten and move on to the next tier.
        const auto& tier = trophies[i].trophiesCount[0];
        if (tier.selectGame != SelectGame::ColorGame) continue;
        dice += tier.trophiesCurrentNum;
        const std::string percent =
            "Canvas_Trophies/Rows/TrophyRow" + std::to_string(i) + "/Percent";
        // Rows outside the visible page may be missing from the dump, so the percentage is
        // compared where there is one, while the dice are summed over all trophies.
        if (dump["texts"].contains(percent)) {
            EXPECT_EQ(dump["texts"][percent], std::to_string(tier.trophiesCurrentNum * 10) + "%");
        }
    }
    EXPECT_EQ(dice, 6);
}

// Checks the shipped trophy list itself, loaded straight from the assets with no scene.
TEST(AuthoredTrophies, EveryTableColourAndNumberHasALadderThatClimbs) {
    rt::Log::Capture log;
    TrophiesScriptableObject set;
    ASSERT_TRUE(save_files::LoadAsset(TrophiesManager::kResourcePath, set));
    EXPECT_TRUE(log.Lines().empty());
    // Repeated pairs fall together in the set, so a final size of 18 shows both that there is no
    // gap and that no trophy doubles another. Red on two tables makes two pairs.
    std::set<std::pair<int, int>> counted;  // (table, colour or number)
    for (const auto& trophy : set.trophies) {
        // With fewer than two tiers there would be no step to compare, and front and back would be
        // the same tier.
        ASSERT_GE(trophy.trophiesCount.size(), 2u) << trophy.nameDescription;
        EXPECT_FALSE(trophy.itemSprite.empty()) << trophy.nameDescription;
        const auto& first = trophy.trophiesCount.front();
        // Pasi trophies count a number and the other tables a colour, so the field to read depends
        // on the table. Zero in that field would mean the trophy counts nothing.
        const int what = first.selectGame == SelectGame::Pasi
                             ? static_cast<int>(first.numberNameWin)
                             : static_cast<int>(first.colorNameWin);
        EXPECT_NE(what, 0) << trophy.nameDescription;
        counted.insert({static_cast<int>(first.selectGame), what});
        for (std::size_t i = 1; i < trophy.trophiesCount.size(); ++i) {
            const auto& tier = trophy.trophiesCount[i];
            EXPECT_EQ(tier.selectGame, first.selectGame) << trophy.nameDescription;
            EXPECT_EQ(tier.colorNameWin, first.colorNameWin) << trophy.nameDescription;
            EXPECT_EQ(tier.numberNameWin, first.numberNameWin) << trophy.nameDescription;
            // Strictly greater: two tiers with the same goal fail as well.
            EXPECT_GT(tier.trophiesGoalNum, trophy.trophiesCount[i - 1].trophiesGoalNum)
                << trophy.nameDescription;
        }
        // The last tier pays nothing, so it does not promise stars.
        EXPECT_EQ(trophy.trophiesCount.back().starReward, 0) << trophy.nameDescription;
    }
    EXPECT_EQ(counted.size(), 18u) << "six colours on two tables and six numbers";
}

}  // namespace
