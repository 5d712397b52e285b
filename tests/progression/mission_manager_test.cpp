// The missions as the player meets them in the main scene: the board beside the table being
// played, wins counting only for the cards shown, sets completing a second later with their
// bonus, the cards' own ways to finish, and the records kept across runs of the program.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/money_manager.h"
#include "core/round_state.h"
#include "core/star_money_manager.h"
#include "flow/ui_manager.h"
#include "platform/audio.h"
#include "platform/dialog.h"
#include "platform/rijndael.h"
#include "platform/settings_store.h"
#include "progression/mission_manager.h"
#include "progression/mission_object.h"
#include "progression/pending_rewards.h"
#include "session/script_runner.h"
#include "support/main_scene_fixture.h"

namespace {

class MissionsTest : public testing_support::MainSceneTest {
protected:
    MissionsTest() : audio(rt::SilentAudioBackend::InstallNew()) {}

    MissionManager& Missions() { return *MissionManager::Instance; }
    MissionScriptableObject& Set(SelectGame t) { return *Missions().SetOf(t); }
    std::vector<rt::SceneObject*>& Panels(SelectGame t) { return *Missions().PanelsOf(Set(t)); }
    /// The cards of set k of table t, in their order.
    std::vector<MissionObject*> Cards(SelectGame t, int k) {
        std::vector<MissionObject*> cards;
        Panels(t)[static_cast<std::size_t>(k)]->GetComponentsInChildren(cards);
        return cards;
    }
    int Stars() { return Quorvalen::StarMoneyManager::Instance->StarMoney(); }
    int CoinShakes() { return static_cast<int>(audio.EventsFor("CoinShake").size()); }
    std::string SetLabel() { return Missions().missionSetText->text; }
    /// Finishes every card of set k of table t as a purchase would, with coins to spare.
    void BuyAll(SelectGame t, int k) {
        for (MissionObject* card : Cards(t, k)) {
            Quorvalen::MoneyManager::Instance->AddMoney(MissionObject::kPrice);
            card->Buy();
        }
    }

    rt::SilentAudioBackend& audio;
};

}  // namespace

TEST_F(MissionsTest, TheAuthoredSetsAreDealtThreeToAPanelWithTheFirstShown) {
    for (SelectGame t : {SelectGame::Roleta, SelectGame::ColorGame, SelectGame::Pasi}) {
        const MissionScriptableObject& set = Set(t);
        ASSERT_GE(set.missions.size(), 9u) << "at least three sets per table";
        EXPECT_EQ(Panels(t).size(), (set.missions.size() + 2) / 3);
        for (std::size_t k = 0; k < Panels(t).size(); ++k)
            EXPECT_EQ(Panels(t)[k]->ActiveSelf(), k == 0);
        // Goals rise from set to set, and both kinds of mission are offered.
        bool watch = false, buy = false;
        for (std::size_t i = 0; i < set.missions.size(); ++i) {
            watch = watch || set.missions[i].missionType == MissionType::WatchAds;
            buy = buy || set.missions[i].missionType == MissionType::Mission;
            if (i >= 3) {
                EXPECT_GE(set.missions[i].missionGoalNum, set.missions[i - 3].missionGoalNum);
            }
        }
        EXPECT_TRUE(watch && buy);
    }
    EXPECT_EQ(SetLabel(), "MISSION SET 1");
}

