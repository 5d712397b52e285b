/*
 * Parses a prize list from JSON and shows prize names as rows in the scene. Load fetches the
 * document and passes it to FromJson; separately, Start launches FillPrizes, which reads the
 * component's own list once, so later changes to that list add no rows.
 */
#include "wheels/lucky_roleta_prize_manager.h"

#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/scene_object.h"
#include "wheels/wheel_assets.h"

bool LuckyRoletaPrizeObject::FromJson(const nlohmann::json& j, LuckyRoletaPrizeObject& out) {
    if (!j.is_object()) return false;
    const auto list = j.find("PrizeObjectsList");
    if (list == j.end() || !list->is_array()) return false;
    // Built apart from out, so a bad second item after a good first one leaves the caller's list
    // as it was. An empty array succeeds and yields an empty list.
    LuckyRoletaPrizeObject read;
    for (const nlohmann::json& item : *list) {
        if (!item.is_object()) return false;
        PrizeObject p;
        const auto name = item.find("itemName");
        if (name == item.end() || !name->is_string()) return false;
        p.itemName = name->get<std::string>();
        // Picture and price are optional: an absent or wrongly typed one keeps its default, while
        // a bad name rejects the whole list.
        if (const auto sprite = item.find("itemSprite");
            sprite != item.end() && sprite->is_string())
            p.itemSprite = rt::Sprite{sprite->get<std::string>()};
        if (const auto price = item.find("itemPrice"); price != item.end() && price->is_number())
            p.itemPrice = price->get<double>();
        read.PrizeObjectsList.push_back(std::move(p));
    }
    out = std::move(read);
    return true;
}

bool LuckyRoletaPrizeObject::Load(std::string_view resourcePath, LuckyRoletaPrizeObject& out) {
    const auto j = wheel_assets::Load(resourcePath);
    if (!j) return false;
    if (!FromJson(*j, out)) {
        rt::Log::Warning("Prize list is malformed: " + std::string(resourcePath));
        return false;
    }
    return true;
}

void LuckyRoletaPrizeManager::Start() {
    StartRoutine(FillPrizes());
}

rt::Routine LuckyRoletaPrizeManager::FillPrizes() {
    co_await rt::EndOfFrame{};
    if (PrizeObject_Prefab && sf_prizeObjectTransform) {
        rt::Runtime& runtime = Object().GetRuntime();
        const std::size_t count = luckyRoletaPrizeObject.PrizeObjectsList.size();
        for (std::size_t i = 0; i < count; ++i) {
            rt::SceneObject& row = runtime.Instantiate(PrizeObject_Prefab, sf_prizeObjectTransform);
            // A row whose template lacks a second child, or a Text on it, still appears, with its
            // label unset.
            rt::SceneObject* labelObject = row.Child(1);
            rt::Text* label = labelObject ? labelObject->GetComponent<rt::Text>() : nullptr;
            if (label) label->text = luckyRoletaPrizeObject.PrizeObjectsList[i].itemName;
        }
    }
    co_await rt::EndOfFrame{};
}
