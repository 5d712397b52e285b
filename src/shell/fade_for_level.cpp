#include "shell/fade_for_level.h"

#include "platform/scene_object.h"

void FadeForLevel::Start() {
    instance = this;
    ClearOnDestroy(instance);
}

void FadeForLevel::FadeToLevel(int levelIndex) {
    levelToLoad = levelIndex;
    if (animator) animator->SetTrigger("isFadeForLevel");
}

void FadeForLevel::OnFadeComplete() {
    StartRoutine(LoadTheGame());
}

rt::Routine FadeForLevel::LoadTheGame() {
    async = &Object().GetRuntime().LoadSceneAsync(levelToLoad);
    // The new scene replaces this one when the load is done, which ends this routine with it.
    while (async && !async->done && async->buildIndex >= 0) co_await rt::NextFrame{};
}
