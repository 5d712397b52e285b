#include "shell/splash_screen_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/animator.h"

float EvaluateScaleEase(ScaleEase ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case ScaleEase::InOutSine:
            return 0.5f - 0.5f * std::cos(t * 3.14159265f);
        case ScaleEase::OutBack: {
            constexpr float c1 = 1.70158f, c3 = c1 + 1;
            const float u = t - 1;
            return 1 + c3 * u * u * u + c1 * u * u;
        }
        default:
            return t;
    }
}

void SplashScreenManager::Start() {
    StartRoutine(Delay());
}

void SplashScreenManager::ScaleTo(rt::SceneObject& element, float to) {
    // The element's own animator plays each change as a clip of its own, so a later change
    // takes over from wherever the earlier one left the scale.
    auto* animator = element.GetComponent<rt::Animator>();
    if (!animator) animator = &element.AddComponent<rt::Animator>();
    const std::string name = "Scale" + std::to_string(++tweens_);
    const rt::Vec3 from = element.localScale;
    const ScaleEase curve = ease;
    rt::SceneObject* target = &element;
    animator->AddState({name, std::max(speed, 1e-4f), false, [=](float t) {
                            const float k = EvaluateScaleEase(curve, t);
                            target->localScale = {from.x + (to - from.x) * k,
                                                  from.y + (to - from.y) * k,
                                                  from.z + (to - from.z) * k};
                        }});
    animator->Play(name);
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
    if (copy && !copy->IsDestroyed()) Object().GetRuntime().Destroy(*copy);
}

rt::Routine SplashScreenManager::Delay() {
    co_await rt::EndOfFrame{};
    const std::size_t n = gameObjects.size();
    for (std::size_t i = 0; i < n; ++i) {
        rt::SceneObject* element = gameObjects[i];
        if (!element) continue;
        element->SetActive(true);
        if (i + 2 < n) {
            rt::SceneObject* portal = MakeEffect(particleEffectSpinPortal, *element);
            ScaleTo(*element, newScale);
            co_await rt::WaitForSeconds(delayToShow);
            ScaleTo(*element, normalScale);
            if (portal) StartRoutine(RemoveLater(portal, 0.5f));
            if (rt::SceneObject* burst = MakeEffect(particleEffectMagicBuff, *element))
                StartRoutine(RemoveLater(burst, 0.8f));
        }
    }
    co_await rt::WaitForSeconds(delayToShow + 1.2f);
    Object().GetRuntime().LoadScene(1);
}
