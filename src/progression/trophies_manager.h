// The trophies: long-running counts of wins per table and colour (Rivod Ozoz, Roleta) or per
// number (Pasi), each trophy a ladder of tiers. A win advances the tier in progress of every
// trophy that counts it; a completed tier pays stars and the trophy moves to the next. The
// record set is loaded when the controller first runs and saved after every win reported.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/game_types.h"
#include "platform/component.h"
#include "platform/rijndael.h"
#include "platform/runtime.h"
#include "progression/trophies_scriptable_object.h"

#ifndef JSON_ENCRPYTED_KEY_TEXT
#error "the build sets JSON_ENCRPYTED_KEY_TEXT, the key text of the save files"
#endif

class TrophiesManager : public rt::Component {
public:
    /// The live controller of the main scene; nullptr when none.
    static inline TrophiesManager* Instance = nullptr;
    /// The key text of the save files, set by the build (JSON_ENCRPYTED_KEY).
    static constexpr std::string_view JSON_ENCRPYTED_KEY = JSON_ENCRPYTED_KEY_TEXT;
    static_assert(JSON_ENCRPYTED_KEY.size() == 32, "the save files' key text is 32 characters");
    /// Where the authored trophy list lies.
    static constexpr std::string_view kResourcePath = "Trophies/Trophies Object";

    /// The authored mirror: its list becomes the live list's length at every save.
    TrophiesScriptableObject dyanamic_trophiesObject;
    /// The live record set: authored in the scene, replaced at start-up by the loaded one.
    TrophiesScriptableObject trophiesObject;
    /// The container of the rows.
    rt::SceneObject* trophiesPanel = nullptr;
    /// The row template (it carries a TrophiesPrefab).
    rt::Template trophiesPrefabObject;
    /// The rows, in trophy order.
    std::vector<rt::SceneObject*> trophiesObjects;
    /// The bytes of the last save.
    std::vector<std::uint8_t> soup;
    Rijndael crypto;

    void Awake() override;
    /// Loads the record set and builds one row per trophy.
    void Start() override;

    /// A Rivod Ozoz or Roleta win: `multiplier` dice (1 for the wheel) showed `colorNameWin`.
    void SetProgressOfTheTrophiesColorGame(SelectGame sg, ColorNameWin colorNameWin,
                                           int multiplier);
    /// A Pasi win: `multiplier` dice showed `numberNameWin`.
    void SetProgressOfTheTrophiesPasi(SelectGame sg, NumberNameWin numberNameWin, int multiplier);
    /// One Rivod Ozoz win on red with one die (no game flow calls it).
    void Add();
    /// Writes the record set to its file, after the mirror refresh.
    void SaveData();

private:
    TrophiesScriptableObject LoadData();
    void Setup_ColorGameAndRoleta(SelectGame sg, ColorNameWin colorNameWin, int multiplier,
                                  TrophiesScriptableObject& tsoTemp);
    void Setup_Pasi(SelectGame sg, NumberNameWin numberNameWin, int multiplier,
                    TrophiesScriptableObject& tsoTemp);
    void Check_ColorGame(SelectGame sg, ColorNameWin colorNameWin,
                         const TrophiesScriptableObject& tso);
    void Check_Pasi(SelectGame sg, NumberNameWin numberNameWin,
                    const TrophiesScriptableObject& tso);
};
