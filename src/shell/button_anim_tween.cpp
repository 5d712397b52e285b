/*
 * Starts two endless tweens on one transform and stops them when the component is disabled.
 */
#include "shell/button_anim_tween.h"

void ButtonAnimTween::Start() {
    if (!buttonTransform) return;
    tween1 = rt::Tweens::ScaleTo(*buttonTransform, {1.1f, 1.1f, 1.1f}, 0.3f)
                 .SetEase(ease)
                 .SetLoops(-1, loopType);
    tween2 =
        rt::Tweens::RotateTo(*buttonTransform, {0, 0, 360}, 5.0f, rt::RotateMode::FastBeyond360)
            .SetEase(rt::Ease::Linear)
            .SetLoops(-1, rt::LoopType::Restart);
}

void ButtonAnimTween::OnDisable() {
    // When the game is closing the library may already be gone.
    if (!rt::Tweens::IsRunning()) return;
    // With -1 loops neither tween ends by itself, so both have to be stopped here.
    tween1.Kill(false);
    tween2.Kill(false);
}
