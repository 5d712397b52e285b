/*
 * Runs the reveal as one routine, Delay, which walks the elements in order and hands each sparkle
 * to a RemoveLater routine of its own. A tap can end it earlier through Skip, which first sets the
 * shared request that the loading screen reads. Both paths meet in Leave, whose flag lets only the
 * first of them load the scene.
 */
#include "shell/splash_screen_manager.h"

#include "shell/start_skip.h"

void SplashScreenManager::Start() {
    start_skip::requested = false;
    if (skipControl) skipControl->SetActive(start_skip::Allowed());
    StartRoutine(Delay());
}

void SplashScreenManager::Skip() {
    if (leaving_ || !start_skip::Allowed()) return;
    start_skip::requested = true;
    Leave();
}

void SplashScreenManager::Leave() {
    if (leaving_) return;
    leaving_ = true;
    Object().GetRuntime().LoadScene(1);
}

rt::SceneObject* SplashScreenManager::MakeEffect(const rt::Template& effect,
                                                 rt::SceneObject& element) {
    if (!effect) return nullptr;
    rt::SceneObject& copy = Object().GetRuntime().Instantiate(effect, &element);
    copy.SetActive(true);
    return &copy;
}

rt::Routine SplashScreenManager::RemoveLater(rt::SceneObject* copy, float seconds) {
    co_await rt::WaitForSeconds(seconds);
    // The copy was placed under its element and may be gone before the wait ends.
    if (copy && !copy->IsDestroyed()) Object().GetRuntime().Destroy(*copy);
}

rt::Routine SplashScreenManager::Delay() {
    co_await rt::EndOfFrame{};
    const std::size_t n = gameObjects.size();
    for (std::size_t i = 0; i < n; ++i) {
        rt::SceneObject* element = gameObjects[i];
        if (!element) continue;
        element->SetActive(true);
        // With 5 elements, indices 0 to 2 are animated and 3 and 4 only activated. The sum avoids
        // n - 2, which would wrap round for fewer than 2 elements because n is unsigned.
        if (i + 2 < n) {
            rt::SceneObject* portal = MakeEffect(particleEffectSpinPortal, *element);
            rt::Tweens::ScaleTo(*element, {newScale, newScale, newScale}, speed).SetEase(ease);
            co_await rt::WaitForSeconds(delayToShow);
            rt::Tweens::ScaleTo(*element, {normalScale, normalScale, normalScale}, speed)
                .SetEase(ease);
            if (portal) StartRoutine(RemoveLater(portal, 0.5f));
            if (rt::SceneObject* burst = MakeEffect(particleEffectMagicBuff, *element))
                StartRoutine(RemoveLater(burst, 0.8f));
        }
    }
    co_await rt::WaitForSeconds(delayToShow + 1.2f);
    Leave();
}
