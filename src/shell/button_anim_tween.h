// A button that draws the eye: it pulses to a tenth larger and spins a full turn every five
// seconds, both without end. The tweens are made on the first frame only, so a button hidden
// and shown again stays still.
#pragma once

#include "platform/component.h"
#include "platform/scene_object.h"
#include "platform/tween.h"

class ButtonAnimTween : public rt::Component {
public:
    /// The control to animate; authored.
    rt::SceneObject* buttonTransform = nullptr;
    /// Easing of the pulse; authored.
    rt::Ease ease = rt::Ease::InOutSine;
    /// How the pulse repeats; authored.
    rt::LoopType loopType = rt::LoopType::Yoyo;

    void Start() override;
    void OnDisable() override;

    rt::TweenHandle Pulse() const { return tween1; }
    rt::TweenHandle Spin() const { return tween2; }

private:
    rt::TweenHandle tween1;
    rt::TweenHandle tween2;
};
