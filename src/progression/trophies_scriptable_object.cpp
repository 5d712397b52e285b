/*
 * Turns the trophy record set into JSON and back, refusing values that would break a ladder of
 * tiers. Writing nests the tiers inside their trophies; reading goes down the same way, the list
 * of trophies handing its elements to the trophy reader and that one its tiers to the tier reader.
 * Range checks wait until the reader reports that the members came through. The set's name is
 * neither written nor read, so a read leaves it as it was.
 */
#include "progression/trophies_scriptable_object.h"

using save_files::Json;
using save_files::Reader;

namespace {

Json TierJson(const TrophiesScriptableObject::TrophiesCount& t) {
    Json j = Json::object();
    // Enums go out as 32-bit numbers, so renumbering an enumerator changes what a stored file
    // means. The keys have to match those in ReadTier letter for letter.
    j["selectGame"] = static_cast<std::int32_t>(t.selectGame);
    j["colorNameWin"] = static_cast<std::int32_t>(t.colorNameWin);
    j["numberNameWin"] = static_cast<std::int32_t>(t.numberNameWin);
    j["trophiesTitle"] = t.trophiesTitle;
    j["trophiesDescription"] = t.trophiesDescription;
    j["isFinishMission"] = t.isFinishMission;
    j["trophiesCurrentNum"] = t.trophiesCurrentNum;
    j["trophiesGoalNum"] = t.trophiesGoalNum;
    j["starReward"] = t.starReward;
    return j;
}

void ReadTier(const Json& j, Reader& r, TrophiesScriptableObject::TrophiesCount& t) {
    r.Enum(j, "selectGame", t.selectGame);
    r.Enum(j, "colorNameWin", t.colorNameWin);
    r.Enum(j, "numberNameWin", t.numberNameWin);
    r.Text(j, "trophiesTitle", t.trophiesTitle);
    r.Text(j, "trophiesDescription", t.trophiesDescription);
    r.Bool(j, "isFinishMission", t.isFinishMission);
    r.Int(j, "trophiesCurrentNum", t.trophiesCurrentNum);
    r.Int(j, "trophiesGoalNum", t.trophiesGoalNum);
    r.Int(j, "starReward", t.starReward);
    // A fresh tier starts with goal 0, so judging ranges after a failed read could blame a value
    // that was never read.
    if (!r.Ok()) return;
    if (t.trophiesGoalNum <= 0) r.Fail("a tier's goal is not positive");
    if (t.trophiesCurrentNum < 0) r.Fail("a tier's count is negative");
    if (t.starReward < 0) r.Fail("a tier's star reward is negative");
}

void ReadTrophy(const Json& j, Reader& r, TrophiesScriptableObject::Trophies& t) {
    r.Text(j, "nameDescription", t.nameDescription);
    r.Text(j, "itemSprite", t.itemSprite);
    r.Int(j, "currentProgressId", t.currentProgressId);
    r.List(j, "trophiesCount", t.trophiesCount, ReadTier);
    if (!r.Ok()) return;
    if (t.trophiesCount.empty()) r.Fail("a trophy has no tiers");
    // An empty ladder fails this test too, as index 0 is not below size 0.
    if (t.currentProgressId < 0 ||
        static_cast<std::size_t>(t.currentProgressId) >= t.trophiesCount.size())
        r.Fail("a trophy's tier in progress is not one of its tiers");
}

}  // namespace

Json ToJson(const TrophiesScriptableObject& set) {
    Json trophies = Json::array();
    for (const auto& t : set.trophies) {
        Json trophy = Json::object();
        trophy["nameDescription"] = t.nameDescription;
        trophy["itemSprite"] = t.itemSprite;
        trophy["currentProgressId"] = t.currentProgressId;
        Json tiers = Json::array();
        for (const auto& tier : t.trophiesCount) tiers.push_back(TierJson(tier));
        // Moving hands the built array over without copying its tiers; the next trophy starts a
        // new one.
        trophy["trophiesCount"] = std::move(tiers);
        trophies.push_back(std::move(trophy));
    }
    Json j = Json::object();
    j["trophies"] = std::move(trophies);
    return j;
}

void ReadJson(const Json& json, Reader& reader, TrophiesScriptableObject& set) {
    reader.List(json, "trophies", set.trophies, ReadTrophy);
}
