// The Pasi round: three number dice thrown by the same kind of arm as the Rivod Ozoz's and read
// the same way, every staked number shown by one, two or three dice paid its stake times the
// count plus one. A recorded die is shown in its holder by its number's picture.
//
// The round's sequence lives in dice::Round (tables/dice_round.h), shared with the Rivod Ozoz;
// this class holds Pasi's own fields and what differs: the number face table, the pictures,
// the number stakes and Pasi's own app-wide power and help flags.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/game_types.h"
#include "core/round_result.h"
#include "platform/animator.h"
#include "platform/component.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "tables/dice_round.h"
#include "tables/number_dice.h"

class ClickNumberDice;

class NumberGameManager : public rt::Component {
public:
    /// The live controller of the loaded scene.
    static inline NumberGameManager* Instance = nullptr;

    bool isOutsideBounds = false;
    bool isRepeat = false;
    bool hasThrown = false;
    /// The recorded number of die 1, 2 and 3.
    std::array<NumberNameWin, 3> idNumberNames{NumberNameWin::None, NumberNameWin::None,
                                               NumberNameWin::None};
    // The pictures of the numbers, put on a holder marker for a recorded die.
    std::string textureUno;
    std::string textureDos;
    std::string textureTres;
    std::string textureKwatro;
    std::string textureSingko;
    std::string textureSais;
    int unoMultiplier = 0;
    int dosMultiplier = 0;
    int tresMultiplier = 0;
    int kwatroMultiplier = 0;
    int singkoMultiplier = 0;
    int saisMultiplier = 0;
    bool dice1Complete = false;
    bool dice2Complete = false;
    bool dice3Complete = false;
    bool dice1Reset = false;
    bool dice2Reset = false;
    bool dice3Reset = false;
    /// The dice with ids 1, 2, 3 at positions 0, 1, 2; authored.
    std::array<NumberDice*, 3> numberDices{};
    std::vector<std::shared_ptr<rt::PhysicMaterial>> dicePhysicsMaterial;
    /// The holder markers of die 1, 2, 3, each with a NumberDiceGetFrontValue.
    rt::SceneObject* dice1HolderTemp = nullptr;
    rt::SceneObject* dice2HolderTemp = nullptr;
    rt::SceneObject* dice3HolderTemp = nullptr;
    rt::Animator* anim_SwingArm = nullptr;
    rt::SceneObject* rewardPanel = nullptr;
    rt::Button* btnInfo = nullptr;
    rt::Button* btnMove = nullptr;
    rt::Button* btnSpin = nullptr;
    rt::Button* btnBack = nullptr;
    rt::SceneObject* btnRestart = nullptr;
    rt::SceneObject* btnWatchStarAd = nullptr;
    rt::Slider* powerSlider = nullptr;
    rt::Image* backround = nullptr;
    float powerValue = 0;
    /// Pasi's own: the last Pasi throw restores only Pasi's slider.
    static inline bool powerStaticBool = false;
    static inline float powerStaticValue = 0;
    bool isResetPressOnce = false;
    /// The table's information canvas, shown the first time the table is enabled in a run.
    rt::SceneObject* infoCanvas = nullptr;
    /// The settled round: what each option staked, counted and paid; set by CheckBet.
    RoundResult result;
    static inline bool isPasiGameFreshOpen = false;
    /// Where the dice may be during a throw; a die outside it is thrown again. Authored with
    /// the set.
    dice::WorldBounds worldBounds;
    /// Game seconds the round has been playing since the last throw or re-throw.
    float playingSeconds = 0;

    void Move() {
        dice::Round<NumberGameManager>::ShuffleNotRecorded<NumberDice>(*this,
                                                                       &NumberDice::diceNumberID);
    }
    void Roll() { dice::Round<NumberGameManager>::Throw(*this); }
    /// Counts the recorded numbers and pays; called when the round becomes Complete with Pasi.
    void CheckBet() { dice::Round<NumberGameManager>::CountAndSettle(*this, idNumberNames); }
    void ResetNumberDice() { dice::Round<NumberGameManager>::PrepareRethrow(*this); }
    /// Puts the picture of the number its mirror holds on a holder marker's first child.
    void GetNumberValueOfHolder(rt::SceneObject& holder);
    void CheckNumber(NumberDice& ndm);
    void RewardNumerName() { dice::Round<NumberGameManager>::Reward(*this); }

    // The payments, for a payout factor x (count + 1), in the order Uno to Sais.
    void UnoWinMoney(int x) { Pay(NumberNameWin::Uno_Win, x); }
    void DosWinMoney(int x) { Pay(NumberNameWin::Dos_Win, x); }
    void TresWinMoney(int x) { Pay(NumberNameWin::Tres_Win, x); }
    void KwatroWinMoney(int x) { Pay(NumberNameWin::Kwatro_Win, x); }
    void SingkoWinMoney(int x) { Pay(NumberNameWin::Singko_Win, x); }
    void SaisWinMoney(int x) { Pay(NumberNameWin::Sais_Win, x); }

    void RandomBounciness() { dice::Round<NumberGameManager>::RandomBounciness(*this); }
    void SetBounceOfPhysicMaterial(float x) { dice::SetBounciness(dicePhysicsMaterial, x); }

    /// At creation: the live controller, the round waiting, the dice layers meeting again.
    void Awake() override { dice::Round<NumberGameManager>::Create(*this); }
    /// Shows the table's information canvas the first time in a run of the app.
    void OnEnable() override {
        dice::Round<NumberGameManager>::ShowHelpOnce(isPasiGameFreshOpen, infoCanvas);
    }
    void Start() override { dice::Round<NumberGameManager>::FirstRun(*this); }
    void Update() override { dice::Round<NumberGameManager>::Frame(*this); }

private:
    friend class dice::Round<NumberGameManager>;

    static constexpr SelectGame kTable = SelectGame::Pasi;
    dice::DieParts DieAt(int index) const;
    mutable std::array<dice::PartsCache<ClickNumberDice, NumberDice>, 3> dieParts;
    void RecordDie(int index);
    void ForgetDie(int index) {
        idNumberNames[static_cast<std::size_t>(index)] = NumberNameWin::None;
    }
    void ShuffleDie(int id);
    void MarkHolder(rt::SceneObject& holder) { GetNumberValueOfHolder(holder); }
    void Rethrow() { ResetNumberDice(); }
    void RewardName() { RewardNumerName(); }
    void LockBets();
    void ClearIdleTimer();
    std::array<dice::PaymentStep<NumberGameManager>, 6> PaymentOrder();
    void ReportWin(int option, int count);
    void Pay(NumberNameWin number, int x);

    rt::Vec3 dice1PosTemp;
    rt::Quat dice1RotTemp;
    rt::Vec3 dice2PosTemp;
    rt::Quat dice2RotTemp;
    rt::Vec3 dice3PosTemp;
    rt::Quat dice3RotTemp;
    rt::Color originalColor{1, 1, 1, 1};
    rt::Color failedColor{1, 0, 0, 1};
    bool isOnceCheck = false;
};
