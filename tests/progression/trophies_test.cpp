// The trophies controller on a small authored list of its own, with rows made from a plain
// template: wins advance tiers, completed tiers pay stars, rows redraw and every call saves.
#include <gtest/gtest.h>

#include <fstream>

#include "core/number_format.h"
#include "core/star_money_manager.h"
#include "platform/data_files.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/settings_store.h"
#include "progression/save_files.h"
#include "progression/trophies_manager.h"
#include "progression/trophies_prefab.h"
#include "support/headless.h"

namespace {

using Quorvalen::StarMoneyManager;
using save_files::Json;
using testing_support::HeadlessTest;
using testing_support::TempDir;
using Tier = TrophiesScriptableObject::TrophiesCount;

// One more than the three tiers of each authored trophy, so the last circle and picture must stay
// hidden in every expected list.
constexpr int kCircles = 4;

// The enums are written as their integers, as the asset file stores them. A tier fills either
// colour or number and leaves the other at 0. The description is made from the title, so a test
// can foresee it: "Dos 2" gives "Dos 2 text".
Json TierJson(int sg, int colour, int number, const std::string& title, int goal, int reward,
              int count = 0) {
    return Json{{"selectGame", sg},
                {"colorNameWin", colour},
                {"numberNameWin", number},
                {"trophiesTitle", title},
                {"trophiesDescription", title + " text"},
                {"isFinishMission", false},
                {"trophiesCurrentNum", count},
                {"trophiesGoalNum", goal},
                {"starReward", reward}};
}

// The sprite name serves as the description too, and the trophy starts on its first tier.
Json TrophyJson(const std::string& sprite, std::vector<Json> tiers) {
    return Json{{"nameDescription", sprite},
                {"itemSprite", sprite},
                {"currentProgressId", 0},
                {"trophiesCount", tiers}};
}

// Rivod Ozoz red twice, Roleta red, Pasi Dos; each trophy with three tiers.
Json AuthoredList() {
    // The tests address trophies by their place in this list, 0 to 3, so the order must stay. The
    // first two share table and colour, which lets one win advance both.
    Json trophies = Json::array();
    trophies.push_back(TrophyJson(
        "color_red", {TierJson(1, 1, 0, "Red A1", 10, 100), TierJson(1, 1, 0, "Red A2", 20, 100),
                      TierJson(1, 1, 0, "Red A3", 30, 0)}));
    trophies.push_back(TrophyJson(
        "color_red_b", {TierJson(1, 1, 0, "Red B1", 5, 100), TierJson(1, 1, 0, "Red B2", 6, 100),
                        TierJson(1, 1, 0, "Red B3", 7, 0)}));
    trophies.push_back(TrophyJson(
        "roleta_red", {TierJson(2, 1, 0, "Wheel 1", 10, 100), TierJson(2, 1, 0, "Wheel 2", 20, 100),
                       TierJson(2, 1, 0, "Wheel 3", 30, 0)}));
    // The last tier has a small goal and a large reward on purpose: five wins run past the goal of
    // 2, and a wrongly paid 500 would show in the wallet at once.
    trophies.push_back(TrophyJson(
        "dice_2", {TierJson(3, 0, 2, "Dos 1", 10, 40), TierJson(3, 0, 2, "Dos 2", 20, 90),
                   TierJson(3, 0, 2, "Dos 3", 2, 500)}));
    return Json{{"trophies", trophies}};
}

// Whether the row template authors its first circle and first tier picture hidden.
bool authorFirstHidden = false;

// A plain row: picture, texts, bar and four circles and four tier pictures, all shown (or the
// first of each hidden).
rt::SceneObject& BuildRow(rt::Runtime& rt, rt::SceneObject* parent) {
    // Serves as the controller's row template. The controller gets this function and calls it for
    // its rows, passing the parent they hang under.
    rt::SceneObject& row = rt.Create("TrophyRow", parent);
    auto& p = row.AddComponent<TrophiesPrefab>();
    // Makes a child object with a text on it and returns the text, ready to store in the row's
    // field.
    auto text = [&](const char* name) { return &rt.Create(name, &row).AddComponent<rt::Text>(); };
    p.itemImage = &rt.Create("Item", &row).AddComponent<rt::Image>();
    p.trophiesTitleText = text("Title");
    p.trophiesDescriptionText = text("Description");
    p.trophiesProgressText = text("Percent");
    p.trophiesStarRewardText = text("Reward");
    p.progressBarImage = &rt.Create("Bar", &row).AddComponent<rt::Image>();
    for (int i = 0; i < kCircles; ++i) {
        p.progressCircles.push_back(&rt.Create("Circle" + std::to_string(i), &row));
        p.trophiesImage.push_back(&rt.Create("Tier" + std::to_string(i), &row));
    }
    // Hides the first of each so that a test can tell what the controller sets itself from what it
    // leaves as the template made it.
    if (authorFirstHidden) {
        p.progressCircles[0]->SetActive(false);
        p.trophiesImage[0]->SetActive(false);
    }
    return row;
}

// Gives each test its own settings, asset folder and wallet. Start may be called several times in
// one test, with the old manager destroyed in between, to stand for further runs of the program
// over the same save file.
class TrophiesTest : public HeadlessTest {
protected:
    // The list and the marker are on disk before the folder is handed to Resources, so a lookup
    // finds them from the start.
    TrophiesTest() : store_(rt::SettingsDatabase::InMemory("test")) {
        rt::SettingsStore::Install(store_.get());
        WriteAsset(AuthoredList());
        // The stream is a temporary, closed at the end of this statement, so the empty marker file
        // exists before the next line runs.
        std::ofstream(assets_.Path() / rt::Resources::kMarker) << "";
        rt::Resources::SetAssetDirectory(assets_.Path());
    }
    // Undoes the state that outlives a test: the template flag, the asset folder and the installed
    // store. The store is uninstalled here, in the body, because store_ is destroyed afterwards
    // and the installed pointer would then dangle.
    ~TrophiesTest() override {
        authorFirstHidden = false;
        rt::Resources::SetAssetDirectory({});
        rt::SettingsStore::Install(nullptr);
    }

