/*
 * Switches two groups by separate states; gameObjects goes last, so its Show or Hide wins for an
 * object in both.
 */
#include "shell/ui_button_dynamic_show_and_hide.h"

#include "core/audio_manager.h"

namespace {

// Serves both enums, which are separate types sharing the names None and Show.
template <class State>
void Apply(State state, const std::vector<rt::SceneObject*>& objects) {
    if (state == State::None) return;
    for (rt::SceneObject* o : objects)
        if (o) o->SetActive(state == State::Show);
}

}  // namespace

void UIButtonDynamicShowAndHide::ButtonPress() {
    AudioManager::Play("ButtonPress");
    Apply(buttonState, panelToShow);
    Apply(panelState, gameObjects);
}
