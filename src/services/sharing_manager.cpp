/*
 * Saves a screenshot, shares that picture, and shares the store page's address. Saving and sharing
 * the picture are separate calls joined by the file name, so the save has to finish first;
 * onScreenshotSaved marks that moment.
 */
#include "services/sharing_manager.h"

#include "platform/app_config.h"
#include "platform/sharing.h"

std::string SharingManager::StorePageUrl() {
    return rt::AppConfig::Get(
        "StorePageUrl", "https://play.google.com/store/apps/details?id=com.quorvalen.saravento");
}

void SharingManager::Awake() {
    Instance = this;
    ClearOnDestroy(Instance);
}

rt::Routine SharingManager::SaveScreenshot() {
    co_await rt::EndOfFrame{};
    rt::Sharing::SaveScreenshot("screenshot");
    onScreenshotSaved.Invoke();
}

void SharingManager::ShareSaveImage() {
    rt::Sharing::ShareImage(rt::Sharing::Directory() / "screenshot.png", "Vashtelo!", "");
}

void SharingManager::Share() {
    rt::Sharing::ShareAddress(StorePageUrl(), "");
}
