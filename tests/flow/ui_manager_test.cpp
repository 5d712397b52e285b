/*
 * Drives the flow between menu, tables and modes, and checks what outlives a scene reload or a
 * program restart. The tests tap menu paths or call the UIManager singleton directly, then read
 * the canvases, the bet buttons held by GameManager, the settings store and the audio mixer. A
 * reload is bridged by stored keys and the static IsRestart flag, so the tests fetch the
 * singletons again after one. The last tests feed in dice and wheel colours and check which
 * buttons and effects light up.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "flow/ui_manager.h"
#include "platform/audio.h"
#include "platform/settings_store.h"
#include "platform/url_opener.h"
#include "support/main_scene_fixture.h"
#include "tables/color_game_manager.h"
#include "tables/game_manager.h"

using testing_support::MainSceneTest;

namespace {

// Records each raise of a two-value event as a pair of new and previous value. The handler is
// keyed by the recorder's address and captures it, so a recorder must stay where it was built; the
// destructor detaches it, because the static events outlive the test.
template <class T>
struct ChangeRecorder {
    std::vector<std::pair<T, T>> changes;
    rt::Event<T, T>& event;
    explicit ChangeRecorder(rt::Event<T, T>& e) : event(e) {
        event.Attach(this, [this](T n, T p) { changes.emplace_back(n, p); });
    }
    ~ChangeRecorder() { event.Detach(this); }
};

// Null counts as hidden, so optional scene references can be passed straight in.
bool Shown(rt::SceneObject* o) {
    return o && o->ActiveInHierarchy();
}

}  // namespace

using UIManagerTest = MainSceneTest;

TEST_F(UIManagerTest, PropertiesRaiseOnlyOnAChangeWithNewAndPreviousValues) {
    UIManager& ui = *UIManager::instance;
    ChangeRecorder<SelectGame> tables(UIManager::SelectGameChanged);
    ChangeRecorder<GameState> states(UIManager::GameStateChanged);
    ui.SetSelectGame(SelectGame::Roleta);
    ui.SetSelectGame(SelectGame::Roleta);
    ui.SetSelectGame(SelectGame::Pasi);
    // Three calls give two records, as the repeated Roleta changes nothing and must stay silent.
    ASSERT_EQ(tables.changes.size(), 2u);
    EXPECT_EQ(tables.changes[0], std::make_pair(SelectGame::Roleta, SelectGame::None));
    EXPECT_EQ(tables.changes[1], std::make_pair(SelectGame::Pasi, SelectGame::Roleta));
    const GameState now = ui.GetGameState();
    // Setting the state to the value it already has must not raise the event either.
    ui.SetGameState(now);
    EXPECT_TRUE(states.changes.empty());
}

TEST_F(UIManagerTest, ChoosingPlayTwiceEnablesTheBetButtonsOnce) {
    ChangeRecorder<GameMode> modes(UIManager::GameModeChanged);
    Tap("Canvas_Menu/TablePanel/BtnColorGame");
    Tap("Canvas_Menu/ModeColorGame/BtnPlay");
    // The second choice is a direct call, because the tap above has already hidden the menu and
    // its button.
    UIManager::instance->BtnPlay();
    EXPECT_EQ(modes.changes.size(), 1u);
    EXPECT_TRUE(GameManager::instance->colorGame_btnRed->interactable);
    // Play switches on the bet buttons of the other tables as well, not just those of the table
    // that was chosen.
    EXPECT_TRUE(GameManager::instance->pasi_btnUno->interactable);
    EXPECT_TRUE(Shown(UIManager::instance->colorGameCanvas));
    EXPECT_FALSE(Shown(UIManager::instance->Canvas_Menu));
}

TEST_F(UIManagerTest, PracticeDisablesTheBetButtonsAndHidesTheCoinDisplays) {
    Tap("Canvas_Menu/TablePanel/BtnRoletaGame");
    Tap("Canvas_Menu/ModeRoleta/BtnPractice");
    GameManager& desk = *GameManager::instance;
    // Practice places no stakes, so the bet button is off and the coin displays and the countdown
    // are hidden along with it.
    EXPECT_FALSE(desk.roleta_btnGreen->interactable);
    EXPECT_FALSE(Shown(&desk.roleta_currentMoneyText->Object()));
    EXPECT_FALSE(Shown(desk.roletaPesoParent));
    EXPECT_FALSE(Shown(&desk.roleta_CountdownText->Object()));
    EXPECT_TRUE(Shown(&UIManager::instance->cameraRoleta->Object()));
}

TEST_F(UIManagerTest, RestartFromPasiInPracticeReturnsToPasiInPractice) {
    Tap("Canvas_Menu/TablePanel/BtnPasiGame");
    Tap("Canvas_Menu/ModePasi/BtnPractice");
    UIManager::instance->Restart();
    // Restart leaves three things for the next load: the static flag, the table by name, and a
    // plain bool that is false for Practice.
    EXPECT_TRUE(UIManager::IsRestart);
    EXPECT_EQ(rt::SettingsStore::GetString("SelectGame"), "Pasi");
    EXPECT_FALSE(rt::SettingsStore::GetPlainBool("CheckIsPlayOrNot"));
    // The reload does not happen inside Restart, so the test waits for it and then gives the new
    // scene one frame to restore the table.
    ASSERT_TRUE(UntilReloaded());
    Frames(1);
    // Fetched after the reload, since the earlier reference belonged to the scene that was
    // replaced.
    UIManager& ui = *UIManager::instance;
    EXPECT_EQ(ui.GetSelectGame(), SelectGame::Pasi);
    EXPECT_EQ(ui.GetGameMode(), GameMode::Practice);
    EXPECT_TRUE(Shown(ui.pasiGameCanvas));
    EXPECT_TRUE(Shown(&ui.cameraPasi->Object()));
    EXPECT_FALSE(Shown(ui.colorGameCanvas));
    EXPECT_FALSE(Shown(&ui.cameraColorGame->Object()));
    EXPECT_FALSE(Shown(ui.roletaCanvas));
    EXPECT_FALSE(Shown(ui.Canvas_Menu));
    EXPECT_FALSE(Shown(ui.CanvasReward));
    EXPECT_FALSE(Shown(ui.CanvasGift));
    // Every later restart from the restart control returns there too, until Play is chosen.
    ui.Restart();
    ASSERT_TRUE(UntilReloaded());
    Frames(1);
    EXPECT_TRUE(Shown(UIManager::instance->pasiGameCanvas));
    UIManager::instance->BtnPlay();
    // Choosing Play clears the flag that marks the session as restarted.
    EXPECT_FALSE(UIManager::IsRestart);
}

TEST_F(UIManagerTest, RestartWithNoTableStoresNothingButStillReloads) {
    UIManager::instance->Restart();
    // The fallback "absent" tells a key that was never written from one that holds some other
    // text.
    EXPECT_EQ(rt::SettingsStore::GetString("SelectGame", "absent"), "absent");
    ASSERT_TRUE(UntilReloaded());
    Frames(1);
    EXPECT_TRUE(UIManager::IsRestart);
    // Nothing to return to: the menu is hidden all the same, as after any restart.
    EXPECT_FALSE(Shown(UIManager::instance->Canvas_Menu));
    EXPECT_EQ(UIManager::instance->GetSelectGame(), SelectGame::None);
}

TEST_F(UIManagerTest, AnUnknownStoredTableRestoresNothing) {
    // Differs from the real name in its capitals alone, so the lookup has to match case exactly.
    rt::SettingsStore::SetString("SelectGame", "colorgame");
    rt::SettingsStore::SetPlainBool("CheckIsPlayOrNot", true);
    // Sets by hand what Restart would leave behind, so that the bad name is the one thing that
    // differs from a normal return.
    UIManager::IsRestart = true;
    Runtime().LoadScene(2);
    Frames(2);
    EXPECT_EQ(UIManager::instance->GetSelectGame(), SelectGame::None);
    // The stored Play flag is valid, yet the mode stays None too: without a table neither half is
    // restored.
    EXPECT_EQ(UIManager::instance->GetGameMode(), GameMode::None);
}

TEST_F(UIManagerTest, RateGameCountsTheFirstThreeStartsThenHolds) {
    // The fixture's own start has already counted, so the list begins at 1. Four more loads give
    // 2, 3, 3, 3.
    std::vector<int> seen{rt::SettingsStore::GetInt("RateGame")};
    for (int start = 0; start < 4; ++start) {
        Runtime().LoadScene(2);
        Frames(2);
        seen.push_back(rt::SettingsStore::GetInt("RateGame"));
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 3, 3}));
}

TEST_F(UIManagerTest, FirstRunDefaultsAreWrittenOnce) {
    // After a first start this key is true, which marks the defaults below as written.
    EXPECT_TRUE(rt::SettingsStore::GetBool("IsFirstTime"));
    const std::vector<std::pair<const char*, int>> defaults{
        {"Board", 1},          {"Table", 1},       {"ColorGameBackground", 1},
        {"SkinSet", 0},        {"BoardPasi", 1},   {"TablePasi", 1},
        {"PasiBackground", 1}, {"SkinSetPasi", 0}, {"RoletaWheel", 1}};
    // The fallback of -1 matches none of the defaults, so a missing key fails even where the
    // expected value is 0.
    for (auto [key, value] : defaults) EXPECT_EQ(rt::SettingsStore::GetInt(key, -1), value) << key;
    EXPECT_FALSE(rt::SettingsStore::GetBool("SkinSetActive"));
    // The player picks other cosmetics; a later start must not put the defaults back.
    rt::SettingsStore::SetInt("Board", 3);
    // The stored settings survive this restart, so a second writing of the defaults would turn the
    // 3 back into 1.
    RestartProgram();
    EXPECT_EQ(rt::SettingsStore::GetInt("Board"), 3);
}

TEST_F(UIManagerTest, BetBoardTogglesForTheSelectedTable) {
    Tap("Canvas_Menu/TablePanel/BtnColorGame");
    Tap("Canvas_Menu/ModeColorGame/BtnPlay");
    UIManager& ui = *UIManager::instance;
    GameManager& desk = *GameManager::instance;
    ui.ShowOrHideBetBoard();
    EXPECT_TRUE(ui.isOpen);
    EXPECT_TRUE(ui.colorGameAnimBetBoard->GetBool("isOpen"));
    // The bet options are locked while the board is open and given back when it closes.
    EXPECT_FALSE(desk.colorGame_btnGreen->interactable);
    ui.ShowOrHideBetBoard();
    EXPECT_FALSE(ui.isOpen);
    EXPECT_FALSE(ui.colorGameAnimBetBoard->GetBool("isOpen"));
    EXPECT_TRUE(desk.colorGame_btnGreen->interactable);
    // The other tables' boards are never touched.
    EXPECT_FALSE(ui.pasiAnimBetBoard->GetBool("isOpen"));
}

TEST_F(UIManagerTest, ClosingTheBoardGivesTheOptionsBackOnlyWhileAStakeCanBePlaced) {
    struct Case {
        const char* name;
        bool play;
        bool afterTheThrow;
    };
    for (const Case c : {Case{"in Practice", false, false}, Case{"after the throw", true, true}}) {
        // A fresh start for each case, so the open board, mode and fixed stakes of the first do
        // not leak into the second.
        RestartProgram();
        OpenTable(SelectGame::ColorGame, c.play);
        UIManager& ui = *UIManager::instance;
        // Set by hand in place of a real throw; it is the condition under which a closing board
        // must keep the options locked.
        if (c.afterTheThrow) ui.round.stakesFixed = true;
        ui.ShowOrHideBetBoard();
        // The second call closes the board again, which is the step that could wrongly hand the
        // options back.
        ui.ShowOrHideBetBoard();
        EXPECT_FALSE(ui.isOpen) << c.name;
        EXPECT_FALSE(GameManager::instance->colorGame_btnGreen->interactable)
            << c.name << ": a closed board re-enabled the options";
    }
}

TEST_F(UIManagerTest, BetBoardWithNoTableOnlyFlipsTheFlag) {
    UIManager& ui = *UIManager::instance;
    ui.ShowOrHideBetBoard();
    // The flag flips even though no table is selected, but none of the three boards has its
    // animator told to open.
    EXPECT_TRUE(ui.isOpen);
    EXPECT_FALSE(ui.colorGameAnimBetBoard->GetBool("isOpen"));
    EXPECT_FALSE(ui.roletaAnimBetBoard->GetBool("isOpen"));
    EXPECT_FALSE(ui.pasiAnimBetBoard->GetBool("isOpen"));
}

TEST_F(UIManagerTest, RoletaResultKeepsTheWinningButtonBrightButUnpressable) {
    GameManager& desk = *GameManager::instance;
    UIManager& ui = *UIManager::instance;
    // Dims the three buttons first, so that a bright one afterwards must come from the call under
    // test.
    for (rt::Button* b : {desk.roleta_btnGreen, desk.roleta_btnRed, desk.roleta_btnBlue})
        b->interactable = false;
    ui.colorName = ColorNameWin::Red_Win;
    ui.RoletaSetWinColor();
    // Two separate switches are at work: interactable keeps the winner bright, while the disabled
    // component stops it from taking presses. The losing button has them the other way round.
    EXPECT_TRUE(desk.roleta_btnRed->interactable);
    EXPECT_FALSE(desk.roleta_btnRed->Enabled());
    EXPECT_FALSE(desk.roleta_btnGreen->interactable);
    EXPECT_TRUE(desk.roleta_btnGreen->Enabled());
}

TEST_F(UIManagerTest, SocialPageOpensTheAppLinkThenTheWebPage) {
    auto recorder = std::make_unique<rt::RecordingUrlOpener>();
    // Taken before the recorder is moved into Install, because the unique pointer is empty
    // afterwards.
    rt::RecordingUrlOpener* opened = recorder.get();
    rt::UrlOpener::Install(std::move(recorder));
    Tap("Canvas_Menu/BtnSocial");
    Tap("Canvas_Menu/BtnVideo");
    UIManager& ui = *UIManager::instance;
    // The order is part of the check: one tap on the social button opens the app link and then the
    // web page, and the video channel follows from the second tap.
    EXPECT_EQ(opened->opened, (std::vector<std::string>{ui.socialPageDeepLink, ui.socialPageUrl,
                                                        ui.videoChannelUrl}));
}

TEST_F(UIManagerTest, MusicSwitchPressedTwiceEndsAsItBegan) {
    UIManager& ui = *UIManager::instance;
    Tap("Canvas_Menu/BtnMusic");
    // The stored value is a mute flag rather than a level: 1 is off and 0 is on, with the mixer at
    // -80 and 0.8 decibels.
    EXPECT_EQ(rt::SettingsStore::GetInt("MusicVolume"), 1);
    EXPECT_EQ(ui.musicText->text, "MUSIC OFF");
    EXPECT_EQ(ui.musicImage->sprite, ui.musicOffIcon);
    float db = 0;
    ASSERT_TRUE(rt::AudioMixer::Main().GetFloat("MusicVolume", db));
    EXPECT_FLOAT_EQ(db, -80);
    Tap("Canvas_Menu/BtnMusic");
    EXPECT_EQ(rt::SettingsStore::GetInt("MusicVolume"), 0);
    EXPECT_EQ(ui.musicText->text, "MUSIC ON");
    EXPECT_EQ(ui.musicImage->sprite, ui.musicOnIcon);
    ASSERT_TRUE(rt::AudioMixer::Main().GetFloat("MusicVolume", db));
    EXPECT_FLOAT_EQ(db, 0.8f);
}

TEST_F(UIManagerTest, SoundSwitchRequestsTheClickBeforeTheEffectsComeBack) {
    // Stored before the restart so that the program comes up with the effects off, as the label
    // below confirms.
    rt::SettingsStore::SetInt("SFXVolume", 1);
    RestartProgram();
    EXPECT_EQ(UIManager::instance->sfxText->text, "SOUND OFF");
    // Installed after the restart, so the first recorded click is the one from this tap.
    rt::SilentAudioBackend& audio = rt::SilentAudioBackend::InstallNew();
    Tap("Canvas_Menu/BtnSound");
    EXPECT_EQ(rt::SettingsStore::GetInt("SFXVolume"), 0);
    const auto clicks = audio.EventsFor("ButtonPress");
    ASSERT_FALSE(clicks.empty());
    // Requested while the effects group was still silent: the mixer changed after it.
    EXPECT_FLOAT_EQ(clicks.front().gain, 0.0f);
    float db = 0;
    ASSERT_TRUE(rt::AudioMixer::Main().GetFloat("SFXVolume", db));
    EXPECT_FLOAT_EQ(db, 0.8f);
    EXPECT_EQ(UIManager::instance->sfxText->text, "SOUND ON");
}

TEST_F(UIManagerTest, StoredMusicOffSilencesTheThemeFromTheFirstFrame) {
    rt::SettingsStore::SetInt("MusicVolume", 1);
    RestartProgram();
    // Read straight after the restart with no press in between, so the silence comes from the
    // stored setting.
    float db = 0;
    ASSERT_TRUE(rt::AudioMixer::Main().GetFloat("MusicVolume", db));
    EXPECT_FLOAT_EQ(db, -80);
    EXPECT_EQ(UIManager::instance->musicText->text, "MUSIC OFF");
}

TEST_F(UIManagerTest, RivodOzozResultShowsEachColourOnceAndNothingWhenADieIsUnread) {
    struct Case {
        const char* name;
        std::array<ColorNameWin, 3> dice;
        bool redAndBlueShown;
    };
    // The second row has one unread die between two read ones, and that alone is enough to
    // suppress the whole display.
    const Case cases[] = {
        {"red, red, blue shows red and blue",
         {ColorNameWin::Red_Win, ColorNameWin::Red_Win, ColorNameWin::Blue_Win},
         true},
        {"red, none, blue shows nothing",
         {ColorNameWin::Red_Win, ColorNameWin::None, ColorNameWin::Blue_Win},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case, otherwise the effects lit by the first row would still be on
        // in the second.
        Runtime().LoadScene(2);
        Frames(2);
        Tap("Canvas_Menu/TablePanel/BtnColorGame");
        Tap("Canvas_Menu/ModeColorGame/BtnPractice");
        Frames(1);
        ASSERT_NE(ColorGameManager::Instance, nullptr);
        GameManager& desk = *GameManager::instance;
        // Puts the dice colours in directly, so the display can be tested without a throw.
        ColorGameManager::Instance->idColorNames = c.dice;
        UIManager::instance->ColorGameSetWinColor();
        EXPECT_EQ(Shown(desk.vfxRed), c.redAndBlueShown);
        EXPECT_EQ(Shown(desk.vfxBlue), c.redAndBlueShown);
        // A shown colour is interactable with its component disabled, hence the negation in the
        // next two lines.
        EXPECT_EQ(desk.colorGame_btnRed->interactable, c.redAndBlueShown);
        EXPECT_EQ(desk.colorGame_btnRed->Enabled(), !c.redAndBlueShown);
        EXPECT_EQ(desk.colorGame_btnBlue->Enabled(), !c.redAndBlueShown);
        // Colours no die shows stay dimmed and pressable by their click component.
        EXPECT_FALSE(Shown(desk.vfxGreen));
        EXPECT_FALSE(desk.colorGame_btnGreen->interactable);
        EXPECT_TRUE(desk.colorGame_btnGreen->Enabled());
    }
}

TEST_F(UIManagerTest, TheResultDisplayReadsThePublishedRoundNotTheTablesFields) {
    Tap("Canvas_Menu/TablePanel/BtnColorGame");
    Tap("Canvas_Menu/ModeColorGame/BtnPractice");
    Frames(1);
    ASSERT_NE(ColorGameManager::Instance, nullptr);
    GameManager& desk = *GameManager::instance;
    UIManager& ui = *UIManager::instance;
    // The tables' own fields say something else: nothing read on the dice, green on the wheel.
    ColorGameManager::Instance->idColorNames = {ColorNameWin::None, ColorNameWin::None,
                                                ColorNameWin::None};
    ui.colorName = ColorNameWin::Green_Win;

    RoundResult dice;
    dice.table = SelectGame::ColorGame;
    dice.mode = GameMode::Practice;
    dice.colors = {ColorNameWin::Red_Win, ColorNameWin::Red_Win, ColorNameWin::Blue_Win};
    // The checks follow without a frame in between, so the display has to be updated before Raise
    // returns.
    RoundResult::Published.Raise(dice);
    EXPECT_TRUE(Shown(desk.vfxRed));
    EXPECT_TRUE(Shown(desk.vfxBlue));
    EXPECT_FALSE(Shown(desk.vfxGreen));
    EXPECT_FALSE(desk.colorGame_btnRed->Enabled());

    RoundResult wheel;
    wheel.table = SelectGame::Roleta;
    wheel.mode = GameMode::Practice;
    // Red against the green held in ui.colorName: the winning button is the one whose component
    // gets disabled, so it must be red while green stays enabled.
    wheel.wheelColor = ColorNameWin::Red_Win;
    RoundResult::Published.Raise(wheel);
    EXPECT_FALSE(desk.roleta_btnRed->Enabled()) << "the published colour is shown";
    EXPECT_TRUE(desk.roleta_btnGreen->Enabled()) << "the controller's own colour is not";
}
