// The Roleta: a flat wheel of twelve 30-degree sectors carrying the six colours twice. The
// player stakes on colours at the betting desk, may step the resting wheel one sector at a
// time, sets the power and spins. The power picks how many full turns the wheel makes; every
// spin lasts the same time and eases to a stop on a sector drawn uniformly from
// `_sectorsAngles`. The colour under the pointer is announced by word, picture and sound, and
// a stake on it comes back fivefold.
//
// The wheel's angle is its rotation about its local z axis (the screen normal: the camera
// looks along +z), in degrees; a positive angle turns it counter-clockwise on the screen. A
// spin that draws the sector angle a comes to rest at -a, and that rest angle names the
// colour: 0 green, -30 pink, -60 white, -90 yellow, -120 blue, -150 red, and again from -180.
//
// Timing: TurnWheel starts the spin at once; each Update eases the wheel; the frame in which
// the spin time runs out sets the wheel exactly on the final angle and starts Delay, which
// opens the result 1.3 game seconds later, after that frame's drawing.
#pragma once

#include <vector>

#include "core/game_types.h"
#include "core/round_result.h"
#include "platform/component.h"
#include "platform/routine.h"
#include "platform/ui.h"

class RoletaManager : public rt::Component {
public:
    /// The live controller of the loaded main scene; nullptr while none is awake.
    static inline RoletaManager* instance = nullptr;
    /// False until a controller has been enabled once in this run of the program; not stored.
    static inline bool isRoletaFreshOpen = false;

    // Authored.
    /// The sector angles a spin can stop on, in degrees (multiples of 30 from 0 to 330); one
    /// is drawn uniformly per spin, so a colour's chance is its share of the entries.
    std::vector<float> _sectorsAngles;
    /// Duration of every spin in game seconds; about 5.
    float maxLerpRotationTime = 5;
    /// The wheel; its rotation about its local z axis is the wheel angle.
    rt::SceneObject* wheel = nullptr;
    /// The result panel, shown after the wheel stops.
    rt::SceneObject* rewardPanel = nullptr;
    rt::Text* colorNameWinText = nullptr;
    rt::Image* colorWinImage = nullptr;
    rt::Sprite colorSpriteGreen;
    rt::Sprite colorSpriteRed;
    rt::Sprite colorSpriteBlue;
    rt::Sprite colorSpriteYellow;
    rt::Sprite colorSpritePink;
    rt::Sprite colorSpriteWhite;
    rt::Button* btnInfo = nullptr;
    rt::Button* btnMove = nullptr;
    rt::Button* btnSpin = nullptr;
    rt::Button* btnBack = nullptr;
    /// Holder of the power slider, hidden for the spin.
    rt::SceneObject* powerSliderObject = nullptr;
    rt::Slider* powerSlider = nullptr;
    /// The power gauge; its fill mirrors the slider value.
    rt::Image* backround = nullptr;
    /// The restart control, shown with the result.
    rt::SceneObject* btnRestart = nullptr;
    /// The offer of stars for an advertisement, shown only after a paying result.
    rt::SceneObject* btnWatchStarAd = nullptr;
    /// The table's information canvas, shown the first time the table is enabled in a run.
    rt::SceneObject* infoCanvas = nullptr;
    /// The settled spin: what each colour staked, showed and paid; set when the wheel's result
    /// is given.
    RoundResult result;

    // Run time.
    /// Slider value rounded to hundredths (halves to the even hundredth), 0 to 1; every frame.
    float powerValue = 0;
    /// The wheel's current rest step, 0 to 11 (angle = 30 x step).
    int newRandomNummer = 0;
    /// Degrees the next spin starts from; after a spin, the rest angle that names the colour.
    float startAngle = 0;
    /// Target angle of the current spin, in degrees (0 or below).
    float finalAngle = 0;
    /// Game seconds since the spin began; held at maxLerpRotationTime once it ends.
    float currentLerpRotationTime = 0;
    /// The sector angle drawn for the current spin, in degrees.
    float randomFinalAngle = 0;
    /// Full turns added to the current spin; 0 when the scene is loaded.
    int fullCircles = 0;

    /// Steps the resting wheel by one sector: 30, 60, ..., 330, then 0. Bound to the move button.
    void Move();
    /// Starts a spin with the current power. Bound to the spin button.
    void TurnWheel();

    /// The wheel's angle as read back from its rotation, in [0, 360) degrees.
    float WheelAngle() const;
    /// Sets the wheel's rotation to `degrees` about its local z axis.
    void SetWheelAngle(float degrees);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    rt::Routine Delay();
    void GiveAwardByAngle();
    void RewardColorName(ColorNameWin colorName);
    /// The spin's result for the colour the wheel stopped on; pays nothing.
    RoundResult Settle(ColorNameWin colorName) const;
};
