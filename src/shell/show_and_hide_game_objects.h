// Two groups of scene objects switched against each other by a button: one hidden while the
// other is shown.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/scene_object.h"

class ShowAndHideGameObjects : public rt::Component {
public:
    /// Hidden by ButtonPressShow, shown by ButtonPressHide.
    std::vector<rt::SceneObject*> panelHideToShow;
    /// Shown by ButtonPressShow, hidden by ButtonPressHide.
    std::vector<rt::SceneObject*> panelShowToHide;

    void ButtonPressShow();
    void ButtonPressHide();
};
