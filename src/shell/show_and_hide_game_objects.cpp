/*
 * Sets two object groups to opposite states, whatever they were before.
 */
#include "shell/show_and_hide_game_objects.h"

namespace {
void SetAll(const std::vector<rt::SceneObject*>& objects, bool active) {
    for (rt::SceneObject* o : objects)
        if (o) o->SetActive(active);
}
}  // namespace

void ShowAndHideGameObjects::ButtonPressShow() {
    // Hiding goes first, so an object listed in both groups ends up shown.
    SetAll(panelHideToShow, false);
    SetAll(panelShowToHide, true);
}

void ShowAndHideGameObjects::ButtonPressHide() {
    SetAll(panelHideToShow, true);
    SetAll(panelShowToHide, false);
}
