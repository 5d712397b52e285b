#include "session/key_router.h"

#include <string>

#include "flow/ui_manager.h"
#include "platform/scene_object.h"
#include "platform/ui.h"
#include "scenes/control_paths.h"

namespace app {
namespace {

// Taps a shown control by its path as the player's finger would: only when the tap at its
// centre reaches it.
bool TapPath(rt::Runtime& runtime, const std::string& path) {
    rt::SceneObject* o = runtime.Find(path);
    if (!o || !o->ActiveInHierarchy()) return false;
    auto* control = o->GetComponent<rt::Selectable>();
    if (!control || !control->AcceptsInput()) return false;
    const rt::Vec2 at = control->ScreenRect().Center();
    if (rt::UIInput::HitTest(runtime, at) != control) return false;
    rt::UIInput::Tap(runtime, at);
    return true;
}

}  // namespace

bool SkipStart(rt::Runtime& runtime) {
    for (const char* skip : {"SplashCanvas/Skip/BtnSkip", "LoadingCanvas/Skip/BtnSkip"})
        if (TapPath(runtime, skip)) return true;
    return false;
}

bool HandleKey(rt::Runtime& runtime, char key) {
    UIManager* ui = UIManager::instance;
    if (!ui) return SkipStart(runtime);
    const SelectGame table = ui->GetSelectGame();
    if (table == SelectGame::None || !ui->Canvas_Menu || ui->Canvas_Menu->ActiveInHierarchy())
        return false;
    rt::SceneObject* canvas = runtime.Find(control_paths::Canvas(table));
    if (!canvas || !canvas->ActiveInHierarchy()) return false;
    const bool digit = key >= '0' && key <= '9';

    if (ui->isOpen) {
        const std::string field = control_paths::BetBoard(table, control_paths::kAmountField);
        if (digit) {
            // Typed into the amount field, as a tap on it and a key would.
            auto* f =
                runtime.Find(field) ? runtime.Find(field)->GetComponent<rt::InputField>() : nullptr;
            if (!f || !f->AcceptsInput()) return false;
            if (rt::UIInput::Focused() != f && !TapPath(runtime, field)) return false;
            rt::UIInput::TypeText(std::string(1, key));
            return true;
        }
        if (key == '\n') {
            // Enter ends the edit, then confirms as the CONFIRM button does.
            if (rt::UIInput::Focused()) rt::UIInput::Submit();
            return TapPath(runtime, control_paths::BetBoard(table, control_paths::kConfirm));
        }
        return false;
    }
    if (key >= '1' && key <= '6') return TapPath(runtime, control_paths::Option(table, key - '1'));
    if (key == ' ') return TapPath(runtime, control_paths::Control(table, control_paths::kSpin));
    if (key == 'r' || key == 'R')
        return TapPath(runtime, control_paths::Control(table, control_paths::kRestart));
    return false;
}

}  // namespace app
