/*
 * Converts a table's record set to and from JSON and builds a mission's label. Writing copies the
 * fields as they are, with enums as their integer values; reading also checks that the numbers
 * make sense together. The member names are spelled out once on each side, so a field added or
 * renamed in one must change in the other.
 */
#include "progression/mission_scriptable_object.h"

using save_files::Json;
using save_files::Reader;

namespace {

// The range checks wait for Ok(), so they judge the numbers only when no read has failed. A count
// above the goal is accepted here: 7 of 5 passes.
void ReadMission(const Json& j, Reader& r, MissionScriptableObject::Mission& m) {
    r.Enum(j, "missionType", m.missionType);
    r.Bool(j, "isFinishMission", m.isFinishMission);
    r.Enum(j, "colorNameWin", m.colorNameWin);
    r.Enum(j, "numberNameWin", m.numberNameWin);
    r.Int(j, "missionCurrentNum", m.missionCurrentNum);
    r.Int(j, "missionGoalNum", m.missionGoalNum);
    r.Text(j, "headerTitle", m.headerTitle);
    r.Text(j, "headerBody", m.headerBody);
    if (!r.Ok()) return;
    if (m.missionGoalNum <= 0) r.Fail("a mission's goal is not positive");
    if (m.missionCurrentNum < 0) r.Fail("a mission's count is negative");
}

}  // namespace

// A None part adds nothing, so a WatchAds mission with neither colour nor number and a goal of 3
// gives " (3) - WatchAds", leading space included.
std::string MissionScriptableObject::Mission::Name() {
    cnw = colorNameWin == ColorNameWin::None ? "" : std::string(ToString(colorNameWin));
    nbw = numberNameWin == NumberNameWin::None ? "" : std::string(ToString(numberNameWin));
    const char* type = missionType == MissionType::WatchAds  ? "WatchAds"
                       : missionType == MissionType::Mission ? "Mission"
                                                             : "None";
    return cnw + nbw + " (" + std::to_string(missionGoalNum) + ") - " + type;
}

// Renumbering an enum changes the meaning of files already saved. The set's `name` is not written,
// so a loaded set does not get it from the JSON.
Json ToJson(const MissionScriptableObject& set) {
    Json missions = Json::array();
    for (const auto& m : set.missions) {
        Json j = Json::object();
        j["missionType"] = static_cast<std::int32_t>(m.missionType);
        j["isFinishMission"] = m.isFinishMission;
        j["colorNameWin"] = static_cast<std::int32_t>(m.colorNameWin);
        j["numberNameWin"] = static_cast<std::int32_t>(m.numberNameWin);
        j["missionCurrentNum"] = m.missionCurrentNum;
        j["missionGoalNum"] = m.missionGoalNum;
        j["headerTitle"] = m.headerTitle;
        j["headerBody"] = m.headerBody;
        missions.push_back(std::move(j));
    }
    Json j = Json::object();
    j["selectGame"] = static_cast<std::int32_t>(set.selectGame);
    j["currentMissionPanelID"] = set.currentMissionPanelID;
    j["missions"] = std::move(missions);
    return j;
}

// Members are read straight onto `set` and nothing here puts old values back after a failure, so
// the caller must check the reader before using the set.
void ReadJson(const Json& json, Reader& reader, MissionScriptableObject& set) {
    reader.Enum(json, "selectGame", set.selectGame);
    reader.Int(json, "currentMissionPanelID", set.currentMissionPanelID);
    reader.List(json, "missions", set.missions, ReadMission);
    // The set in progress must be one of the sets the list deals (three missions to a set).
    const auto sets = static_cast<std::int32_t>((set.missions.size() + 2) / 3);
    // The set count rounds up: 7 missions give (7 + 2) / 3 = 3 sets, so ids 0 to 2 pass. An empty
    // list has no sets, and then an id of zero or more is accepted.
    if (reader.Ok() && (set.currentMissionPanelID < 0 ||
                        (sets > 0 && set.currentMissionPanelID >= sets)))
        reader.Fail("the mission set in progress is not one of the table's sets");
}
