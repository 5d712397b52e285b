#include "session/escape_key.h"

#include "flow/ui_manager.h"
#include "platform/dialog.h"
#include "platform/scene_object.h"
#include "platform/ui.h"
#include "scenes/ad_overlay.h"
#include "session/key_router.h"
#include "wheels/lucky_roleta_manager.h"

namespace app {
namespace {

// Presses a shown control by name below `parent`, as the player's finger would.
bool Press(rt::SceneObject* parent, const char* child) {
    if (!parent || !parent->ActiveInHierarchy()) return false;
    rt::SceneObject* o = parent->FindPath(child);
    auto* button = o ? o->GetComponent<rt::Button>() : nullptr;
    if (!button || !button->AcceptsInput()) return false;
    button->Click();
    return true;
}

}  // namespace

bool HandleEscape(rt::Runtime& runtime) {
    if (SkipStart(runtime)) return true;
    // An advertisement on the screen takes the key, as a phone's back key goes to it.
    if (scenes::AdOverlayEscape(runtime)) return true;
    // A question on the screen is answered no; on the prize wheel the key goes back to the menu.
    if (Press(runtime.Find(rt::PanelDialog::kCanvasName), "Card/BtnNo")) return true;
    if (LuckyRoletaManager::Instance) return Press(runtime.Find("CanvasTop"), "BtnBack");
    UIManager* ui = UIManager::instance;
    if (!ui) return false;
    // The shop lies over the menu and the tables: its dialog goes first, then the shop.
    if (Press(ui->ShopConfirmationPanel, "Card/BtnCancel")) return true;
    if (Press(runtime.Find("ShopCanvas"), "BtnClose")) return true;
    if (ui->isOpen) {
        ui->ShowOrHideBetBoard();
        return true;
    }
    for (rt::SceneObject* table : {ui->colorGameCanvas, ui->pasiGameCanvas, ui->roletaCanvas})
        if (Press(table, "BtnBack")) return true;
    if (Press(runtime.Find("Canvas_Trophies"), "BtnBack")) return true;
    if (Press(runtime.Find("Canvas_Missions/Screen"), "BtnBack")) return true;
    for (const char* mode : {"ModeColorGame", "ModeRoleta", "ModePasi"})
        if (Press(runtime.Find(std::string("Canvas_Menu/") + mode), "BtnBack")) return true;
    return false;
}

}  // namespace app
