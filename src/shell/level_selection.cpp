/*
 * Shows one child at a time: Start collects the children and activates the first, and both toggles
 * go through Step, which swaps the active one by index.
 */
#include "shell/level_selection.h"

void LevelSelection::Start() {
    audioManager = AudioManager::instance;
    levelList.clear();
    for (std::size_t i = 0; i < Object().ChildCount(); ++i) levelList.push_back(Object().Child(i));
    for (rt::SceneObject* o : levelList) o->SetActive(false);
    if (!levelList.empty()) levelList.front()->SetActive(true);
}

void LevelSelection::ToggleLeft() {
    Step(-1);
}

void LevelSelection::ToggleRight() {
    Step(+1);
}

void LevelSelection::Step(int by) {
    if (audioManager) audioManager->PlaySound("ButtonPress");
    // A carousel with nothing in it has nothing to step to.
    if (levelList.empty()) return;
    const int count = static_cast<int>(levelList.size());
    levelList[static_cast<std::size_t>(index)]->SetActive(false);
    // Adding count before the second remainder keeps a step left of 0 in range: with 4 children,
    // (-1 % 4 + 4) % 4 is 3.
    index = ((index + by) % count + count) % count;
    levelList[static_cast<std::size_t>(index)]->SetActive(true);
}
