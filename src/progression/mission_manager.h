// The missions of the three tables: each table's list dealt into mission sets of three, one set
// per panel, only the set in progress shown. A win on a table advances the shown missions that
// count its colour or number; when every mission of the set is finished the next set is shown
// a second later with a bonus of 100 stars. The record sets are loaded when the controller first
// runs and saved after every change.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/game_types.h"
#include "platform/component.h"
#include "platform/rijndael.h"
#include "platform/routine.h"
#include "platform/runtime.h"
#include "platform/ui.h"
#include "progression/mission_scriptable_object.h"

#ifndef JSON_ENCRPYTED_KEY_TEXT
#error "the build sets JSON_ENCRPYTED_KEY_TEXT, the key text of the save files"
#endif

class MissionObject;

/// On each panel: the mission set it holds.
class MissionPanelID : public rt::Component {
public:
    int missionPanelID_Value = 0;
};

/// On each tab button of the missions screen: 1 Roleta, 2 Rivod Ozoz, 3 Pasi.
class MissionActiveTab : public rt::Component {
public:
    int id = 0;
    /// Bound to the button: writes the chosen table's set label.
    void OnPress();
};

class MissionManager : public rt::Component {
public:
    /// The live controller of the main scene; nullptr when none.
    static inline MissionManager* Instance = nullptr;
    /// The key text of the save files, set by the build (JSON_ENCRPYTED_KEY).
    static constexpr std::string_view JSON_ENCRPYTED_KEY = JSON_ENCRPYTED_KEY_TEXT;
    static constexpr std::string_view kRoletaPath = "Missions/Mission Object - Roleta";
    static constexpr std::string_view kColorGamePath = "Missions/Mission Object - Rivod Ozoz";
    static constexpr std::string_view kPasiPath = "Missions/Mission Object - Pasi";

    // The authored mirrors: their lists become the live lists' length at every save.
    MissionScriptableObject dynamic_missionObject_Roleta;
    MissionScriptableObject dynamic_missionObject_ColorGame;
    MissionScriptableObject dynamic_missionObject_Pasi;
    // The live record sets: authored in the scene, replaced at start-up by the loaded ones.
    MissionScriptableObject missionObject_Roleta;
    MissionScriptableObject missionObject_ColorGame;
    MissionScriptableObject missionObject_Pasi;
    // Per table, the container that holds that table's panels.
    rt::SceneObject* roletaMissionPanel = nullptr;
    rt::SceneObject* colorGameMissionPanel = nullptr;
    rt::SceneObject* pasiMissionPanel = nullptr;
    /// "MISSION SET " and the set's number from 1.
    rt::Text* missionSetText = nullptr;
    /// The mission card template (it carries a MissionObject).
    rt::Template missionPrefabObject;
    /// The panel template (it carries a MissionPanelID).
    rt::Template parentMissionPrefab;
    // Each table's panels in creation order: list index k holds set k.
    std::vector<rt::SceneObject*> missionRoletaObject_Panels;
    std::vector<rt::SceneObject*> missionColorGameObject_Panels;
    std::vector<rt::SceneObject*> missionPasiObject_Panels;
    /// The panel list the last completion sequence worked on.
    std::vector<rt::SceneObject*>* listTemp = nullptr;
    /// The tab whose label is written at start-up.
    int activeTabId = 1;
    /// The bytes of the last save.
    std::vector<std::uint8_t> soup;
    Rijndael crypto;

    void Awake() override;
    void Start() override;

    /// A Rivod Ozoz win (`multiplier` dice) or a Roleta win (1) on `colorNameWin`.
    void ColorGameMission_FireMethod(SelectGame sg, ColorNameWin colorNameWin, int multiplier);
    /// A Pasi win: `multiplier` dice showed `numberNameWin`.
    void Pasi_FireMethod(SelectGame sg, NumberNameWin numberNameWin, int multiplier);
    /// Writes the set label of tab 1 (Roleta), 2 (Rivod Ozoz) or 3 (Pasi).
    void OnPress_MissionActiveTab(int tabId);
    /// Starts the completion sequence of `mso`'s shown set.
    void ProceedToNextPanel_Set(MissionScriptableObject& mso);
    /// The completion sequence: runs at once up to its one-second wait.
    rt::Routine DelayProceedToNextPanel_Set(MissionScriptableObject& mso);
    /// Writes a live record set to its file, after the mirror refresh.
    void SaveData(MissionScriptableObject& msoSaveData);

    /// The live record set of `table`; nullptr for None.
    MissionScriptableObject* SetOf(SelectGame table);
    /// The panel list of the live set `mso`; nullptr for another set.
    std::vector<rt::SceneObject*>* PanelsOf(const MissionScriptableObject& mso);

private:
    struct TableSlots {
        MissionScriptableObject* live;
        MissionScriptableObject* mirror;
        std::string_view resourcePath;
        rt::SceneObject* container;
        std::vector<rt::SceneObject*>* panels;
        int* maxNum;
        int* panelId;
        rt::SceneObject** temp;
    };
    TableSlots SlotsOf(SelectGame table);
    MissionScriptableObject LoadData(MissionScriptableObject& msoSaveData);
    rt::SceneObject& NewPanel(TableSlots& slots, int panelId);
    void Instantiate_Missions(MissionScriptableObject& mso);
    void GetMissionPrefab_Values(MissionScriptableObject& mso, int i, rt::SceneObject& panel);
    template <class Matches>
    void Advance(SelectGame table, int multiplier, Matches matches);
    static bool Check(const std::vector<MissionObject*>& mo);
    /// Whether every card of the panel numbered `panelId` in `list` is finished.
    static bool CurrentPanelComplete(const std::vector<rt::SceneObject*>& list, int panelId);
    /// The table a set belongs to.
    SelectGame SelectGameOf(const MissionScriptableObject& mso) const;

    int maxNumRoleta = 0;
    int maxNumColorGame = 0;
    int maxNumPasi = 0;
    int roletaPanelId = 0;
    int colorGamePanelId = 0;
    int pasiPanelId = 0;
    rt::SceneObject* tempRoleta = nullptr;
    rt::SceneObject* tempColorGame = nullptr;
    rt::SceneObject* tempPasi = nullptr;
};
