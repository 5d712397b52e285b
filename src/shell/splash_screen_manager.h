// The splash: the maker's mark and the game's name revealed one after the other, each grown
// and settled with a sparkle, then the loading screen.
//
// Timing, with N elements: Start begins `Delay`, which waits for the end of the first frame;
// every element but the last two is then shown and grown in turn, held `delayToShow` game
// seconds and shrunk back, with a spin-portal sparkle while it is held (removed 0.5 s after it
// starts shrinking) and a burst (removed after 0.8 s) when it settles; the last two are shown
// together at once. After a further `delayToShow` + 1.2 game seconds scene 1 is loaded.
// On a start after the first, `skipControl` (a tap anywhere) is shown and Skip loads scene 1
// at once, asking the loading screen to end at once too.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/routine.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/tween.h"

class SplashScreenManager : public rt::Component {
public:
    /// The splash elements, revealed in this order; authored hidden.
    std::vector<rt::SceneObject*> gameObjects;
    /// Game seconds each animated element is held at its grown size.
    float delayToShow = 0.6f;
    float newScale = 1.25f;
    float normalScale = 1.0f;
    /// Seconds of each scale change.
    float speed = 0.35f;
    rt::Ease ease = rt::Ease::OutBack;
    /// Shown while an element is held.
    rt::Template particleEffectSpinPortal;
    /// Burst shown when an element settles.
    rt::Template particleEffectMagicBuff;
    /// Takes a tap anywhere; shown only on a start that may be skipped.
    rt::SceneObject* skipControl = nullptr;

    void Start() override;
    /// Skips the splash and the loading screen, on a start that may be skipped.
    void Skip();

private:
    void Leave();
    bool leaving_ = false;
    rt::Routine Delay();
    rt::Routine RemoveLater(rt::SceneObject* copy, float seconds);
    rt::SceneObject* MakeEffect(const rt::Template& effect, rt::SceneObject& element);
};
