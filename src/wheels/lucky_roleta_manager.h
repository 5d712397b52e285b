// Dader Edived, the prize wheel of scene 3. A spin costs no coins: the player watches a
// rewarded advertisement on the entry screen, which opens the wheel screen. The wheel has twelve
// 30-degree sectors of coin prizes, star prizes and two grand prizes, turns like the Roleta
// (power picks the full turns, every spin lasts maxLerpRotationTime and eases to its stop) and
// pays the prize under the pointer straight into the wallets. The claim button reloads the
// scene, so every further spin needs a further advertisement.
//
// The landing sector is drawn uniformly from `_sectorsAngles`, or, with `isCheat` on, from the
// chance table picked when the scene starts (a draw of 0 sends the wheel to the 500-coin
// sector, so the chance tables never target the first grand prize).
//
// The wheel's angle is its rotation about its local z axis, in degrees; a spin that targets the
// sector angle a rests at -a (see lucky_roleta_prizes.h).
//
// Timing: TurnWheel starts the spin at once; the frame in which the spin time runs out sets the
// wheel on its final angle and starts Delay, which shows the result and credits the prize 1.3
// game seconds later, after that frame's drawing. CallReward opens the wheel screen at the end
// of the frame in which it runs.
#pragma once

#include <cstdint>
#include <vector>

#include "core/game_types.h"
#include "platform/component.h"
#include "platform/routine.h"
#include "platform/ui.h"
#include "wheels/money_chance_table.h"

class LuckyRoletaManager : public rt::Component {
public:
    enum class ThisGameState : std::int32_t { None = 0, Waiting = 1, Playing = 2, Complete = 3 };

    /// The live controller of the loaded prize-wheel scene; nullptr while none is awake.
    static inline LuckyRoletaManager* Instance = nullptr;

    // Authored.
    /// On: the landing sector comes from the chance table; off: a uniform draw of _sectorsAngles.
    bool isCheat = false;
    /// The wheel screen, shown once an advertisement has been watched.
    rt::SceneObject* canvasRoleta = nullptr;
    /// The entry screen with the play button, hidden once an advertisement has been watched.
    rt::SceneObject* canvasButtons = nullptr;
    /// The balances, written once when the scene starts.
    rt::Text* coinText = nullptr;
    rt::Text* starText = nullptr;
    /// The candidate chance tables; one is picked per load of the scene.
    std::vector<MoneyChanceTable> moneyChanceTablesList;
    /// Sector angles for the uniform draw, in degrees (multiples of 30 from 0 to 330).
    std::vector<float> _sectorsAngles;
    /// Duration of every spin in game seconds; about 5.
    float maxLerpRotationTime = 5;
    rt::SceneObject* wheel = nullptr;
    rt::SceneObject* rewardPanel = nullptr;
    rt::Text* rewardWinText = nullptr;
    rt::Button* btnMove = nullptr;
    rt::Button* btnSpin = nullptr;
    /// The entry screen's play button; enabled only while a rewarded advertisement is ready.
    rt::Button* btnPlay = nullptr;
    /// The waiting line beside the play button; cleared when an advertisement becomes ready.
    rt::Text* pleaseWaitText = nullptr;
    /// The claim button; its parent is shown with the result.
    rt::Button* btnClaim = nullptr;
    rt::SceneObject* powerSliderObject = nullptr;
    rt::Slider* powerSlider = nullptr;
    /// The power gauge; its fill mirrors the slider value.
    rt::Image* backround = nullptr;

    // Run time.
    ThisGameState thisGameState = ThisGameState::None;
    /// The chance table in force for this load of the scene; nullptr when none is authored.
    const MoneyChanceTable* moneyChanceTable = nullptr;
    /// Slider value rounded to hundredths (halves to the even hundredth), 0 to 1; every frame.
    float powerValue = 0;
    /// The wheel's current rest step, 0 to 11 (angle = 30 x step).
    int newRandomNummer = 0;
    /// Degrees the next spin starts from; after a spin, the rest angle that names the prize.
    float startAngle = 0;
    /// Target angle of the current spin, in degrees (0 or below).
    float finalAngle = 0;
    /// Game seconds since the spin began; held at maxLerpRotationTime once it ends.
    float currentLerpRotationTime = 0;
    /// The sector angle of the current spin, in degrees; 0 when the scene is loaded.
    float randomFinalAngle = 0;
    /// Full turns of the current spin; 0 when the scene is loaded.
    int fullCircles = 0;

    /// Steps the resting wheel by one sector: 30, 60, ..., 330, then 0. Bound to the move button.
    void Move();
    /// Starts a spin with the current power. Bound to the spin button.
    void TurnWheel();
    /// Back to the main scene at once, no fade.
    void GoBackToMainScene();
    /// Follows the rewarded advertisement's readiness: the play button is enabled exactly while
    /// one is ready, and the waiting line clears once one is.
    void PlayButton(bool isAdReady);
    /// Opens the wheel screen after a rewarded advertisement was watched to the end.
    rt::Routine CallReward();

    /// The wheel's angle as read back from its rotation, in [0, 360) degrees.
    float WheelAngle() const;
    void SetWheelAngle(float degrees);

    void Awake() override;
    void Start() override;
    void Update() override;
    /// Pays the prize still owed when the scene goes before the wheel has paid it.
    void OnDisable() override;
    /// Pays the prize owed since the last SPIN; false when none is owed.
    static bool PayOwedPrize();

private:
    void Play();
    void Claim();
    rt::Routine Delay();
    void GiveAwardByAngle();
    void RewardPrizeName(LuckyRoletaPrizeWin prizeName);
};
