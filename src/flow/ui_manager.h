// The game flow controller of the main scene: which table is selected, whether the player
// stakes coins or practises, and where the round stands. It runs the menu, switches the
// tables' canvases and cameras, opens and closes the bet board, shows the round's result on
// the option buttons, and reloads the scene for the next round, returning the player to the
// same table and mode.
#pragma once

#include <string>

#include "core/game_types.h"
#include "core/round_result.h"
#include "core/round_state.h"
#include "platform/animator.h"
#include "platform/component.h"
#include "platform/event.h"
#include "platform/render.h"
#include "platform/ui.h"

class UIManager : public rt::Component {
public:
    /// The live controller of the loaded main scene.
    static inline UIManager* instance = nullptr;
    /// True from a restart until the player next picks Play, Practice or Back; app-wide.
    static inline bool IsRestart = false;

    // The three properties' events, raised inside the setters: (new value, previous value).
    static inline rt::Event<SelectGame, SelectGame>& SelectGameChanged =
        RoundState::SelectGameChanged;
    static inline rt::Event<GameMode, GameMode>& GameModeChanged = RoundState::GameModeChanged;
    static inline rt::Event<GameState, GameState>& GameStateChanged = RoundState::GameStateChanged;

    /// The round's state of this load of the main scene, which the tables read below this
    /// layer (RoundState::current points here while this controller lives).
    RoundState round;

    // Authored starting values of the three properties (the round state's fields).
    SelectGame& selectGamePreference = round.selectGamePreference;
    GameMode& gameModePreference = round.gameModePreference;
    GameState& gameState = round.gameState;

    /// The colour the Roleta stopped on, written just before RoletaSetWinColor.
    ColorNameWin& colorName = round.colorName;
    /// Whether the bet board is open; one flag for the three tables.
    bool& isOpen = round.isOpen;

    rt::SceneObject* colorGameCanvas = nullptr;
    rt::SceneObject* roletaCanvas = nullptr;
    rt::SceneObject* pasiGameCanvas = nullptr;
    rt::Camera* cameraColorGame = nullptr;
    rt::Camera* cameraRoleta = nullptr;
    rt::Camera* cameraPasi = nullptr;
    rt::SceneObject* colorGameInfoCanvas = nullptr;
    rt::SceneObject* roletaInfoCanvas = nullptr;
    rt::SceneObject* pasiGameInfoCanvas = nullptr;
    rt::SceneObject* Canvas_Menu = nullptr;
    rt::SceneObject* CanvasReward = nullptr;
    rt::SceneObject* CanvasGift = nullptr;
    rt::Animator* colorGameAnimBetBoard = nullptr;
    rt::Animator* roletaAnimBetBoard = nullptr;
    rt::Animator* pasiAnimBetBoard = nullptr;
    rt::Text* itemShopMoneyText = nullptr;
    rt::Text* itemMissionMoneyText = nullptr;
    rt::Text* itemShopStarText = nullptr;
    rt::Text* itemMissionStarText = nullptr;

    // Registry of pending advertisement rewards, read by the timed gifts and mission cards
    // (kept in the round state, where those subsystems reach it).
    int& drc_ID = round.drc_ID;
    int& rewardAd_ID = round.rewardAd_ID;
    /// The mission card whose advertisement is pending.
    MissionObject*& missionObject = round.missionObject;
    int& fullscreenAd_ID = round.fullscreenAd_ID;
    rt::Sprite giftSprite{"gift"};
    rt::Sprite coinSprite{"coin"};
    rt::Sprite starSprite{"star"};

    // The menu's music and sound switches.
    rt::Image* musicImage = nullptr;
    rt::Sprite musicOnIcon{"music_on"};
    rt::Sprite musicOffIcon{"music_off"};
    rt::Text* musicText = nullptr;
    rt::Image* sfxImage = nullptr;
    rt::Sprite sfxOnIcon{"sfx_on"};
    rt::Sprite sfxOffIcon{"sfx_off"};
    rt::Text* sfxText = nullptr;

    /// The shop's buy button, whose run-time listeners RemoveAddListenerOnBuyButton clears.
    rt::Button* buyButton = nullptr;

    // The maker's pages; configuration values with these defaults.
    std::string socialPageDeepLink;
    std::string socialPageUrl;
    std::string videoChannelUrl;

    SelectGame GetSelectGame() const { return round.GetSelectGame(); }
    void SetSelectGame(SelectGame value) { round.SetSelectGame(value); }
    GameMode GetGameMode() const { return round.GetGameMode(); }
    void SetGameMode(GameMode value) { round.SetGameMode(value); }
    GameState GetGameState() const { return round.GetGameState(); }
    void SetGameState(GameState value) { round.SetGameState(value); }

    // Menu and table actions.
    void BtnColorGame() { SetSelectGame(SelectGame::ColorGame); }
    void BtnRoletaGame() { SetSelectGame(SelectGame::Roleta); }
    void BtnPasiGame() { SetSelectGame(SelectGame::Pasi); }
    void BtnPlay();
    void BtnPractice();
    void BtnBackToMenu() { IsRestart = false; }
    /// Next round: stores the table and mode and reloads the main scene.
    void Restart();
    void GoToLuckyRoulette();
    void OpenQuorvalenGamesUrl();
    void OpenZentharo_YoutubeChannel();
    /// Toggles the selected table's bet board.
    void ShowOrHideBetBoard();
    /// Closes the bet board if it is open (a throw or spin, or the player leaving the table).
    void CloseBetBoardForTheRound();
    void ColorGameSetWinColor();
    void PasiGameSetWinColor();
    void RoletaSetWinColor();
    void RemoveAddListenerOnBuyButton();
    void ColorGamePanels(bool x);
    void RoletaPanels(bool x);
    void PasiGamePanels(bool x);

    // The music and sound switches.
    void ToggleMusic();
    void ToggleSFX();

    void GameManager_GameModeChanged(GameMode newMode, GameMode previousMode);
    void GameManager_SelectGameChanged(SelectGame newGame, SelectGame previousGame);
    void GameManager_GameStateChanged(GameState newState, GameState previousState);
    /// Shows a settled round's result on its table's option buttons.
    void Settlement_ResultPublished(const RoundResult& result);
    /// Keeps the shop's and the missions panel's balance labels in step with the wallets.
    void Wallet_MoneyUpdated(int money);
    void Wallet_StarMoneyUpdated(int stars);

    UIManager();
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;

private:
    void SetMusicState();
    void SetSFXState();
    void RestoreAfterRestart();
    static void ShowPanels(rt::SceneObject* canvas, rt::Camera* camera, bool show);
};
