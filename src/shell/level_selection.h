// A carousel over the component's direct children: one shown at a time, stepped left or
// right by the arrow buttons, wrapping round at both ends.
#pragma once

#include <vector>

#include "core/audio_manager.h"
#include "platform/component.h"
#include "platform/scene_object.h"

class LevelSelection : public rt::Component {
public:
    /// Takes the children, hides them all and shows the first.
    void Start() override;
    void ToggleLeft();
    void ToggleRight();

    int Index() const { return index; }

private:
    void Step(int by);

    std::vector<rt::SceneObject*> levelList;
    int index = 0;
    AudioManager* audioManager = nullptr;
};
