// A button that shows, hides or leaves each of two groups of scene objects, as authored.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/scene_object.h"

class UIButtonDynamicShowAndHide : public rt::Component {
public:
    enum class ButtonState : std::int32_t { None = 0, Show = 1, Hide = 2 };
    enum class PanelState : std::int32_t { None = 0, Show = 1, Hide = 2 };

    /// What a press does to every object of panelToShow.
    ButtonState buttonState = ButtonState::None;
    std::vector<rt::SceneObject*> panelToShow;
    /// What a press does to every object of gameObjects.
    PanelState panelState = PanelState::None;
    std::vector<rt::SceneObject*> gameObjects;

    /// Clicks, then applies buttonState to the first group and panelState to the second.
    void ButtonPress();
};
