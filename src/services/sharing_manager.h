// Sharing from the game: a screenshot saved into the data directory and shared with a short
// text, and the address of the game's store page.
//
// Timing: SaveScreenshot waits for the end of the frame, so the finished frame is what is
// saved, then raises onScreenshotSaved (the scene binds the share there).
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/routine.h"
#include "platform/ui_event.h"

class SharingManager : public rt::Component {
public:
    /// The live sharing component; set at creation.
    static inline SharingManager* Instance = nullptr;

    /// Raised once a screenshot has been saved; authored bindings.
    rt::UiEvent<> onScreenshotSaved;

    /// Saves "screenshot.png" in the data directory at the end of this frame.
    rt::Routine SaveScreenshot();
    /// Shares "screenshot.png" of the data directory with the text "Vashtelo!".
    void ShareSaveImage();
    /// Shares the address of the game's store page.
    void Share();
    /// The store page address: a setting (SARAVENTO_STORE_PAGE_URL).
    static std::string StorePageUrl();

    void Awake() override;
};