TEST_F(MissionsTest, AWinCountsOnlyForCardsShownAtTheMomentOfTheWin) {
    // On the menu the board is away: nothing is shown, nothing counts.
    Missions().ColorGameMission_FireMethod(SelectGame::ColorGame, ColorNameWin::Red_Win, 1);
    EXPECT_EQ(Set(SelectGame::ColorGame).missions[0].missionCurrentNum, 0);
    // At the table its board stands beside it: a three-dice red win adds 3 to the red card.
    OpenTable(SelectGame::ColorGame);
    Frames(2);
    ASSERT_EQ(Set(SelectGame::ColorGame).missions[0].colorNameWin, ColorNameWin::Red_Win);
    Missions().ColorGameMission_FireMethod(SelectGame::ColorGame, ColorNameWin::Red_Win, 3);
    EXPECT_EQ(Set(SelectGame::ColorGame).missions[0].missionCurrentNum, 3);
    // The Roleta's cards are not shown at the Rivod Ozoz.
    Missions().ColorGameMission_FireMethod(SelectGame::Roleta, ColorNameWin::Green_Win, 1);
    EXPECT_EQ(Set(SelectGame::Roleta).missions[0].missionCurrentNum, 0);
}

TEST_F(MissionsTest, CompletingASetShowsTheNextOneSecondLaterWithOneBonus) {
    OpenTable(SelectGame::Pasi);
    Frames(2);
    const int stars = Stars();
    BuyAll(SelectGame::Pasi, 0);
    EXPECT_EQ(Set(SelectGame::Pasi).currentMissionPanelID, 1) << "advanced at once";
    // The bonus is paid with the save of the next set number, not after the show.
    EXPECT_EQ(Stars(), stars + 100) << "paid at once";
    Seconds(0.9f);
    EXPECT_TRUE(Panels(SelectGame::Pasi)[0]->ActiveSelf()) << "not before the second";
    EXPECT_EQ(CoinShakes(), 0);
    Seconds(0.2f);
    EXPECT_FALSE(Panels(SelectGame::Pasi)[0]->ActiveSelf());
    EXPECT_TRUE(Panels(SelectGame::Pasi)[1]->ActiveSelf());
    EXPECT_EQ(Stars(), stars + 100);
    EXPECT_EQ(CoinShakes(), 1);
    EXPECT_EQ(SetLabel(), "MISSION SET 2");
    Seconds(3);
    EXPECT_EQ(Stars(), stars + 100) << "one bonus per set";
}

TEST_F(MissionsTest, ASetAlreadyCompletePaysItsOwnBonusAndTheChainIsSaved) {
    // Set 1 was finished earlier (bought before a crash, say): completing set 0 pays twice.
    for (auto& m : Set(SelectGame::Roleta).missions)
        if (&m - Set(SelectGame::Roleta).missions.data() >= 3 &&
            &m - Set(SelectGame::Roleta).missions.data() < 6)
            m.isFinishMission = true;
    Missions().SaveData(Set(SelectGame::Roleta));
    RestartProgram();
    OpenTable(SelectGame::Roleta);
    Frames(2);
    const int stars = Stars();
    BuyAll(SelectGame::Roleta, 0);
    // Both sets are paid and the set the chain ends on is saved in the same step.
    EXPECT_EQ(Stars(), stars + 200);
    EXPECT_EQ(Set(SelectGame::Roleta).currentMissionPanelID, 2);
    Seconds(1.05f);
    EXPECT_EQ(Stars(), stars + 200);
    EXPECT_TRUE(Panels(SelectGame::Roleta)[2]->ActiveSelf());
    EXPECT_EQ(SetLabel(), "MISSION SET 3");
    // After a restart the board shows the set the chain ended on, not a finished one.
    RestartProgram();
    EXPECT_EQ(Set(SelectGame::Roleta).currentMissionPanelID, 2);
    EXPECT_EQ(Stars(), stars + 200);
}

TEST_F(MissionsTest, CompletingTheLastSetPaysOnceAndTheSetStays) {
    const int last = static_cast<int>(Panels(SelectGame::ColorGame).size()) - 1;
    Set(SelectGame::ColorGame).currentMissionPanelID = last;
    Missions().SaveData(Set(SelectGame::ColorGame));
    RestartProgram();
    OpenTable(SelectGame::ColorGame);
    Frames(2);
    ASSERT_TRUE(Panels(SelectGame::ColorGame)[static_cast<std::size_t>(last)]->ActiveSelf());
    const int stars = Stars();
    BuyAll(SelectGame::ColorGame, last);
    Seconds(2.5f);
    EXPECT_EQ(Stars(), stars + 100);
    EXPECT_EQ(Set(SelectGame::ColorGame).currentMissionPanelID, last);
    EXPECT_TRUE(Panels(SelectGame::ColorGame)[static_cast<std::size_t>(last)]->ActiveSelf());
}

