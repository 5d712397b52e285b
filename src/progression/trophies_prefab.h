// One row of the trophies screen: the trophy's picture, the tier in progress (title,
// description, star reward), a progress bar with its percentage, one circle per tier reached
// and the picture of the tier reached.
#pragma once

#include <string>
#include <vector>

#include "core/game_types.h"
#include "platform/component.h"
#include "platform/scene_object.h"
#include "platform/ui.h"
#include "progression/trophies_scriptable_object.h"

class TrophiesPrefab : public rt::Component {
public:
    /// The trophy's tier index when the row was last filled.
    int currentProgressId = 0;
    /// The trophy's index in the record set's list.
    int id = 0;
    SelectGame selectGame = SelectGame::None;
    ColorNameWin colorNameWin = ColorNameWin::None;
    NumberNameWin numberNameWin = NumberNameWin::None;
    int trophiesCurrentNum = 0;
    int trophiesGoalNum = 0;

    // Authored on the row template.
    rt::Image* itemImage = nullptr;
    rt::Text* trophiesTitleText = nullptr;
    rt::Text* trophiesDescriptionText = nullptr;
    rt::Text* trophiesProgressText = nullptr;
    rt::Text* trophiesStarRewardText = nullptr;
    rt::Image* progressBarImage = nullptr;
    /// One circle per tier; the first is left as authored.
    std::vector<rt::SceneObject*> progressCircles;
    /// One picture per tier; the first, once shown, stays beneath the tier reached.
    std::vector<rt::SceneObject*> trophiesImage;

    /// Fills the row from trophy `i` of `tso` and its tier in progress.
    void GetTrophies(const TrophiesScriptableObject& tso, int i);
    /// Draws the circles, the tier picture, the bar and the percentage from the filled values.
    void UpdateProgress();

    /// count / goal x 100 in single precision, in the general format with at most seven
    /// significant digits and the player's decimal mark, then "%": 1 of 3 is "33.33334%".
    static std::string ProgressText(int count, int goal);
};
