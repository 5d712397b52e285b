/*
 * Switches pages by putting every page and button back to the unselected look and then raising the
 * chosen one, so no previous index has to be kept.
 */
#include "shell/tab.h"

#include <string>

#include "core/audio_manager.h"
#include "platform/log.h"
#include "shell/extensions.h"

namespace {

rt::Image* ImageOf(rt::Button* button) {
    // Null is a valid result here, as SetTransparency ignores an absent image.
    if (!button) return nullptr;
    return button->targetGraphic ? button->targetGraphic
                                 : button->Object().GetComponent<rt::Image>();
}

void SetScale(rt::Button* button, float s) {
    if (button) button->Object().SetLocalScale({s, s, s});
}

}  // namespace

void Tab::ProcessActiveTab(int x) {
    const auto index = static_cast<std::size_t>(x);
    // Both lists must hold the index, and this is checked before anything is switched. The sign is
    // tested on x because the cast turns -1 into a huge index.
    if (x < 0 || index >= tabContents.size() || index >= tabButtons.size()) {
        rt::Log::Warning("Tab: no tab " + std::to_string(x) + " on " + Object().Path());
        return;
    }
    for (rt::SceneObject* page : tabContents)
        if (page) page->SetActive(false);
    for (rt::Button* b : tabButtons) {
        Extensions::SetTransparency(ImageOf(b), 0.5f);
        SetScale(b, 1.0f);
    }
    if (tabContents[index]) tabContents[index]->SetActive(true);
    Extensions::SetTransparency(ImageOf(tabButtons[index]), 1.0f);
    SetScale(tabButtons[index], 1.1f);
    AudioManager::Play("ButtonPress");
}
