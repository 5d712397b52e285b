// A table's missions: authored in assets/Missions/Mission Object - <table>.json and kept in
// "Mission Object - <table>.dat". Missions 3k, 3k + 1 and 3k + 2 form mission set k; the set
// in progress is currentMissionPanelID.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/game_types.h"
#include "progression/save_files.h"

struct MissionScriptableObject {
    struct Mission {
        MissionType missionType = MissionType::None;
        bool isFinishMission = false;
        /// The colour whose wins count (Rivod Ozoz and Roleta); None counts nothing.
        ColorNameWin colorNameWin = ColorNameWin::None;
        /// The number whose wins count (Pasi); None counts nothing.
        NumberNameWin numberNameWin = NumberNameWin::None;
        std::int32_t missionCurrentNum = 0;
        std::int32_t missionGoalNum = 0;
        std::string headerTitle;
        std::string headerBody;

        /// The record's label for its authors: colour name, number name, " (goal) - " and the
        /// type's name ("Red_Win (5) - Mission"); keeps the two name parts in cnw and nbw.
        std::string Name();

        friend bool operator==(const Mission& a, const Mission& b) {
            return a.missionType == b.missionType && a.isFinishMission == b.isFinishMission &&
                   a.colorNameWin == b.colorNameWin && a.numberNameWin == b.numberNameWin &&
                   a.missionCurrentNum == b.missionCurrentNum &&
                   a.missionGoalNum == b.missionGoalNum && a.headerTitle == b.headerTitle &&
                   a.headerBody == b.headerBody;
        }

    private:
        // Parts of the label Name() builds; never written to the file.
        std::string cnw;
        std::string nbw;
    };

    /// The data asset's name, which names the save file ("Mission Object - Roleta").
    std::string name;
    SelectGame selectGame = SelectGame::None;
    std::int32_t currentMissionPanelID = 0;
    std::vector<Mission> missions;

    friend bool operator==(const MissionScriptableObject&,
                           const MissionScriptableObject&) = default;
};

/// {"selectGame":..,"currentMissionPanelID":..,"missions":[{"missionType":..,...}]}.
save_files::Json ToJson(const MissionScriptableObject& set);
/// Reads members onto `set`; besides wrong types it refuses a negative set index or count and a
/// goal that is not positive, which no card could play.
void ReadJson(const save_files::Json& json, save_files::Reader& reader,
              MissionScriptableObject& set);
