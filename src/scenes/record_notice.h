// Tells the player when a saved record (the trophies, a table's missions) could not be read
// and starts again: a short line near the foot of the screen, over the menu and the tables.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/runtime.h"
#include "platform/ui.h"

namespace scenes {

class RecordNotice : public rt::Component {
public:
    rt::SceneObject* notice = nullptr;
    rt::Text* noticeText = nullptr;

    static constexpr float kSeconds = 6.0f;

    /// The words for the records in `records` ("trophy progress", "Pasi missions").
    static std::string Words(const std::vector<std::string>& records);

    void Update() override;

private:
    float left_ = 0;
};

/// Builds the notice on a canvas of its own.
RecordNotice& BuildRecordNotice(rt::Runtime& rt);

}  // namespace scenes
