// Which reward a rewarded advertisement pays once it is watched to the end: the timed gift
// or the mission card that asked for it. The flow controller owns the one live copy (it is
// rebuilt with each load of the main scene); the gifts and the cards register here, and the
// gifts' reward step pays and clears it.
#pragma once

class MissionObject;

class PendingRewards {
public:
    /// The registry of the loaded main scene; null when no main scene is loaded.
    static inline PendingRewards* current = nullptr;

    /// The id of the timed gift whose rewarded advertisement is pending, else 0.
    int drc_ID = 0;
    /// 1 while a mission card's rewarded advertisement is pending, else 0.
    int rewardAd_ID = 0;
    /// The mission card whose advertisement is pending; cleared with rewardAd_ID.
    MissionObject* missionObject = nullptr;
};
