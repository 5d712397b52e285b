// The game flow controller of the main scene: which table is selected, whether the player
// stakes coins or practises, and where the round stands. It runs the menu, switches the
// tables' canvases and cameras, opens and closes the bet board, shows the round's result on
// the option buttons, and reloads the scene for the next round, returning the player to the
// same table and mode.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/game_types.h"
#include "core/round_result.h"
#include "core/round_state.h"
#include "platform/animator.h"
#include "platform/component.h"
#include "platform/event.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "platform/ui_gradient.h"
#include "progression/pending_rewards.h"
#include "services/pending_star_offer.h"

class BuyItem;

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

    /// The pending advertisement rewards of this load: the timed gift's or mission card's
    /// (PendingRewards::current points here while this controller lives) and the star offer's
    /// (PendingStarOffer::current); each subsystem reaches its own below this layer.
    PendingRewards pendingRewards;
    PendingStarOffer pendingStarOffer;
    int& drc_ID = pendingRewards.drc_ID;
    int& rewardAd_ID = pendingRewards.rewardAd_ID;
    /// The mission card whose advertisement is pending.
    MissionObject*& missionObject = pendingRewards.missionObject;
    int& fullscreenAd_ID = pendingStarOffer.fullscreenAd_ID;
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

    // The shop's confirmation dialog.
    rt::SceneObject* ShopConfirmationPanel = nullptr;
    /// The dialog's picture of the item.
    rt::Image* itemImage = nullptr;
    rt::Text* itemText = nullptr;
    /// The dialog's line with the price and the balance the purchase leaves.
    rt::Text* itemPriceText = nullptr;
    /// The dialog's buy button; each entry that opens the dialog adds its purchase to it.
    rt::Button* BtnBuy = nullptr;
    /// The line shown for a moment when the balance is too low.
    rt::Text* notEnoughMoneyText = nullptr;

    // ---- Cosmetics: the looks of the three tables, one current ID per kind of choice.

    /// A wheel colour's two backdrop colours.
    struct ColorGradients {
        rt::Color m_color1 = rt::Color::White();
        rt::Color m_color2 = rt::Color::White();
    };
    using Renderers = std::vector<rt::MeshRenderer*>;
    using Materials = std::vector<std::shared_ptr<rt::Material>>;
    using Items = std::vector<BuyItem*>;

    // Rivod Ozoz: its surfaces, its shop entries and its materials by ID (entry 0 unused).
    Renderers boardRenderers, tableRenderers, diceHolderRenderers;
    rt::MeshRenderer* colorGameWallRenderer = nullptr;
    rt::MeshRenderer* colorGameFloorRenderer = nullptr;
    rt::MeshRenderer* colorGameDividerRenderer = nullptr;
    Items colorBoardItems, colorTableItems, colorSkinSetItems, colorBackgroundItems;
    int currentColorGameBoard_ID = 0;
    Materials mat_ColorGameBoard, mat_diceHolder;
    int currentColorGameTable_ID = 0;
    Materials mat_ColorGameTable;
    int currentColorGameBackground_ID = 0;
    Materials mat_ColorGameBackgroundWall, mat_ColorGameBackgroundFloor,
        mat_ColorGameBackgroundDivider;
    int currentColorGameSkinSet_ID = 0;
    Materials mat_ColorGameSkinSet;
    /// A skin set is in use on the Rivod Ozoz (in place of its board and table); app-wide.
    static inline bool isSkinSetActive_ColorGame = false;

    // Pasi, the same.
    Renderers pasiBoardRenderers, pasiTableRenderers, pasiDiceHolderRenderers;
    rt::MeshRenderer* pasiWallRenderer = nullptr;
    rt::MeshRenderer* pasiFloorRenderer = nullptr;
    rt::MeshRenderer* pasiDividerRenderer = nullptr;
    Items pasiBoardItems, pasiTableItems, pasiSkinSetItems, pasiBackgroundItems;
    int currentPasiBoard_ID = 0;
    Materials mat_PasiBoard, mat_PasiDiceHolder;
    int currentPasiTable_ID = 0;
    Materials mat_PasiTable;
    int currentPasiBackground_ID = 0;
    Materials mat_PasiBackgroundWall, mat_PasiBackgroundFloor, mat_PasiBackgroundDivider;
    int currentPasiSkinSet_ID = 0;
    Materials mat_PasiSkinSet;
    static inline bool isSkinSetActive_Pasi = false;

    // Roleta: the wheel's backdrops and stand, coloured by the wheel-colour ID.
    int currentRoletaWheelColor_ID = 0;
    rt::Image* wheelBackdrop_BigImage = nullptr;
    rt::Image* wheelBackdrop_SmallImage = nullptr;
    rt::Image* wheelFootImage = nullptr;
    Items roletaItems;
    std::vector<ColorGradients> wheelGradients;
    std::vector<rt::Color> wheelFootColor;

    // The nine choices' events, raised inside their setters: (new ID, previous ID).
    static inline rt::Event<int, int> ColorGameBoardChange;
    static inline rt::Event<int, int> ColorGameTableChange;
    static inline rt::Event<int, int> ColorGameGameBackgroundChange;
    static inline rt::Event<int, int> SkinSetColorGameChange;
    static inline rt::Event<int, int> PasiBoardChange;
    static inline rt::Event<int, int> PasiTableChange;
    static inline rt::Event<int, int> PasiGameBackgroundChange;
    static inline rt::Event<int, int> SkinSetPasiChange;
    static inline rt::Event<int, int> RoletaColorChange;

    // How many choices of each kind there are; IDs run from 1 to the count.
    static constexpr int kColorGameBoards = 6;
    static constexpr int kColorGameTables = 8;
    static constexpr int kColorGameBackgrounds = 4;
    static constexpr int kColorGameSkinSets = 10;
    static constexpr int kPasiBoards = 8;
    static constexpr int kPasiTables = 6;
    static constexpr int kPasiBackgrounds = 4;
    static constexpr int kPasiSkinSets = 6;
    static constexpr int kRoletaWheelColors = 8;

    int CurrentColorGameBoard_ID() const { return currentColorGameBoard_ID; }
    void CurrentColorGameBoard_ID(int value);
    int CurrentColorGameTable_ID() const { return currentColorGameTable_ID; }
    void CurrentColorGameTable_ID(int value);
    int CurrentColorGameBackground_ID() const { return currentColorGameBackground_ID; }
    void CurrentColorGameBackground_ID(int value);
    int CurrentColorGameSkinSet_ID() const { return currentColorGameSkinSet_ID; }
    void CurrentColorGameSkinSet_ID(int value);
    int CurrentPasiBoard_ID() const { return currentPasiBoard_ID; }
    void CurrentPasiBoard_ID(int value);
    int CurrentPasiTable_ID() const { return currentPasiTable_ID; }
    void CurrentPasiTable_ID(int value);
    int CurrentPasiGameBackground_ID() const { return currentPasiBackground_ID; }
    void CurrentPasiGameBackground_ID(int value);
    int CurrentPasiSkinSet_ID() const { return currentPasiSkinSet_ID; }
    void CurrentPasiSkinSet_ID(int value);
    int CurrentRoletaWheelColor_ID() const { return currentRoletaWheelColor_ID; }
    void CurrentRoletaWheelColor_ID(int value);

    // The cosmetic choices' handlers: apply a valid ID, then refresh that kind's shop labels.
    void GameManager_ColorGameBoardChange(int newId, int previousId);
    void GameManager_ColorGameTableChange(int newId, int previousId);
    void GameManager_ColorGameBackgroundChange(int newId, int previousId);
    void GameManager_SkinSetColorGameChange(int newId, int previousId);
    void GameManager_PasiBoardChange(int newId, int previousId);
    void GameManager_PasiTableChange(int newId, int previousId);
    void GameManager_PasiBackgroundChange(int newId, int previousId);
    void GameManager_SkinSetPasiChange(int newId, int previousId);
    void GameManager_RoletaColorChange(int newId, int previousId);

    /// Marks the shop entries of one kind "SELECTED" (the entry of `whatIdTemp`) or
    /// "PURCHASED" (owned), and sets aside what a skin set or a board or table replaces.
    void BuyItem_Getter(const Items& buyItemTemp, ShopType shopTypeTemp, int whatIdTemp);

    // The apply operations: each puts the material of ID `x` on the renderers it is given.
    // An ID without a material (0, or beyond the authored list) changes nothing.
    void BoardRenderers(int x, const Renderers& board, SelectGame sg);
    void TableRenderers(int x, const Renderers& table, SelectGame sg);
    void DiceHolderRenderers(int x, const Renderers& diceHolder, SelectGame sg);
    void GameBackgroundRenderers(int x, SelectGame sg);
    void SkinSetRenderers(int x, const Renderers& board, const Renderers& table,
                          const Renderers& diceHolder, SelectGame sg);
    /// At the start, without a skin set in use: the part whose current ID is 0 (set aside by a
    /// skin set, then left in its look when the other part was chosen) wears skin set
    /// `skinSet` again, as it did when the game ended.
    void WearSkinSetLeft(int skinSet, const Renderers& board, const Renderers& table,
                         const Renderers& diceHolder, SelectGame sg);
    void WheelColorGetter(int x);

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
    /// Shows the Rivod Ozoz colours ColorGameManager recorded.
    void ColorGameSetWinColor();
    /// Shows the Pasi numbers NumberGameManager recorded.
    void PasiGameSetWinColor();
    /// Shows the Roleta colour held in colorName.
    void RoletaSetWinColor();
    /// Shows each colour of the three dice once; nothing when a die was not read (None).
    void ShowColorGameWinners(const std::array<ColorNameWin, 3>& shown);
    /// Shows each number of the three dice once; nothing when a die was not read (None).
    void ShowPasiWinners(const std::array<NumberNameWin, 3>& shown);
    /// Shows the Roleta's colour; nothing for None.
    void ShowRoletaWinner(ColorNameWin colour);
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
    void RestoreCosmetics();
    void AttachCosmeticHandlers();
    void DetachCosmeticHandlers();
    static void ShowPanels(rt::SceneObject* canvas, rt::Camera* camera, bool show);
};
