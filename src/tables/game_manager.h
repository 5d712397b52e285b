// The betting desk of the three tables: six options each, a sliding bet board where the
// player picks an option and types an amount, and stakes taken from the coin wallet as they
// are placed. The desk also keeps every table's balance labels in step with the wallets,
// credits a bonus of 100 coins every 60 seconds of play, and animates the coin label when
// coins arrive during a round. The round controllers read the stakes and pay the winners.
#pragma once

#include <array>
#include <string>

#include "core/game_types.h"
#include "platform/component.h"
#include "platform/event.h"
#include "platform/math.h"
#include "platform/routine.h"
#include "platform/ui.h"

struct DeskTable;

class GameManager : public rt::Component {
public:
    /// The live desk of the loaded main scene.
    static inline GameManager* instance = nullptr;
    /// Game seconds until the next bonus credit; app-wide, 60 at start.
    static inline float timeLeft = 60;
    /// Whether a coin credit may start the coin animation; app-wide.
    static inline bool isCoinTransitionEffect = true;

    /// Raised when a confirmation with an empty amount field stakes nothing: (table).
    static inline rt::Event<SelectGame> NothingStaked;
    /// Raised when a confirmation asks for more than the balance: (table, balance).
    static inline rt::Event<SelectGame, int> NotEnoughCoins;
    /// Raised after the bonus countdown credited its coins: (table, coins).
    static inline rt::Event<SelectGame, int> BonusCredited;
    /// Raised when a dice table has put back the dice to be thrown again and lit THROW for
    /// them: (table, dice).
    static inline rt::Event<SelectGame, int> DiceSentBack;

    /// The options' words in option-index order.
    static constexpr std::array<const char*, 6> kColorWords{"BERDE", "PULA",  "ASUL",
                                                            "DILAW", "ROSAS", "PUTI"};
    static constexpr std::array<const char*, 6> kNumberWords{"UNO",    "DOS",    "TRES",
                                                             "KWATRO", "SINGKO", "SAIS"};

    // Roleta.
    int roleta_CurrentBetValue = 0;
    rt::Slider* roleta_betSlider = nullptr;
    rt::InputField* roleta_betInputField = nullptr;
    rt::SceneObject* roletaPesoParent = nullptr;
    rt::SceneObject* roleta_lineLeft = nullptr;
    rt::SceneObject* roleta_lineRight = nullptr;
    rt::Text* roleta_currentStarText = nullptr;
    rt::Text* roleta_currentMoneyText = nullptr;
    rt::Text* roleta_betColorText = nullptr;
    rt::Text* roleta_betValueText = nullptr;
    rt::Text* roleta_CountdownText = nullptr;
    std::array<rt::Color, 6> roleta_betColors{};
    rt::Button* roleta_btnGreen = nullptr;
    rt::Button* roleta_btnRed = nullptr;
    rt::Button* roleta_btnBlue = nullptr;
    rt::Button* roleta_btnYellow = nullptr;
    rt::Button* roleta_btnPink = nullptr;
    rt::Button* roleta_btnWhite = nullptr;
    int roleta_InventoryBetGreen = 0;
    int roleta_InventoryBetRed = 0;
    int roleta_InventoryBetBlue = 0;
    int roleta_InventoryBetYellow = 0;
    int roleta_InventoryBetPink = 0;
    int roleta_InventoryBetWhite = 0;
    rt::Text* roleta_greenBetText = nullptr;
    rt::Text* roleta_redBetText = nullptr;
    rt::Text* roleta_blueBetText = nullptr;
    rt::Text* roleta_yellowBetText = nullptr;
    rt::Text* roleta_pinkBetText = nullptr;
    rt::Text* roleta_whiteBetText = nullptr;
    bool roleta_isGreenBet = false;
    bool roleta_isRedBet = false;
    bool roleta_isBlueBet = false;
    bool roleta_isYellowBet = false;
    bool roleta_isPinkBet = false;
    bool roleta_isWhiteBet = false;
    int roleta_ColorID = 0;
    int roleta_inputBetValue = 0;

    // Rivod Ozoz.
    int colorGame_CurrentBetValue = 0;
    rt::Slider* colorGame_betSlider = nullptr;
    rt::InputField* colorGame_betInputField = nullptr;
    rt::SceneObject* colorGamePesoParent = nullptr;
    rt::SceneObject* colorGame_lineLeft = nullptr;
    rt::SceneObject* colorGame_lineRight = nullptr;
    rt::Text* colorGame_currentStarText = nullptr;
    rt::Text* colorGame_currentMoneyText = nullptr;
    rt::Text* colorGame_betColorText = nullptr;
    rt::Text* colorGame_betValueText = nullptr;
    rt::Text* colorGame_CountdownText = nullptr;
    std::array<rt::Color, 6> colorGame_betColors{};
    rt::Button* colorGame_btnGreen = nullptr;
    rt::Button* colorGame_btnRed = nullptr;
    rt::Button* colorGame_btnBlue = nullptr;
    rt::Button* colorGame_btnYellow = nullptr;
    rt::Button* colorGame_btnPink = nullptr;
    rt::Button* colorGame_btnWhite = nullptr;
    int colorGame_InventoryBetGreen = 0;
    int colorGame_InventoryBetRed = 0;
    int colorGame_InventoryBetBlue = 0;
    int colorGame_InventoryBetYellow = 0;
    int colorGame_InventoryBetPink = 0;
    int colorGame_InventoryBetWhite = 0;
    rt::Text* colorGame_greenBetText = nullptr;
    rt::Text* colorGame_redBetText = nullptr;
    rt::Text* colorGame_blueBetText = nullptr;
    rt::Text* colorGame_yellowBetText = nullptr;
    rt::Text* colorGame_pinkBetText = nullptr;
    rt::Text* colorGame_whiteBetText = nullptr;
    bool colorGame_isGreenBet = false;
    bool colorGame_isRedBet = false;
    bool colorGame_isBlueBet = false;
    bool colorGame_isYellowBet = false;
    bool colorGame_isPinkBet = false;
    bool colorGame_isWhiteBet = false;
    rt::SceneObject* vfxGreen = nullptr;
    rt::SceneObject* vfxRed = nullptr;
    rt::SceneObject* vfxBlue = nullptr;
    rt::SceneObject* vfxYellow = nullptr;
    rt::SceneObject* vfxPink = nullptr;
    rt::SceneObject* vfxWhite = nullptr;
    int colorGame_ColorID = 0;
    int colorGame_inputBetValue = 0;