    void WriteAsset(const Json& list) {
        std::filesystem::create_directories(assets_.Path() / "Trophies");
        // The temporary stream closes with the statement, so the text is complete on disk when the
        // function returns.
        std::ofstream(assets_.Path() / "Trophies" / "Trophies Object.json") << list.dump(2);
    }

    /// The main scene's part that trophies need: the star wallet and the controller with its
    /// authored record set, mirror and rows; then the first frame.
    TrophiesManager& Start() {
        // A second Start in one test finds the wallet still there, because the tests destroy the
        // manager's object alone. Making another would split the payments between two wallets.
        if (!StarMoneyManager::Instance) {
            stars_ = &Runtime().Create("Stars").AddComponent<StarMoneyManager>();
            // Set before the first frame, so the balance starts at 0 and later equals exactly what
            // the trophies paid.
            stars_->INITIAL_STARMONEY = 0;
        }
        rt::SceneObject& panel = Runtime().Create("Panel");
        rt::SceneObject& o = Runtime().Create("TrophiesManager");
        auto& tm = o.AddComponent<TrophiesManager>();
        // The authored list goes in before the first frame. A save file, if there is one, takes
        // its place during that frame, so loading the asset later would wipe the saved progress.
        save_files::LoadAsset(TrophiesManager::kResourcePath, tm.trophiesObject);
        save_files::LoadAsset(TrophiesManager::kResourcePath, tm.dyanamic_trophiesObject);
        tm.trophiesPanel = &panel;
        tm.trophiesPrefabObject = BuildRow;
        // The rows are built in this frame. Row and the checks on trophiesObjects need it to have
        // run.
        Frames(1);
        return tm;
    }

