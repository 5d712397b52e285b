// The confirmation dialog: a title, a message, and an action that runs when the player says
// yes. Declining runs nothing. The game fills in a ConfirmationDialog and shows it; where it
// appears is the backend's business:
// - PanelDialog (the default) draws a modal panel of runtime controls over the active scene,
//   "ConfirmationDialog/Card" with "Title", "Message", "BtnYes" and "BtnNo", which the
//   player (or the runner, by path) taps; the panel belongs to the scene and goes with it;
// - ScriptedDialog records what was shown, for tests that answer it in code.
// Only one dialog is open at a time: showing another replaces the one that is open.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/math.h"

namespace rt {

/// How long a question's answers wait, in real seconds, after it opens before they take a tap:
/// long enough to let the second tap of a double-click on what asked it pass by, short
/// enough that a player who reads and answers never meets the wait.
inline constexpr float kAnswerHoldSeconds = 0.3f;

/// One question put to the player.
struct DialogRequest {
    std::string title;
    std::string message;
    /// Runs once when the positive button is pressed; may be empty.
    std::function<void()> onPositive;
};

/// Where confirmations appear.
class DialogBackend {
public:
    virtual ~DialogBackend() = default;
    virtual void Show(DialogRequest request) = 0;
};

/// The game's face of the dialog library: set the texts and the action, then Show().
class ConfirmationDialog {
public:
    std::string title;
    std::string message;
    std::function<void()> onPositive;

    /// Puts the question to the player through the installed backend.
    void Show() const;

    /// Makes `backend` the one every Show uses (not owned); nullptr goes back to the panel.
    static void SetBackend(DialogBackend* backend);
    static DialogBackend& Backend();
};

/// The dialog panel's look; the game's content sets it to its own colours.
struct DialogStyle {
    Color dim{0, 0, 0, 0.6f};
    Color card{0.1f, 0.1f, 0.15f, 0.96f};
    Color title{1, 1, 1, 1};
    Color message{1, 1, 1, 1};
    Color yes{0.2f, 0.6f, 0.3f, 1};
    Color yesCaption{1, 1, 1, 1};
    Color no{0.35f, 0.35f, 0.4f, 1};
    Color noCaption{1, 1, 1, 1};
};

/// The dialog drawn as a modal panel of runtime controls on top of everything else.
class PanelDialog : public DialogBackend {
public:
    static constexpr const char* kCanvasName = "ConfirmationDialog";

    static inline DialogStyle style;

    /// Builds the panel in the active scene; with no runtime it only logs a warning.
    void Show(DialogRequest request) override;
    /// The open panel's canvas object is present and shown.
    static bool IsOpen();
};

/// Records each request; the test answers the last open one.
class ScriptedDialog : public DialogBackend {
public:
    /// Installs itself as the backend while it lives.
    ScriptedDialog();
    ~ScriptedDialog() override;
    ScriptedDialog(const ScriptedDialog&) = delete;
    ScriptedDialog& operator=(const ScriptedDialog&) = delete;

    void Show(DialogRequest request) override;
    /// Every request shown so far, oldest first.
    const std::vector<DialogRequest>& Shown() const { return shown_; }
    bool IsOpen() const { return open_; }
    /// Presses the positive button of the open dialog: closes it, then runs its action.
    void Accept();
    /// Presses the negative button: closes it, running nothing.
    void Decline();

private:
    std::vector<DialogRequest> shown_;
    bool open_ = false;
};

}  // namespace rt
