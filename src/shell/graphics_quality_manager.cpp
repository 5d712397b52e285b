#include "shell/graphics_quality_manager.h"

#include <algorithm>
#include <string>

#include "platform/quality_settings.h"
#include "platform/settings_store.h"
#include "shell/shell_keys.h"

void GraphicsQualityManager::Start() {
    firstTimeQualitySettings = rt::SettingsStore::GetBool(shell_keys::kFirstTimeQualitySettings);
    if (firstTimeQualitySettings) {
        qualityIndex = rt::SettingsStore::GetInt(shell_keys::kQuality);
    } else {
        rt::SettingsStore::SetBool(shell_keys::kFirstTimeQualitySettings, true);
        qualityIndex = 2;
    }
    SetQuality(qualityIndex);
    if (graphicsQaulity) graphicsQaulity->SetValue(qualityIndex);
}

void GraphicsQualityManager::SetQuality(int level) {
    // A stored level the list does not have (an older build's, a damaged entry) is taken as
    // the nearest one there is, and that is what is stored.
    const int q = std::clamp(level, 0, static_cast<int>(rt::QualitySettings::Levels().size()) - 1);
    rt::QualitySettings::SetQualityLevel(q);
    rt::SettingsStore::SetInt(shell_keys::kQuality, q);
    for (rt::PostProcessEffect* effect : {postEffect_Roleta, postEffect_ColorGame, postEffect_Pasi})
        if (effect) effect->SetEnabled(q != 0);
}
