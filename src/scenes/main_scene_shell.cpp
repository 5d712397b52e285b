// The app shell's parts of the main scene: the fade that covers a restart, the graphics
// quality choice with the table cameras' post-processing, and sharing from the menu.
#include "core/audio_manager.h"
#include "platform/animator.h"
#include "platform/post_effect.h"
#include "platform/quality_settings.h"
#include "scenes/main_scene.h"
#include "scenes/ui_builders.h"
#include "services/sharing_manager.h"
#include "shell/fade_for_level.h"
#include "shell/graphics_quality_manager.h"

namespace scenes {
namespace {

// Seconds the screen takes to go dark before the next scene loads.
constexpr float kFadeSeconds = 0.45f;

void BuildFade(rt::Runtime& rt) {
    // Above every other canvas; it takes taps only while it darkens, so nothing can be pressed
    // twice on the way out.
    rt::Canvas& canvas = MakeCanvas(rt, "FadeCanvas", 1000);
    rt::Image& curtain =
        MakePanel(rt, canvas.Object(), "Curtain", {0, 0, rt::kReferenceWidth, rt::kReferenceHeight},
                  rt::Color::Hex(0x05070d, 0), 0, false);
    auto& animator = canvas.Object().AddComponent<rt::Animator>();
    rt::Image* c = &curtain;
    animator.AddState({"Idle", 1, true, [c](float) {
                           c->color.a = 0;
                           c->raycastTarget = false;
                       }});
    animator.AddState({"FadeOut", kFadeSeconds, false, [c](float t) {
                           c->color.a = t;
                           c->raycastTarget = true;
                       }});
    animator.AddTransition({"Idle", "FadeOut", {}, "isFadeForLevel"});
    auto& fade = canvas.Object().AddComponent<FadeForLevel>();
    fade.animator = &animator;
    // The event at the end of the fade-out clip.
    FadeForLevel* f = &fade;
    animator.onClipEnd.AddPersistentListener([f](const std::string& clip) {
        if (clip == "FadeOut") f->OnFadeComplete();
    });
}

void BuildQuality(rt::Runtime& rt, MainScene& scene) {
    auto& quality = rt.Create("GraphicsQualityManager").AddComponent<GraphicsQualityManager>();
    auto effectOn = [](rt::Camera* camera) -> rt::PostProcessEffect* {
        return camera ? &camera->Object().AddComponent<rt::PostProcessEffect>() : nullptr;
    };
    quality.postEffect_Roleta = effectOn(scene.roleta.camera);
    quality.postEffect_ColorGame = effectOn(scene.colorGame.camera);
    quality.postEffect_Pasi = effectOn(scene.pasi.camera);

    // The settings' drop-down in the menu's left margin, beside the table cards; its option
    // index is the level.
    rt::SceneObject& menu = *scene.menu;
    MakeLabel(rt, menu, "GraphicsLabel", {14, 560, 186, 36}, "GRAPHICS", 28, palette::PaleStar,
              rt::TextAlign::Center, true);
    rt::SceneObject& o = rt.Create("GraphicsQuality", &menu);
    auto& frame = o.AddComponent<rt::Image>();
    frame.rect = {14, 600, 186, 64};
    frame.color = palette::ButtonDark;
    frame.cornerRadius = 24;
    auto& dropdown = o.AddComponent<rt::Dropdown>();
    dropdown.rect = frame.rect;
    dropdown.targetGraphic = &frame;
    dropdown.rowHeight = 64;
    for (const rt::QualityLevel& level : rt::QualitySettings::Levels())
        dropdown.options.push_back(level.name);
    GraphicsQualityManager* q = &quality;
    dropdown.onValueChanged.AddPersistentListener([q](int level) { q->SetQuality(level); });
    quality.graphicsQaulity = &dropdown;
}

void BuildSharing(rt::Runtime& rt, MainScene& scene) {
    auto& sharing = rt.Create("SharingManager").AddComponent<SharingManager>();
    SharingManager* s = &sharing;
    // A picture of the menu as it is now, shared once it is saved.
    sharing.onScreenshotSaved.AddPersistentListener([s] { s->ShareSaveImage(); });
    rt::SceneObject& menu = *scene.menu;
    MakeButton(rt, menu, "BtnPhoto", {40, 930, 220, 100}, palette::Violet, "PHOTO", 34, [s] {
        AudioManager::Play("ButtonPress");
        s->StartRoutine(s->SaveScreenshot());
    });
    MakeButton(rt, menu, "BtnShare", {1650, 930, 230, 100}, palette::Violet, "SHARE", 34, [s] {
        AudioManager::Play("ButtonPress");
        s->Share();
    });
}

}  // namespace

void BuildShellParts(rt::Runtime& rt, MainScene& scene) {
    BuildQuality(rt, scene);
    BuildSharing(rt, scene);
    BuildFade(rt);
}

}  // namespace scenes
