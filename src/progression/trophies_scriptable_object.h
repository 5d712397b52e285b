// The trophy record set: every trophy of every table with its ladder of tiers, authored in
// assets/Trophies/Trophies Object.json and kept in "Trophies Object.dat".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/game_types.h"
#include "progression/save_files.h"

struct TrophiesScriptableObject {
    /// One tier of a trophy: the wins it counts and its goal.
    struct TrophiesCount {
        SelectGame selectGame = SelectGame::None;
        ColorNameWin colorNameWin = ColorNameWin::None;     // Rivod Ozoz and Roleta tiers
        NumberNameWin numberNameWin = NumberNameWin::None;  // Pasi tiers
        std::string trophiesTitle;
        std::string trophiesDescription;
        bool isFinishMission = false;
        std::int32_t trophiesCurrentNum = 0;
        std::int32_t trophiesGoalNum = 0;  // positive
        std::int32_t starReward = 0;
        friend bool operator==(const TrophiesCount&, const TrophiesCount&) = default;
    };
    /// One trophy: its picture and its tiers, the one in progress at currentProgressId.
    struct Trophies {
        std::string nameDescription;
        /// The trophy's picture by name, as the renderer knows it ("trophy_red").
        std::string itemSprite;
        std::int32_t currentProgressId = 0;
        std::vector<TrophiesCount> trophiesCount;  // at least one
        friend bool operator==(const Trophies&, const Trophies&) = default;
    };

    /// The data asset's name, which names the save file ("Trophies Object").
    std::string name;
    std::vector<Trophies> trophies;

    friend bool operator==(const TrophiesScriptableObject&,
                           const TrophiesScriptableObject&) = default;
};

/// The record set's JSON: {"trophies":[{"nameDescription":..,"itemSprite":..,
/// "currentProgressId":..,"trophiesCount":[{"selectGame":..,...,"starReward":..}]}]}.
save_files::Json ToJson(const TrophiesScriptableObject& set);
/// Reads members onto `set`. Besides wrong types it refuses a trophy the controller could not
/// play: no tiers, a tier index outside them, a goal that is not positive, a negative reward
/// or count.
void ReadJson(const save_files::Json& json, save_files::Reader& reader,
              TrophiesScriptableObject& set);
