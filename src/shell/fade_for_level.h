// The fade-out that ends a scene: the fade animation covers the screen, and the clip's end
// event (OnFadeComplete, bound in the scene) loads the next scene in the background.
#pragma once

#include "platform/animator.h"
#include "platform/component.h"
#include "platform/routine.h"
#include "platform/runtime.h"

class FadeForLevel : public rt::Component {
public:
    /// The live transition of the loaded scene; set when it first runs, cleared with it.
    static inline FadeForLevel* instance = nullptr;

    /// Plays the fade; authored.
    rt::Animator* animator = nullptr;
    /// Build index loaded once the screen is covered.
    int levelToLoad = 0;
    /// The running background load; lives until the next load.
    rt::SceneLoad* async = nullptr;

    /// Starts the fade towards scene `levelIndex`; nothing loads until OnFadeComplete.
    void FadeToLevel(int levelIndex);
    /// Called by the fade clip's end event when the screen is covered: loads `levelToLoad`.
    void OnFadeComplete();

    void Start() override;

private:
    rt::Routine LoadTheGame();
};