    // Pasi.
    int pasi_CurrentBetValue = 0;
    rt::Slider* pasi_betSlider = nullptr;
    rt::InputField* pasi_betInputField = nullptr;
    rt::SceneObject* pasiPesoParent = nullptr;
    rt::SceneObject* pasi_lineLeft = nullptr;
    rt::SceneObject* pasi_lineRight = nullptr;
    rt::Text* pasi_currentStarText = nullptr;
    rt::Text* pasi_currentMoneyText = nullptr;
    rt::Text* pasi_betColorText = nullptr;
    rt::Text* pasi_betValueText = nullptr;
    rt::Text* pasi_CountdownText = nullptr;
    std::array<rt::Color, 6> pasi_betColors{};
    rt::Button* pasi_btnUno = nullptr;
    rt::Button* pasi_btnDos = nullptr;
    rt::Button* pasi_btnTres = nullptr;
    rt::Button* pasi_btnKwatro = nullptr;
    rt::Button* pasi_btnSingko = nullptr;
    rt::Button* pasi_btnSais = nullptr;
    int pasi_InventoryBetUno = 0;
    int pasi_InventoryBetDos = 0;
    int pasi_InventoryBetTres = 0;
    int pasi_InventoryBetKwatro = 0;
    int pasi_InventoryBetSingko = 0;
    int pasi_InventoryBetSais = 0;
    rt::Text* pasi_UnoBetText = nullptr;
    rt::Text* pasi_DosBetText = nullptr;
    rt::Text* pasi_TresBetText = nullptr;
    rt::Text* pasi_KwatroBetText = nullptr;
    rt::Text* pasi_SingkoBetText = nullptr;
    rt::Text* pasi_SaisBetText = nullptr;
    bool pasi_isUnoBet = false;
    bool pasi_isDosBet = false;
    bool pasi_isTresBet = false;
    bool pasi_isKwatroBet = false;
    bool pasi_isSingkoBet = false;
    bool pasi_isSaisBet = false;
    rt::SceneObject* pasi_vfx1 = nullptr;
    rt::SceneObject* pasi_vfx2 = nullptr;
    rt::SceneObject* pasi_vfx3 = nullptr;
    rt::SceneObject* pasi_vfx4 = nullptr;
    rt::SceneObject* pasi_vfx5 = nullptr;
    rt::SceneObject* pasi_vfx6 = nullptr;
    int pasi_NumberID = 0;
    int pasi_inputBetValue = 0;

    // Bound to the controls of the bet boards.
    /// Chooses option `numID` (0 to 5) of the selected table and opens its bet board.
    void GetBet(int numID);
    /// Records the amount typed into the selected table's field.
    void DoneBetInput();
    /// Places, changes or cancels the stake on the chosen option and closes the board.
    void SetBet();

    /// The throw or spin fixes the stakes of `game`: they are no longer returned, and the record
    /// of standing stakes becomes the round in the air, with the `power` the throw goes with
    /// and the round's seed, to be finished at the next start if the game ends before the
    /// payout.
    void FixStakes(SelectGame game, float power = 0);
    /// The player leaves the selected table (BACK, Escape): its board closes and the stakes
    /// still standing before a throw or spin go back to the coin wallet.
    void LeaveTable();
    /// Stakes recorded as standing when the game last ended go back to the coin wallet, once.
    void ReturnStakesLeftStanding();

    // Called by the flow controller and the round controllers.
    void RoletaGameobjectsInteractables(bool x);
    void ColorGameobjectsInteractables(bool x);
    void PasiGameobjectsInteractables(bool x);

    /// The stake fields of a colour table's option by its colour's name, for settlement.
    static int OptionIndexOf(ColorNameWin color);
    static int OptionIndexOf(NumberNameWin number);
    static ColorNameWin ColorOfOption(int optionIndex);
    static NumberNameWin NumberOfOption(int optionIndex);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    // Internal steps, public for the tests that pin them.
    void GetBetID_Color(int colorID);
    void GetBetID_Number(int numberId);
    void IsPlayerBetColorOnRoleta();
    void IsPlayerBetColorOnColorGame();
    void IsPlayerBetColorOnPasiGame();
    void SetTimer(rt::Text* label);
    void OnMoneyUpdated(int money);
    void OnStaryMoneyUpdated(int starMoney);
    rt::Routine ColorGameCoinTransitionEffect(rt::Text* whatText);
    /// The grouped balance with its characters in a uniformly random order.
    static std::string ScrambleGrouped(int balance);

private:
    void ApplyStake(DeskTable table);
    void ShowTableDisplays(DeskTable table, bool x);

    // The bet-board view of the table whose option was chosen last.
    rt::Text* betValueText = nullptr;
    rt::Text* betColorText = nullptr;
    rt::SceneObject* lineLeft = nullptr;
    rt::SceneObject* lineRight = nullptr;
};
