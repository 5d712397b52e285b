#include "scenes/first_round_guide.h"

#include <array>

#include "core/audio_manager.h"
#include "core/round_state.h"
#include "platform/scene_object.h"
#include "platform/settings_store.h"
#include "scenes/control_paths.h"
#include "scenes/scene_keys.h"
#include "scenes/ui_builders.h"

namespace scenes {

void FirstRoundGuide::Dismiss() {
    dismissed_ = true;
    if (card) card->SetActive(false);
    rt::SettingsStore::SetBool(keys::GuideSeenKey(table), true);
}

void FirstRoundGuide::OnDisable() {
    // Leaving the table takes its guide away with it.
    if (card) card->SetActive(false);
}

void FirstRoundGuide::Update() {
    if (dismissed_ || !card) return;
    if (card->ActiveSelf()) {
        // The first throw or spin is the guide played through.
        if (RoundState::current && RoundState::current->stakesFixed) Dismiss();
        return;
    }
    // Only before the first stake of a round in Play, and never once the player dismissed it.
    const bool fresh = round_state::Mode() == GameMode::Play && RoundState::current &&
                       !RoundState::current->stakesFixed &&
                       round_state::State() == GameState::Waiting;
    if (!fresh) return;
    if (rt::SettingsStore::GetBool(keys::GuideSeenKey(table))) {
        dismissed_ = true;
        return;
    }
    // One card at a time: the table's help first, the guide once it is put away.
    if (const rt::SceneObject* help = Object().GetRuntime().Find(control_paths::InfoCanvas(table));
        help && help->ActiveInHierarchy())
        return;
    card->SetActive(true);
}

FirstRoundGuide& BuildFirstRoundGuide(rt::Runtime& rt, rt::SceneObject& canvas, SelectGame table) {
    rt::SceneObject& host = rt.Create("Guide", &canvas);
    auto& guide = host.AddComponent<FirstRoundGuide>();
    guide.table = table;
    // A canvas of its own over the board beside the table, under the help, so that it leaves
    // the table in view; the component on the table's canvas shows and hides it.
    rt::Canvas& layer = MakeCanvas(rt, control_paths::Canvas(table) + "Guide", 25);
    rt::Image& card = MakePanel(rt, layer.Object(), "Card", {20, 130, 600, 590},
                                rt::Color::Hex(0x1b2850), 36, true);
    rt::SceneObject& c = card.Object();
    MakeLabel(rt, c, "Title", {0, 20, 600, 70}, "YOUR FIRST ROUND", 50, palette::Gold,
              rt::TextAlign::Center, true);
    const bool wheel = table == SelectGame::Roleta;
    const char* steps[5] = {
        "1  Tap an option below", "2  Set an amount: type,\n    slide or tap a chip",
        "3  Tap CONFIRM to stake it", "4  Set the POWER on the right",
        wheel ? "5  Tap SPIN and watch the wheel" : "5  Tap THROW and watch the dice"};
    constexpr std::array<float, 5> kStepY{100, 164, 268, 332, 396};
    for (int i = 0; i < 5; ++i)
        MakeLabel(rt, c, "Step" + std::to_string(i + 1),
                  {40, kStepY[static_cast<std::size_t>(i)], 540, i == 1 ? 100.0f : 60.0f}, steps[i],
                  30, palette::White, rt::TextAlign::Left, true);
    FirstRoundGuide* self = &guide;
    MakeButton(
        rt, c, "BtnGotIt", {150, 478, 300, 90}, palette::Gold, "GOT IT", 46,
        [self] {
            AudioManager::Play("ButtonPress");
            self->Dismiss();
        },
        palette::Ink);
    guide.card = &layer.Object();
    layer.Object().SetActive(false);
    return guide;
}

}  // namespace scenes