TEST_F(MissionsTest, LeavingDuringTheSecondDoesNotCompleteTheNextSet) {
    OpenTable(SelectGame::Pasi);
    Frames(2);
    const int stars = Stars();
    BuyAll(SelectGame::Pasi, 0);
    Tap("PasiCanvas/BtnBack");  // the board goes with the table: no card is shown any more
    Seconds(3);
    EXPECT_EQ(Stars(), stars + 100);
    EXPECT_EQ(Set(SelectGame::Pasi).currentMissionPanelID, 1) << "set 1 was never played";
}

TEST_F(MissionsTest, EachTabShowsItsTablesSetNumber) {
    Set(SelectGame::Roleta).currentMissionPanelID = 2;
    Set(SelectGame::ColorGame).currentMissionPanelID = 1;
    for (auto [tab, label] : {std::pair{1, "MISSION SET 3"}, std::pair{2, "MISSION SET 2"},
                              std::pair{3, "MISSION SET 1"}}) {
        Missions().OnPress_MissionActiveTab(tab);
        EXPECT_EQ(SetLabel(), label) << "tab " << tab;
    }
    Missions().OnPress_MissionActiveTab(4);
    EXPECT_EQ(SetLabel(), "MISSION SET 1") << "an unknown tab changes nothing";
    // Tapped as the player does, on the missions screen.
    Tap("Canvas_Menu/BtnMissions");
    Frames(1);
    Tap("Canvas_Missions/Screen/BtnTabRoleta");
    EXPECT_EQ(SetLabel(), "MISSION SET 3");
}

TEST_F(MissionsTest, BuyingTakesExactly5000AndRefusesBelowIt) {
    OpenTable(SelectGame::ColorGame);
    Frames(2);
    MissionObject* card = Cards(SelectGame::ColorGame, 0)[0];
    ASSERT_EQ(card->missionType, MissionType::Mission);
    auto& wallet = *Quorvalen::MoneyManager::Instance;
    wallet.RemoveMoney(wallet.Money() - 4999);
    card->Buy();
    EXPECT_FALSE(card->IsFinish());
    EXPECT_EQ(wallet.Money(), 4999);
    EXPECT_EQ(audio.EventsFor("Error").size(), 1u);
    wallet.AddMoney(1);
    card->Buy();
    EXPECT_TRUE(card->IsFinish());
    EXPECT_EQ(wallet.Money(), 0);
    EXPECT_EQ(card->headerBodyText->text, "COMPLETED");
    EXPECT_TRUE(card->bigCheckMark->ActiveSelf());
    EXPECT_FALSE(card->btnBuy->ActiveSelf());
}

TEST_F(MissionsTest, AStoredCountBelowTheGoalIsKeptAndOneAtItFinishesAtFirstDisplay) {
    auto& missions = Set(SelectGame::ColorGame).missions;
    missions[0].missionCurrentNum = missions[0].missionGoalNum - 1;  // 2 of 3, say
    missions[2].missionCurrentNum = missions[2].missionGoalNum + 1;  // 6 of 5
    Missions().SaveData(Set(SelectGame::ColorGame));
    RestartProgram();
    const auto& reloaded = Set(SelectGame::ColorGame).missions;
    // Drawn with check marks already, before it is first displayed.
    EXPECT_TRUE(Cards(SelectGame::ColorGame, 0)[2]->smallCheckMark->ActiveSelf());
    OpenTable(SelectGame::ColorGame);
    Frames(2);
    EXPECT_EQ(reloaded[0].missionCurrentNum, reloaded[0].missionGoalNum - 1);
    EXPECT_FALSE(reloaded[0].isFinishMission);
    EXPECT_EQ(Cards(SelectGame::ColorGame, 0)[0]->missionGoalText->text,
              std::to_string(reloaded[0].missionGoalNum - 1));
    EXPECT_TRUE(reloaded[2].isFinishMission);
    EXPECT_EQ(reloaded[2].missionCurrentNum, reloaded[2].missionGoalNum) << "saved at the goal";
    RestartProgram();
    EXPECT_TRUE(Set(SelectGame::ColorGame).missions[2].isFinishMission) << "and kept";
}

