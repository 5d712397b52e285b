// Scene 1: the loading screen. A round window behind a die fills with gold as the counter
// rises, the bars below with it, and the status line tells what is being made ready.
#include "platform/scene_object.h"
#include "scenes/start_scenes.h"
#include "scenes/ui_builders.h"
#include "services/notification_manager.h"
#include "services/push_notifications.h"
#include "shell/loading.h"

namespace scenes {

void BuildLoadingScene(rt::Runtime& rt) {
    rt::Canvas& canvas = MakeCanvas(rt, "LoadingCanvas", 10);
    rt::SceneObject& root = canvas.Object();
    MakeIcon(rt, root, "Backdrop", {0, 0, rt::kReferenceWidth, rt::kReferenceHeight}, "backdrop");
    MakeLabel(rt, root, "Title", {0, 90, 1920, 170}, "SARAVENTO", 140, palette::Gold,
              rt::TextAlign::Center, true);

    // A round window that fills with gold from the bottom as the counter rises.
    MakePanel(rt, root, "RingTrack", {790, 290, 340, 340}, palette::Ink, 170);
    rt::Image& ring = MakePanel(rt, root, "Ring", {800, 300, 320, 320}, palette::Gold, 160);
    ring.fillMethod = rt::FillMethod::Vertical;
    ring.fillAmount = 0;
    MakeIcon(rt, root, "Die", {880, 380, 160, 160}, "dice_color");

    MakePanel(rt, root, "BarTrack", {460, 700, 1000, 48}, palette::Ink, 24);
    rt::Image& bar = MakePanel(rt, root, "Bar", {460, 700, 1000, 48}, palette::Gold, 24);
    bar.fillMethod = rt::FillMethod::Horizontal;
    bar.fillAmount = 0;
    MakePanel(rt, root, "GlowTrack", {560, 770, 800, 12}, palette::Violet, 6);
    rt::Image& glow = MakePanel(rt, root, "Glow", {560, 770, 800, 12}, palette::Amber, 6);
    glow.fillMethod = rt::FillMethod::Horizontal;
    glow.fillAmount = 0;
    rt::Text& status = MakeLabel(rt, root, "LoadingText", {0, 820, 1920, 80}, "", 44,
                                 palette::PaleStar, rt::TextAlign::Center, true);

    auto& loading = rt.Create("Loading").AddComponent<Loading>();
    loading.loadingFillBar = &bar;
    loading.loadingImage1 = &ring;
    loading.loadingImage2 = &glow;
    loading.loadingText = &status;
    loading.currentAmount = 0;
    loading.speed = 50;
    loading.sceneToBeLoad = 2;
    loading.skipControl = &MakeSkipControl(rt, root, [&loading] { loading.Skip(); });

    // The reminder and the messaging client are set up once per start of the game and stay
    // for the whole run, so an opened reminder or a message is noted on any screen.
    rt::SceneObject& services = rt.Create("Services");
    services.AddComponent<NotificationManager>();
    services.AddComponent<PushNotifications>();
    rt.DontDestroyOnLoad(services);
}

}  // namespace scenes
