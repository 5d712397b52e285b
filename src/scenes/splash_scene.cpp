// Scene 0: the maker's mark grows in with a spinning ring of bulbs, then the game's name, then
// the tagline and the three tables together; the loading screen follows.
#include <cmath>

#include "platform/animator.h"
#include "scenes/start_scenes.h"
#include "scenes/ui_builders.h"
#include "shell/splash_screen_manager.h"

namespace scenes {
namespace {

constexpr float kPi = 3.14159265f;

// With a null object, or one without a UIElement, this answers a 400 by 200 box, so the effects
// below still have a size to spread over.
rt::Rect RectOf(rt::SceneObject* o) {
    auto* e = o ? o->GetComponent<rt::UIElement>() : nullptr;
    return e ? e->rect : rt::Rect{0, 0, 400, 200};
}

// A ring of warm bulbs circling the element while it is held.
rt::SceneObject& SpinPortal(rt::Runtime& rt, rt::SceneObject* parent) {
    // The effect is a child laid over its host from 0, 0 at the same size, so all bulb positions
    // are worked out in the host's own box.
    const rt::Rect host = RectOf(parent);
    rt::SceneObject& o = rt.Create("SpinPortal", parent);
    o.AddComponent<rt::UIElement>().rect = {0, 0, host.w, host.h};
    constexpr int kBulbs = 12;
    std::vector<rt::Image*> bulbs;
    for (int i = 0; i < kBulbs; ++i)
        bulbs.push_back(&MakeIcon(rt, o, "Bulb", {0, 0, 44, 44}, "bulb"));
    auto& anim = o.AddComponent<rt::Animator>();
    // Both radii exceed half the box, so the ring runs outside the words. For the 1000 by 130
    // maker's mark, rx is 550 and ry 97.5, which carries the bulb centres 50 beyond each side and
    // 32.5 beyond top and bottom.
    const float rx = host.w * 0.55f, ry = host.h * 0.75f;
    const float cx = host.w * 0.5f, cy = host.h * 0.5f;
    // The lambda outlives this function, so it copies the pointers and sizes instead of referring
    // to locals. The pointers stay good only while the bulbs exist; they are children of the
    // object that carries the animator.
    anim.AddState({"Spin", 1.6f, true, [=](float t) {
                       for (int i = 0; i < kBulbs; ++i) {
                           // Bulb i runs i/12 of a turn ahead, 30 degrees from its neighbour.
                           // Adding 1 to t adds a full circle, so the end of a lap meets its start
                           // without a jump.
                           const float a = 2 * kPi * (t + static_cast<float>(i) / kBulbs);
                           bulbs[static_cast<std::size_t>(i)]->rect = {
                               cx + rx * std::cos(a) - 22, cy + ry * std::sin(a) - 22, 44, 44};
                       }
                   }});
    return o;
}

// Stars flying out from the element's centre and fading as it settles.
rt::SceneObject& MagicBuff(rt::Runtime& rt, rt::SceneObject* parent) {
    const rt::Rect host = RectOf(parent);
    rt::SceneObject& o = rt.Create("MagicBuff", parent);
    o.AddComponent<rt::UIElement>().rect = {0, 0, host.w, host.h};
    constexpr int kStars = 16;
    std::vector<rt::Image*> stars;
    for (int i = 0; i < kStars; ++i)
        stars.push_back(&MakeIcon(rt, o, "Star", {0, 0, 40, 40}, "star", palette::PaleStar));
    auto& anim = o.AddComponent<rt::Animator>();
    const float cx = host.w * 0.5f, cy = host.h * 0.5f;
    // Taking the longer side lets the stars clear a wide label: for the 1400 by 240 game name the
    // reach is 980.
    const float reach = std::max(host.w, host.h) * 0.7f;
    anim.AddState({"Burst", 0.8f, false, [=](float t) {
                       // Starts fast and slows down: at t = 0.5 the stars have already covered
                       // 0.75 of their way.
                       const float out = 1 - (1 - t) * (1 - t);
                       for (int i = 0; i < kStars; ++i) {
                           // The 0.3 radian offset keeps the stars off the exact horizontal and
                           // vertical. Odd stars go only 0.7 as far, which makes two rings instead
                           // of one.
                           const float a = 2 * kPi * static_cast<float>(i) / kStars + 0.3f;
                           const float r = reach * out * (i % 2 == 0 ? 1.0f : 0.7f);
                           rt::Image& s = *stars[static_cast<std::size_t>(i)];
                           // Shrinks from 40 to 20. Half the current size is taken off the
                           // position below, so a star stays centred on its path while it shrinks.
                           const float size = 40 * (1 - 0.5f * t);
                           s.rect = {cx + r * std::cos(a) - size * 0.5f,
                                     cy + r * std::sin(a) * 0.6f - size * 0.5f, size, size};
                           // Reaches zero exactly at t = 1, so the stars that stay in place after
                           // the burst are invisible.
                           s.color.a = 1 - t;
                       }
                   }});
    return o;
}

// A bare box with no picture or text of its own, used to hold other elements.
rt::SceneObject& Element(rt::Runtime& rt, rt::SceneObject& canvas, const char* name,
                         rt::Rect rect) {
    rt::SceneObject& o = rt.Create(name, &canvas);
    o.AddComponent<rt::UIElement>().rect = rect;
    return o;
}

}  // namespace

void BuildSplashScene(rt::Runtime& rt) {
    rt::Canvas& canvas = MakeCanvas(rt, "SplashCanvas", 10);
    rt::SceneObject& root = canvas.Object();
    MakeIcon(rt, root, "Backdrop", {0, 0, rt::kReferenceWidth, rt::kReferenceHeight}, "backdrop");

    // The animated elements are single labels: an element's scale grows what it draws itself.
    rt::SceneObject& maker =
        MakeLabel(rt, root, "MakerMark", {460, 150, 1000, 130}, "QUORVALEN GAMES", 84,
                  palette::PaleStar, rt::TextAlign::Center, true)
            .Object();
    rt::SceneObject& name = MakeLabel(rt, root, "GameName", {260, 370, 1400, 240}, "SARAVENTO", 200,
                                      palette::Gold, rt::TextAlign::Center, true)
                                .Object();

    rt::SceneObject& tagline =
        MakeLabel(rt, root, "Tagline", {0, 640, 1920, 70},
                  "The tables of chance of the travelling fair", 48, palette::Amber)
            .Object();

    // One parent for the three icons lets a single entry in the splash list show them together.
    // The icons are 180 wide and start 250 apart, leaving 20 free at both ends of the 720.
    rt::SceneObject& tables = Element(rt, root, "Tables", {600, 740, 720, 220});
    MakeIcon(rt, tables, "RivodOzoz", {20, 20, 180, 180}, "dice_color");
    MakeIcon(rt, tables, "Roleta", {270, 20, 180, 180}, "wheel");
    MakeIcon(rt, tables, "Pasi", {520, 20, 180, 180}, "dice_5");

    auto& splash = rt.Create("SplashScreenManager").AddComponent<SplashScreenManager>();
    splash.gameObjects = {&maker, &name, &tagline, &tables};
    // Hidden before the scene runs, so none of the four shows until it is switched on again.
    for (rt::SceneObject* o : splash.gameObjects) o->SetActive(false);
    splash.delayToShow = 0.6f;
    splash.newScale = 1.2f;
    splash.normalScale = 1.0f;
    splash.speed = 0.35f;
    splash.ease = rt::Ease::OutBack;
    // Only the functions are stored here; no bulb or star exists until one is called with the
    // element to decorate.
    splash.particleEffectSpinPortal = SpinPortal;
    splash.particleEffectMagicBuff = MagicBuff;
    // Over everything, so a tap anywhere reaches it.
    splash.skipControl = &MakeSkipControl(rt, root, [&splash] { splash.Skip(); });
}

}  // namespace scenes