TEST_F(MissionsTest, AFinishedRecordKeepsItsGoalWhenTheTableComesBackAfterARestart) {
    // After a restart the table is shown again while the cards are made.
    auto& missions = Set(SelectGame::Pasi).missions;
    missions[1].missionCurrentNum = 99;
    missions[1].isFinishMission = true;
    Missions().SaveData(Set(SelectGame::Pasi));
    OpenTable(SelectGame::Pasi);
    Frames(2);
    UIManager::instance->Restart();
    Frames(3);
    EXPECT_EQ(Set(SelectGame::Pasi).missions[1].missionCurrentNum,
              Set(SelectGame::Pasi).missions[1].missionGoalNum)
        << "the finish was taken with another goal";
}

TEST_F(MissionsTest, APasiWinSurvivesARestartOfTheProgram) {
    OpenTable(SelectGame::Pasi);
    Frames(2);
    const NumberNameWin first = Set(SelectGame::Pasi).missions[0].numberNameWin;
    Missions().Pasi_FireMethod(SelectGame::Pasi, first, 2);
    RestartProgram();
    EXPECT_EQ(Set(SelectGame::Pasi).missions[0].missionCurrentNum, 2);
}

TEST_F(MissionsTest, ARivodOzozWinAtTheTableIsWrittenToItsEncipheredFile) {
    OpenTable(SelectGame::ColorGame);
    Stake(SelectGame::ColorGame, "BtnBlue", "100");
    Slide("ColorGameCanvas/PowerSlider", 0.85f);
    Frames(1);
    Tap("ColorGameCanvas/BtnSpin");
    Seconds(12);
    ASSERT_EQ(RoundState::current->GetGameState(), GameState::Complete);
    const auto file = DataDir() / "Mission Object - Rivod Ozoz.dat";
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << "no save file after the win";
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes.size() % 16, 0u);
    const std::string text = Rijndael().Decrypt(bytes, MissionManager::JSON_ENCRPYTED_KEY);
    // The seeded round shows blue on one die; the blue mission of the first set counts it.
    EXPECT_NE(text.find("\"missionCurrentNum\":1"), std::string::npos) << text;
    EXPECT_EQ(text.rfind("{\"selectGame\":1,\"currentMissionPanelID\":0,\"missions\":[", 0), 0u);
}

