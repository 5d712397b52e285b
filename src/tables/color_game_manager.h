// The Rivod Ozoz round: three colour dice thrown from their holders by a swinging arm, read by
// the physics once they rest, tilted or off-board dice thrown again, and every staked colour
// shown by one, two or three dice paid its stake times the count plus one.
//
// The round's sequence (throw, evaluation each frame, re-throw, settlement) is the one the Pasi
// table plays too, and lives in dice::Round (tables/dice_round.h); this class holds the table's
// fields and what is its own: the colour face table, the holder colours and the colour stakes.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "core/game_types.h"
#include "core/round_result.h"
#include "platform/animator.h"
#include "platform/component.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "tables/color_dice.h"
#include "tables/dice_round.h"

class ClickColorDice;

class ColorGameManager : public rt::Component {
public:
    /// The live controller of the loaded scene.
    static inline ColorGameManager* Instance = nullptr;

    /// Some die left the board during this throw; cleared by Roll.
    bool isOutsideBounds = false;
    /// A re-throw is pending; cleared by Roll.
    bool isRepeat = false;
    /// A throw was made and its re-throw sequence has not started yet.
    bool hasThrown = false;
    /// The recorded colour of die 1, 2 and 3.
    std::array<ColorNameWin, 3> idColorNames{ColorNameWin::None, ColorNameWin::None,
                                             ColorNameWin::None};
    // The colours a holder marker takes for a recorded die of each colour.
    rt::Color colorRed;
    rt::Color colorGreen;
    rt::Color colorWhite;
    rt::Color colorPink;
    rt::Color colorBlue;
    rt::Color colorYellow;
    // How many recorded dice show each colour; counted at settlement.
    int greenMultiplier = 0;
    int redMultiplier = 0;
    int blueMultiplier = 0;
    int yellowMultiplier = 0;
    int pinkMultiplier = 0;
    int whiteMultiplier = 0;
    bool dice1Complete = false;
    bool dice2Complete = false;
    bool dice3Complete = false;
    bool dice1Reset = false;
    bool dice2Reset = false;
    bool dice3Reset = false;
    /// The dice with ids 1, 2, 3 at positions 0, 1, 2; authored.
    std::array<ColorDice*, 3> colorDices{};
    /// The dice's materials, whose bounciness each throw draws anew.
    std::vector<std::shared_ptr<rt::PhysicMaterial>> dicePhysicsMaterial;
    /// The holder markers of die 1, 2, 3 (mesh, first child mesh, DiceGetFrontValue).
    rt::SceneObject* dice1HolderTemp = nullptr;
    rt::SceneObject* dice2HolderTemp = nullptr;
    rt::SceneObject* dice3HolderTemp = nullptr;
    /// The swinging arm: flags "isSwingSlow" and "isSwingFast", speed set to the power.
    rt::Animator* anim_SwingArm = nullptr;
    rt::SceneObject* rewardPanel = nullptr;
    rt::Button* btnInfo = nullptr;
    rt::Button* btnMove = nullptr;
    rt::Button* btnSpin = nullptr;
    rt::Button* btnBack = nullptr;
    rt::SceneObject* btnRestart = nullptr;
    rt::SceneObject* btnWatchStarAd = nullptr;
    /// The power, in the slider's authored range (0.1 to 1).
    rt::Slider* powerSlider = nullptr;
    /// The gauge, filled to the slider's value.
    rt::Image* backround = nullptr;
    /// The slider's value rounded to hundredths, refreshed every frame.
    float powerValue = 0;
    /// Whether a throw was made in this run of the app, and its power; restore the slider.
    static inline bool powerStaticBool = false;
    static inline float powerStaticValue = 0;
    /// The re-throw sequence is running.
    bool isResetPressOnce = false;
    /// The table's information canvas, shown the first time the table is enabled in a run.
    rt::SceneObject* infoCanvas = nullptr;
    /// The settled round: what each option staked, counted and paid; set by CheckBet.
    RoundResult result;
    /// The information canvas was shown in this run of the app.
    static inline bool isColorGameFreshOpen = false;
    /// Where the dice may be during a throw; a die outside it is thrown again. Authored with
    /// the set.
    dice::WorldBounds worldBounds;
    /// Game seconds the round has been playing since the last throw or re-throw.
    float playingSeconds = 0;

    /// Bound to the move button: shuffles every die not yet recorded.
    void Move() {
        dice::Round<ColorGameManager>::ShuffleNotRecorded<ColorDice>(*this,
                                                                     &ColorDice::diceColorID);
    }
    /// Bound to the spin button: throws.
    void Roll() { dice::Round<ColorGameManager>::Throw(*this); }
    /// Counts the recorded colours and pays; called when the round becomes Complete.
    void CheckBet() { dice::Round<ColorGameManager>::CountAndSettle(*this, idColorNames); }
    /// Prepares a re-throw of the dice marked for it.
    void ResetColorDice() { dice::Round<ColorGameManager>::PrepareRethrow(*this); }

    // The payments, for a payout factor x (count + 1).
    void RedWinMoney(int x) { Pay(ColorNameWin::Red_Win, x); }
    void BlueWinMoney(int x) { Pay(ColorNameWin::Blue_Win, x); }
    void PinkWinMoney(int x) { Pay(ColorNameWin::Pink_Win, x); }
    void WhiteWinMoney(int x) { Pay(ColorNameWin::White_Win, x); }
    void YellowWinMoney(int x) { Pay(ColorNameWin::Yellow_Win, x); }
    void GreenWinMoney(int x) { Pay(ColorNameWin::Green_Win, x); }

    void RandomBounciness() { dice::Round<ColorGameManager>::RandomBounciness(*this); }
    void SetBounceOfPhysicMaterial(float x) { dice::SetBounciness(dicePhysicsMaterial, x); }
    /// Colours a holder marker's first child after the colour its mirror holds.
    void GetColorValueOfHolder(rt::SceneObject& holder);
    /// Records the die's last reading unless it is marked for re-throw.
    void CheckColor(ColorDice& cdm);
    void RewardColorName() { dice::Round<ColorGameManager>::Reward(*this); }

    /// At creation: the live controller, the round waiting, the dice layers meeting again.
    void Awake() override { dice::Round<ColorGameManager>::Create(*this); }
    /// Shows the table's information canvas the first time in a run of the app.
    void OnEnable() override {
        dice::Round<ColorGameManager>::ShowHelpOnce(isColorGameFreshOpen, infoCanvas);
    }
    void Start() override { dice::Round<ColorGameManager>::FirstRun(*this); }
    void Update() override { dice::Round<ColorGameManager>::Frame(*this); }

private:
    friend class dice::Round<ColorGameManager>;

    // What the shared round asks of this table.
    static constexpr SelectGame kTable = SelectGame::ColorGame;
    dice::DieParts DieAt(int index) const;
    mutable std::array<dice::PartsCache<ClickColorDice, ColorDice>, 3> dieParts;
    void RecordDie(int index);
    void ForgetDie(int index) {
        idColorNames[static_cast<std::size_t>(index)] = ColorNameWin::None;
    }
    void ShuffleDie(int id);
    void MarkHolder(rt::SceneObject& holder) { GetColorValueOfHolder(holder); }
    void Rethrow() { ResetColorDice(); }
    void RewardName() { RewardColorName(); }
    void LockBets();
    void ClearIdleTimer();
    std::array<dice::PaymentStep<ColorGameManager>, 6> PaymentOrder();
    void ReportWin(int option, int count);
    void Pay(ColorNameWin colour, int x);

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
