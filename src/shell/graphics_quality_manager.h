// The graphics quality choice of the settings: the drop-down's option index is the quality
// level; the choice is stored, and the table cameras' post-processing is off at level 0 and
// on at every other level. A fresh install starts at level 2.
#pragma once

#include "platform/component.h"
#include "platform/post_effect.h"
#include "platform/ui.h"

class GraphicsQualityManager : public rt::Component {
public:
    /// The quality choice; authored, its change bound to SetQuality.
    rt::Dropdown* graphicsQaulity = nullptr;
    rt::PostProcessEffect* postEffect_Roleta = nullptr;
    rt::PostProcessEffect* postEffect_ColorGame = nullptr;
    rt::PostProcessEffect* postEffect_Pasi = nullptr;
    /// The level in force.
    int qualityIndex = 0;
    /// Whether a level was chosen before, as read from the settings store.
    bool firstTimeQualitySettings = false;

    /// Makes `qualityIndex` the rendering level, stores it, and switches the effects.
    void SetQuality(int level);

    void Start() override;
};
