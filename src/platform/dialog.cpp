/*
 * Puts a yes-or-no question to the player through a replaceable backend. ConfirmationDialog packs
 * its texts and action into a request for the installed backend, or for a built-in panel when none
 * is installed. The panel is a tree of scene objects under one named canvas, and that name is how
 * an open panel is found, replaced or reported. The scripted backend stores requests instead and
 * runs the action when code accepts.
 */
#include "platform/dialog.h"

#include <memory>

#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace rt {
namespace {

PanelDialog& DefaultPanel() {
    static PanelDialog panel;
    return panel;
}

// Null selects the default panel. A backend must be taken out before it dies, as ScriptedDialog's
// destructor does.
DialogBackend* installed = nullptr;

constexpr Rect kCard{510, 290, 900, 500};
constexpr int kSortOrder = 1000;  // above every canvas of the game

Text& AddText(Runtime& rt, SceneObject& parent, const char* name, Rect rect,
              const std::string& text, float size, Color color, bool bold) {
    SceneObject& o = rt.Create(name, &parent);
    auto& t = o.AddComponent<Text>();
    t.rect = rect;
    t.text = text;
    t.fontSize = size;
    t.color = color;
    t.bold = bold;
    return t;
}

Button& AddButton(Runtime& rt, SceneObject& parent, const char* name, Rect rect, Color color,
                  const char* caption, Color captionColor) {
    SceneObject& o = rt.Create(name, &parent);
    auto& img = o.AddComponent<Image>();
    img.rect = rect;
    img.color = color;
    img.cornerRadius = rect.h * 0.3f;
    auto& b = o.AddComponent<Button>();
    b.rect = rect;
    b.targetGraphic = &img;
    b.holdAfterShown = kAnswerHoldSeconds;
    b.oncePerFrame = true;
    AddText(rt, o, "Label", {0, 0, rect.w, rect.h}, caption, 44, captionColor, true);
    return b;
}

}  // namespace

// The request holds copies, so the ConfirmationDialog may change or go out of scope while the
// question is still open.
void ConfirmationDialog::Show() const {
    Backend().Show({title, message, onPositive});
}

void ConfirmationDialog::SetBackend(DialogBackend* backend) {
    installed = backend;
}

DialogBackend& ConfirmationDialog::Backend() {
    return installed ? *installed : DefaultPanel();
}

bool PanelDialog::IsOpen() {
    if (!Runtime::Exists()) return false;
    SceneObject* o = Runtime::Current().Find(kCanvasName);
    return o && o->ActiveInHierarchy();
}

void PanelDialog::Show(DialogRequest request) {
    if (!Runtime::Exists()) {
        Log::Warning("A confirmation dialog was not shown: no scene is running");
        return;
    }
    Runtime& rt = Runtime::Current();
    // One question at a time: a new one replaces the one still open.
    while (SceneObject* old = rt.Find(kCanvasName)) rt.DestroyImmediate(*old);
    // Keys typed while the question is open must not reach a field behind it.
    UIInput::Focus(nullptr);

    SceneObject& root = rt.Create(kCanvasName);
    root.AddComponent<Canvas>().sortOrder = kSortOrder;
    SceneObject& dim = rt.Create("Dim", &root);
    auto& dimImage = dim.AddComponent<Image>();
    dimImage.rect = {0, 0, kReferenceWidth, kReferenceHeight};
    dimImage.color = style.dim;
    dimImage.raycastTarget = true;  // modal: nothing under it can be tapped

    SceneObject& card = rt.Create("Card", &root);
    auto& cardImage = card.AddComponent<Image>();
    cardImage.rect = kCard;
    cardImage.color = style.card;
    cardImage.cornerRadius = 40;
    cardImage.raycastTarget = true;
    AddText(rt, card, "Title", {40, 40, kCard.w - 80, 90}, request.title, 60, style.title, true);
    AddText(rt, card, "Message", {60, 150, kCard.w - 120, 160}, request.message, 38, style.message,
            false);

    // Shared, so copies of the listener below all refer to one action object.
    auto action = std::make_shared<std::function<void()>>(std::move(request.onPositive));
    SceneObject* self = &root;
    // Hidden as well as destroyed, so IsOpen answers false from here on, whether or not the object
    // has gone yet.
    auto close = [self] {
        self->SetActive(false);
        self->GetRuntime().Destroy(*self);
    };
    // The two 300-wide buttons sit evenly on the 900-wide card: 120 to 420 and 480 to 780, with
    // 120 left at each side.
    AddButton(rt, card, "BtnYes", {120, 360, 300, 100}, style.yes, "YES", style.yesCaption)
        .onClick.AddPersistentListener([close, action] {
            // Closed first, so an action that asks again opens a fresh dialog.
            close();
            if (*action) (*action)();
        });
    AddButton(rt, card, "BtnNo", {480, 360, 300, 100}, style.no, "NO", style.noCaption)
        .onClick.AddPersistentListener(close);
}

ScriptedDialog::ScriptedDialog() {
    ConfirmationDialog::SetBackend(this);
}

// Uninstalls only itself: if another backend was installed later, that one stays. An earlier
// backend is not restored; the panel takes over.
ScriptedDialog::~ScriptedDialog() {
    if (&ConfirmationDialog::Backend() == this) ConfirmationDialog::SetBackend(nullptr);
}

// An unanswered request stays in the list, but only the newest can be accepted.
void ScriptedDialog::Show(DialogRequest request) {
    shown_.push_back(std::move(request));
    open_ = true;
}

void ScriptedDialog::Accept() {
    if (!open_) return;
    // Cleared before the action runs, so a dialog shown by the action stays open.
    open_ = false;
    // A copy: the action may show another dialog, which grows the list.
    const auto action = shown_.back().onPositive;
    if (action) action();
}

void ScriptedDialog::Decline() {
    open_ = false;
}

}  // namespace rt