    // Reads the tier now in play, so after a completion it returns the next one. A test that wants
    // the completed tier must index trophiesCount itself.
    static const Tier& TierOf(const TrophiesManager& tm, int trophy) {
        const auto& t = tm.trophiesObject.trophies[static_cast<std::size_t>(trophy)];
        return t.trophiesCount[static_cast<std::size_t>(t.currentProgressId)];
    }
    // Rows stand in the same order as the trophies, so one index serves for both.
    static TrophiesPrefab& Row(const TrophiesManager& tm, int trophy) {
        return *tm.trophiesObjects[static_cast<std::size_t>(trophy)]
                    ->GetComponent<TrophiesPrefab>();
    }
    // Reads the circles' own flags, not whether a parent hides them.
    static std::vector<bool> Circles(const TrophiesPrefab& row) {
        std::vector<bool> shown;
        for (auto* c : row.progressCircles) shown.push_back(c->ActiveSelf());
        return shown;
    }
    static std::vector<bool> Pictures(const TrophiesPrefab& row) {
        std::vector<bool> shown;
        for (auto* c : row.trophiesImage) shown.push_back(c->ActiveSelf());
        return shown;
    }
    std::filesystem::path File() const { return DataDir() / "Trophies Object.dat"; }
    /// The record set in the save file, read back as the next run reads it.
    TrophiesScriptableObject Saved() const {
        return save_files::Load<TrophiesScriptableObject>(
            Rijndael(), TrophiesManager::JSON_ENCRPYTED_KEY, TrophiesManager::kResourcePath,
            "Trophies Object");
    }

