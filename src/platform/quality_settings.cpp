#include "platform/quality_settings.h"

#include <algorithm>

#include "platform/runtime.h"

namespace rt {
namespace {

// A new run draws at the highest level until the game says otherwise.
const bool kResetForNewRun = (Runtime::OnNewRun([] { QualitySettings::SetQualityLevel(2); }), true);

}  // namespace

const std::vector<QualityLevel>& QualitySettings::Levels() {
    static const std::vector<QualityLevel> levels{
        {"LOW", false, false, 0.5f},
        {"MEDIUM", true, true, 0.75f},
        {"HIGH", true, true, 1.0f},
    };
    return levels;
}

void QualitySettings::SetQualityLevel(int index) {
    level_ = std::clamp(index, 0, static_cast<int>(Levels().size()) - 1);
}

}  // namespace rt
