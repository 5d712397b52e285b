// A plain countdown that loads a scene when it runs out.
#pragma once

#include "platform/component.h"

class ChangeScenesTimer : public rt::Component {
public:
    /// Seconds of game time left; authored start value.
    float timeToBeLoad = 0;
    /// Build index loaded when the countdown reaches 0; authored.
    int sceneNumberToBeLoad = 0;

    void Update() override;
};