// Sets and cards share their names, so a script names them by their place: the runner reaches
// each card of each set that is shown, and a dump names each card's button apart.
TEST_F(MissionsTest, EveryCardOfEachSetIsTappedInAScriptByItsPlace) {
    OpenTable(SelectGame::ColorGame);
    // The first-round guide stands over the board until it is dismissed.
    Frames(1);  // the guide follows the closed help
    Tap("ColorGameCanvasGuide/Card/BtnGotIt");
    Frames(2);
    Quorvalen::MoneyManager::Instance->AddMoney(2 * 3 * MissionObject::kPrice);
    const std::string board = "Canvas_Missions/Board/ColorGameMissions/";
    auto place = [](const char* name, int i) {
        return std::string(name) + (i == 0 ? "" : "[" + std::to_string(i) + "]");
    };
    std::ostringstream out, err;
    app::ScriptRunner runner(Runtime(), out, err);
    for (int set = 0; set < 2; ++set) {
        const std::vector<MissionObject*> cards = Cards(SelectGame::ColorGame, set);
        ASSERT_EQ(cards.size(), 3u);
        // A set's cards come up with BUY waiting a moment under the finger.
        int held = 0;
        for (int i = 0; i < 3; ++i) {
            MissionObject* card = cards[static_cast<std::size_t>(i)];
            if (card->missionType != MissionType::Mission) continue;
            EXPECT_FALSE(TryTap(board + place("MissionPanel", set) + "/" + place("MissionCard", i) +
                                "/BtnBuy"));
            EXPECT_FALSE(card->IsFinish());
            ++held;
        }
        EXPECT_GT(held, 0);
        Seconds(rt::kAnswerHoldSeconds);
        const nlohmann::json buttons = runner.Dump()["buttons"];
        for (int i = 0; i < 3; ++i) {
            MissionObject* card = cards[static_cast<std::size_t>(i)];
            const std::string path =
                board + place("MissionPanel", set) + "/" + place("MissionCard", i);
            SCOPED_TRACE(path);
            ASSERT_EQ(Runtime().Find(path), &card->Object());
            const bool buy = card->missionType == MissionType::Mission;
            const std::string button = path + (buy ? "/BtnBuy" : "/BtnWatchVideoAd");
            EXPECT_TRUE(buttons.contains(button)) << "the dump names it apart";
            if (buy) {
                Tap(button);
            } else {
                Ads().rewardedReady = true;
                Tap(button);
                EXPECT_EQ(PendingRewards::current->missionObject, card);
                Ads().CompleteRewarded();
                Frames(2);
            }
            EXPECT_TRUE(card->IsFinish());
            for (int j = i + 1; j < 3; ++j)
                EXPECT_FALSE(cards[static_cast<std::size_t>(j)]->IsFinish()) << "card " << j;
        }
        // The set's bonus second, then the next set.
        Seconds(1.2f);
    }
    EXPECT_EQ(Set(SelectGame::ColorGame).currentMissionPanelID, 2);
}

TEST_F(MissionsTest, WatchingRegistersTheCardAndAsksForARewardedAdvertisement) {
    OpenTable(SelectGame::ColorGame);
    Frames(2);
    MissionObject* card = Cards(SelectGame::ColorGame, 0)[1];
    ASSERT_EQ(card->missionType, MissionType::WatchAds);
    ASSERT_TRUE(card->btnWatchVideoAd->ActiveSelf());
    Ads().rewardedReady = true;
    // The first card of the set is bought, not watched: its hidden watch button takes no tap.
    EXPECT_FALSE(
        TryTap("Canvas_Missions/Board/ColorGameMissions/MissionPanel/MissionCard/BtnWatchVideoAd"));
    EXPECT_EQ(PendingRewards::current->rewardAd_ID, 0);
    card->WatchVideoAd();
    EXPECT_EQ(PendingRewards::current->rewardAd_ID, 1);
    EXPECT_EQ(PendingRewards::current->missionObject, card);
    EXPECT_FALSE(card->btnWatchVideoAd->ActiveSelf());
    EXPECT_EQ(Ads().ShownCount("rewarded"), 1);
    EXPECT_FALSE(card->IsFinish()) << "nothing finishes before the advertisement ends";
}

// BUY on the last card and the game ends within the second: the set's stars were paid with
// the save of the next set number, so nothing is lost and nothing paid twice.
TEST_F(MissionsTest, AKillWithinTheSecondAfterASetKeepsItsBonusAndTheNextSet) {
    const int stars = Stars();
    PlayThenKill([this] {
        OpenTable(SelectGame::Pasi);
        Frames(2);
        BuyAll(SelectGame::Pasi, 0);
        Seconds(0.5f);
    });
    RestartProgram();
    EXPECT_EQ(Stars(), stars + 100);
    EXPECT_EQ(Set(SelectGame::Pasi).currentMissionPanelID, 1);
    RestartProgram();
    EXPECT_EQ(Stars(), stars + 100);
}
