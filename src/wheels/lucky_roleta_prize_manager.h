// The prize list of Dader Edived: one row per prize, filled from an authored prize list once,
// when the list first runs. Its timed sequence waits for the end of the first frame, makes the
// rows in list order, and ends at the end of the next frame's drawing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/component.h"
#include "platform/routine.h"
#include "platform/runtime.h"
#include "platform/ui.h"

/// One prize as authored.
struct PrizeObject {
    /// Picture of the prize; rows show the template's own picture.
    rt::Sprite itemSprite;
    /// The name shown in the prize's row.
    std::string itemName;
    /// The prize's value; not shown.
    double itemPrice = 0;
};

/// The prize list data asset.
struct LuckyRoletaPrizeObject {
    /// The prizes in display order.
    std::vector<PrizeObject> PrizeObjectsList;

    /// The list at `resourcePath`; false (with a warning, `out` untouched) when missing or
    /// malformed.
    static bool Load(std::string_view resourcePath, LuckyRoletaPrizeObject& out);
    static bool FromJson(const nlohmann::json& j, LuckyRoletaPrizeObject& out);
};

class LuckyRoletaPrizeManager : public rt::Component {
public:
    // Authored.
    LuckyRoletaPrizeObject luckyRoletaPrizeObject;
    /// One prize row; its second child (index 1) carries the name label.
    rt::Template PrizeObject_Prefab;
    /// The container the rows are made in.
    rt::SceneObject* sf_prizeObjectTransform = nullptr;

    void Start() override;

private:
    rt::Routine FillPrizes();
};