    // Owns the database, while the settings store keeps a plain pointer to it.
    std::unique_ptr<rt::SettingsDatabase> store_;
    TempDir assets_;
    // Owned by the runtime, and null until Start has made the wallet.
    StarMoneyManager* stars_ = nullptr;
};

// Starting up reads and draws but does not save; the file first appears with a progress call.
TEST_F(TrophiesTest, AFreshStartShowsTheAuthoredTrophiesAndWritesNoFile) {
    TrophiesManager& tm = Start();
    EXPECT_EQ(TrophiesManager::Instance, &tm);
    ASSERT_EQ(tm.trophiesObjects.size(), 4u);
    EXPECT_EQ(Row(tm, 3).trophiesTitleText->text, "Dos 1");
    EXPECT_EQ(Row(tm, 3).trophiesStarRewardText->text, "40");
    EXPECT_EQ(Row(tm, 3).trophiesProgressText->text, "0%");
    EXPECT_EQ(Row(tm, 0).itemImage->sprite.name, "color_red");
    EXPECT_EQ(Circles(Row(tm, 0)), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(Pictures(Row(tm, 0)), (std::vector<bool>{true, false, false, false}));
    EXPECT_FALSE(std::filesystem::exists(File()));
}

// A win is matched by table and by colour or number, and every match advances, not just the first
// one found.
TEST_F(TrophiesTest, AWinAdvancesEveryTrophyOfItsTableAndColourAndNoOther) {
    TrophiesManager& tm = Start();
    tm.SetProgressOfTheTrophiesColorGame(SelectGame::ColorGame, ColorNameWin::Red_Win, 2);
    EXPECT_EQ(TierOf(tm, 0).trophiesCurrentNum, 2) << "first Rivod Ozoz red trophy";
    EXPECT_EQ(TierOf(tm, 1).trophiesCurrentNum, 2) << "second Rivod Ozoz red trophy";
    EXPECT_EQ(TierOf(tm, 2).trophiesCurrentNum, 0) << "a Rivod Ozoz win is no Roleta win";
    tm.SetProgressOfTheTrophiesColorGame(SelectGame::Roleta, ColorNameWin::Red_Win, 1);
    EXPECT_EQ(TierOf(tm, 2).trophiesCurrentNum, 1);
    EXPECT_EQ(TierOf(tm, 0).trophiesCurrentNum, 2) << "a Roleta win is no Rivod Ozoz win";
    // No trophy in the list counts blue or Uno, so these two calls must leave all the counts
    // alone.
    tm.SetProgressOfTheTrophiesColorGame(SelectGame::ColorGame, ColorNameWin::Blue_Win, 3);
    tm.SetProgressOfTheTrophiesPasi(SelectGame::Pasi, NumberNameWin::Uno_Win, 1);
    EXPECT_EQ(TierOf(tm, 0).trophiesCurrentNum, 2);
    EXPECT_EQ(TierOf(tm, 3).trophiesCurrentNum, 0);
    // 2 of 10 on the first trophy and 1 of 10 on the third.
    EXPECT_EQ(Row(tm, 0).trophiesProgressText->text, "20%");
    EXPECT_EQ(Row(tm, 2).trophiesProgressText->text, "10%");
}

// A colour win first looks at the count already there. Below goal less one it adds the win; from
// goal less one on it completes the tier instead and adds nothing.
TEST_F(TrophiesTest, AColourTierCompletesOnTheWinAfterGoalLessOneAndPaysAHundred) {
    TrophiesManager& tm = Start();
    // 8 is still below 9, so the three dice are added and the count runs past the goal to 11.
    tm.trophiesObject.trophies[0].trophiesCount[0].trophiesCurrentNum = 8;
    tm.SetProgressOfTheTrophiesColorGame(SelectGame::ColorGame, ColorNameWin::Red_Win, 3);
    EXPECT_EQ(TierOf(tm, 0).trophiesCurrentNum, 11) << "8 of 10 and a three-dice win";
    EXPECT_EQ(tm.trophiesObject.trophies[0].currentProgressId, 0);
    // The bar takes the plain quotient 11 / 10, with no cap at 1.
    EXPECT_EQ(Row(tm, 0).progressBarImage->fillAmount, 1.1f);
    const int before = stars_->StarMoney();
    // The count of 11 is now past goal less one, so this win completes the tier. The next tier
    // starts at 0, with nothing carried over.
    tm.SetProgressOfTheTrophiesColorGame(SelectGame::ColorGame, ColorNameWin::Red_Win, 1);
    const auto& trophy = tm.trophiesObject.trophies[0];
    EXPECT_EQ(trophy.currentProgressId, 1);
    EXPECT_TRUE(trophy.trophiesCount[0].isFinishMission);
    EXPECT_EQ(trophy.trophiesCount[0].trophiesCurrentNum, 11)
        << "the completing win counts nowhere";
    EXPECT_EQ(trophy.trophiesCount[1].trophiesCurrentNum, 0);
    // The second red trophy (goal 5) only went from 3 to 4: one tier paid.
    EXPECT_EQ(TierOf(tm, 1).trophiesCurrentNum, 4);
    EXPECT_EQ(stars_->StarMoney() - before, 100) << "a fixed 100, whatever the star reward";
}

// Nine single wins bring the count to 9. The tenth finds goal less one, completes the tier and
// redraws the row for the next, so no draw shows 100%.
TEST_F(TrophiesTest, WithMultiplierOneAColourTierCompletesOnTheTenthWinNeverPastNinetyPercent) {
    TrophiesManager& tm = Start();
    std::vector<std::string> shown;
    for (int win = 1; win <= 9; ++win) {
        tm.SetProgressOfTheTrophiesColorGame(SelectGame::Roleta, ColorNameWin::Red_Win, 1);
        shown.push_back(Row(tm, 2).trophiesProgressText->text);
    }
    EXPECT_EQ(shown.back(), "90%");
    EXPECT_EQ(tm.trophiesObject.trophies[2].currentProgressId, 0);
    tm.SetProgressOfTheTrophiesColorGame(SelectGame::Roleta, ColorNameWin::Red_Win, 1);
    EXPECT_EQ(tm.trophiesObject.trophies[2].currentProgressId, 1) << "the tenth win completes";
    // The wallet began at 0 and one tier completed, so the whole balance is that payment.
    EXPECT_EQ(stars_->StarMoney(), 100);
}

// Pasi completes one step later than the colour tables: the win that takes 9 to 10 is still added
// and shown, and the next one finds the goal reached and completes the tier.
TEST_F(TrophiesTest, APasiTierShowsAHundredPercentUntilTheNextWinPaysItsReward) {
    TrophiesManager& tm = Start();
    tm.trophiesObject.trophies[3].trophiesCount[0].trophiesCurrentNum = 9;
    tm.SetProgressOfTheTrophiesPasi(SelectGame::Pasi, NumberNameWin::Dos_Win, 1);
    EXPECT_EQ(TierOf(tm, 3).trophiesCurrentNum, 10);
    EXPECT_EQ(Row(tm, 3).trophiesProgressText->text, "100%");
    EXPECT_EQ(tm.trophiesObject.trophies[3].currentProgressId, 0);
    // Reaching the goal pays nothing yet.
    EXPECT_EQ(stars_->StarMoney(), 0);
    tm.SetProgressOfTheTrophiesPasi(SelectGame::Pasi, NumberNameWin::Dos_Win, 1);
    EXPECT_EQ(tm.trophiesObject.trophies[3].currentProgressId, 1);
    EXPECT_EQ(stars_->StarMoney(), 40) << "the completed tier's own star reward";
}

// While the program runs, an advance shows the new tier's circle and picture and leaves the
// earlier ones on.
TEST_F(TrophiesTest, ARowThatAdvancedShowsTheNextTierAndOneMoreCircle) {
    TrophiesManager& tm = Start();
    // The count is put at the goal directly, so a single win crosses into the second tier.
    tm.trophiesObject.trophies[3].trophiesCount[0].trophiesCurrentNum = 10;
    tm.SetProgressOfTheTrophiesPasi(SelectGame::Pasi, NumberNameWin::Dos_Win, 1);
    const TrophiesPrefab& row = Row(tm, 3);
    EXPECT_EQ(row.trophiesTitleText->text, "Dos 2");
    EXPECT_EQ(row.trophiesDescriptionText->text, "Dos 2 text");
    EXPECT_EQ(row.trophiesStarRewardText->text, "90");
    // The row keeps its own copy of count and goal, and both must now be the second tier's: 0 of
    // 20.
    EXPECT_EQ(row.trophiesCurrentNum, 0);
    EXPECT_EQ(row.trophiesGoalNum, 20);
    EXPECT_EQ(row.trophiesProgressText->text, "0%");
    EXPECT_EQ(Circles(row), (std::vector<bool>{true, true, false, false}));
    // Picture 0 stays on beside picture 1 here. A row drawn anew after a restart shows the picture
    // of its current tier and does not touch picture 0.
    EXPECT_EQ(Pictures(row), (std::vector<bool>{true, true, false, false}));
}

// The last tier has no successor, so it is neither marked finished nor paid, and its count stays
// within the goal.
TEST_F(TrophiesTest, TheLastTierPaysNothingAndStopsAtItsLimit) {
    TrophiesManager& tm = Start();
    auto& trophy = tm.trophiesObject.trophies[3];
    trophy.currentProgressId = 2;  // "Dos 3": goal 2, reward 500
    // The count goes 1, 2 and then holds at 2 through the three remaining wins.
    for (int win = 0; win < 5; ++win)
        tm.SetProgressOfTheTrophiesPasi(SelectGame::Pasi, NumberNameWin::Dos_Win, 1);
    EXPECT_EQ(trophy.currentProgressId, 2);
    EXPECT_EQ(trophy.trophiesCount[2].trophiesCurrentNum, 2);
    EXPECT_FALSE(trophy.trophiesCount[2].isFinishMission);
    EXPECT_EQ(stars_->StarMoney(), 0);
}

TEST_F(TrophiesTest, EveryCallSavesEvenWhenNothingMatched) {
    TrophiesManager& tm = Start();
    // No authored trophy counts white, so this call changes no progress, yet the file must appear.
    tm.SetProgressOfTheTrophiesColorGame(SelectGame::Roleta, ColorNameWin::White_Win, 1);
    ASSERT_TRUE(std::filesystem::exists(File()));
    // Compares the whole record set, so a field lost in writing or reading shows up here.
    EXPECT_EQ(Saved(), tm.trophiesObject);
    tm.Add();
    EXPECT_EQ(Saved().trophies[0].trophiesCount[0].trophiesCurrentNum, 1) << "Add is one red win";
    // soup holds the bytes last written, so its size must match the file's.
    EXPECT_EQ(tm.soup.size(), std::filesystem::file_size(File()));
}

TEST_F(TrophiesTest, ProgressSurvivesARestartWithPicturesCirclesAndTierReached) {
    {
        TrophiesManager& tm = Start();
        // Set in memory alone; the win below is what saves it, with a count of 1 in the third
        // tier.
        tm.trophiesObject.trophies[1].currentProgressId = 2;
        tm.SetProgressOfTheTrophiesColorGame(SelectGame::ColorGame, ColorNameWin::Red_Win, 1);
        // Ends the first run: the reference dies with its object, and the block closes so that it
        // cannot be used again.
        Runtime().DestroyImmediate(tm.Object());
    }
    // Rows drawn at tier 2: circles 1 and 2 and picture 2; circle 0 and picture 0 keep the
    // state the template gave them, shown or hidden.
    for (const bool hidden : {false, true}) {
        // Must be set before Start, which builds the rows in its first frame.
        authorFirstHidden = hidden;
        TrophiesManager& tm = Start();
        const TrophiesPrefab& row = Row(tm, 1);
        EXPECT_EQ(row.trophiesTitleText->text, "Red B3");
        EXPECT_EQ(row.trophiesCurrentNum, 1);
        EXPECT_EQ(Circles(row), (std::vector<bool>{!hidden, true, true, false}));
        EXPECT_EQ(Pictures(row), (std::vector<bool>{!hidden, false, true, false}));
        // Removes this manager before the next pass starts another over the same file.
        Runtime().DestroyImmediate(tm.Object());
    }
}

// Each pass loads what the one before saved and adds a single win, so the count is 1 after the
// first and 5 after the last. That stays under the goal of 10, so the tier does not change.
TEST_F(TrophiesTest, PicturesAndProgressSurviveManySaveAndLoadCycles) {
    for (int cycle = 0; cycle < 5; ++cycle) {
        TrophiesManager& tm = Start();
        tm.SetProgressOfTheTrophiesPasi(SelectGame::Pasi, NumberNameWin::Dos_Win, 1);
        EXPECT_EQ(TierOf(tm, 3).trophiesCurrentNum, cycle + 1);
        // The sprite name has been through the save file as well and must still be the authored
        // one.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Row(tm, i).itemImage->sprite.name,
                      AuthoredList()["trophies"][static_cast<std::size_t>(i)]["itemSprite"])
                << "cycle " << cycle;
        Runtime().DestroyImmediate(tm.Object());
    }
}

TEST_F(TrophiesTest, AShorterSavedListGainsTheAuthoredTrophiesAtTheNextSave) {
    // A file from a release with fewer trophies: the first one well on its way.
    Json old = AuthoredList();
    // The right side copies the first trophy into a new array before the assignment replaces the
    // old one.
    old["trophies"] = Json::array({old["trophies"][0]});
    old["trophies"][0]["trophiesCount"][0]["trophiesCurrentNum"] = 6;
    std::vector<std::uint8_t> soup;
    // Written with the same key and file name that Saved uses, and before Start, because the
    // manager takes the file up in its first frame.
    save_files::WriteFile(save_files::Dump(old), Rijndael(), TrophiesManager::JSON_ENCRPYTED_KEY,
                          "Trophies Object", soup);
    TrophiesManager& tm = Start();
    // In memory the list keeps the saved length; the missing trophies join when it is next
    // written.
    EXPECT_EQ(tm.trophiesObject.trophies.size(), 1u);
    // The loaded list has no Pasi trophy to advance, so this call serves to save.
    tm.SetProgressOfTheTrophiesPasi(SelectGame::Pasi, NumberNameWin::Dos_Win, 1);
    const auto saved = Saved();
    ASSERT_EQ(saved.trophies.size(), 4u);
    EXPECT_EQ(saved.trophies[0].trophiesCount[0].trophiesCurrentNum, 6) << "progress kept";
    EXPECT_EQ(saved.trophies[3].itemSprite, "dice_2");
}

TEST(TrophiesProgressText, GeneralFormatWithSevenSignificantDigits) {
    // Fixes the decimal sign as a point, so the expected texts do not depend on the machine's
    // locale.
    UseNumberLocale("C");
    struct Case {
        int count, goal;
        const char* text;
    };
    // 1 of 3 ends in 4 because of single precision: a third times 100 as a float is about
    // 33.333336, which seven digits show as 33.33334. Trailing zeros are dropped, and 11 of 10
    // gives 110% without a cap.
    for (const Case c :
         {Case{1, 3, "33.33334%"}, Case{9, 10, "90%"}, Case{2, 3, "66.66667%"}, Case{0, 7, "0%"},
          Case{10, 10, "100%"}, Case{11, 10, "110%"}, Case{1, 8, "12.5%"}, Case{1, 1000, "0.1%"}}) {
        EXPECT_EQ(TrophiesPrefab::ProgressText(c.count, c.goal), c.text)
            << c.count << " of " << c.goal;
    }
}

}  // namespace
