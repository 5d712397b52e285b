/*
 * Counts wins towards trophy tiers, pays stars for completed ones and keeps the rows on screen and
 * the save file in step. A reported win goes through one of the two Setup methods: Advance changes
 * the live record set, the matching Check method redraws the rows concerned, and SaveData writes
 * the result. Awake readies the mirror that every save copies from, and Start loads the live set
 * and builds the rows, so both come before the first win.
 */
#include "progression/trophies_manager.h"

#include <climits>

#include "core/ledger.h"
#include "core/star_money_manager.h"
#include "platform/scene_object.h"
#include "progression/save_files.h"
#include "progression/trophies_prefab.h"

namespace {

// A count that a file left near the top of the range stops there instead of wrapping.
std::int32_t AddCapped(std::int32_t count, int add) {
    // Widened before adding, since the sum could overflow 32 bits: 2147483600 + 100 gives
    // 2147483700, which is cut to 2147483647.
    const long long sum = static_cast<long long>(count) + add;
    return static_cast<std::int32_t>(sum > INT_MAX ? INT_MAX : (sum < INT_MIN ? INT_MIN : sum));
}

void PayStars(int amount) {
    // Stays in scope until the function returns, so it spans the payment below.
    ledger::Cause cause("trophy");
    if (Quorvalen::StarMoneyManager::Instance)
        Quorvalen::StarMoneyManager::Instance->AddStarMoney(amount);
}

// The tier rule both kinds of table share. `limit` is how far the count grows before the next
// matching win completes the tier; `reward` is what completion pays.
template <class Matches>
void Advance(TrophiesScriptableObject& tso, Matches matches, int multiplier, bool pasi) {
    for (auto& trophy : tso.trophies) {
        // Only the tier in progress is tested, so a win moves a trophy by one tier at most and
        // never counts towards a later one.
        const auto k = static_cast<std::size_t>(trophy.currentProgressId);
        auto& tier = trophy.trophiesCount[k];
        const std::int32_t c = tier.trophiesCurrentNum;
        const std::int32_t g = tier.trophiesGoalNum;
        if (!matches(tier)) continue;
        // With a goal of 5 and single wins, a colour tier counts up to 4 and the fifth win
        // completes it; a Pasi tier counts up to 5 and the sixth completes it. A multiplier may
        // overshoot: a colour count of 3 plus 3 becomes 6, and completion still waits for the next
        // matching win.
        if (pasi ? c < g : c < g - 1) {
            tier.trophiesCurrentNum = AddCapped(c, multiplier);
        } else if (k < trophy.trophiesCount.size() - 1) {
            // The win that completes a tier counts towards no tier.
            tier.isFinishMission = true;
            trophy.currentProgressId += 1;
            // `tier` still refers to the finished tier although the index has moved on, so Pasi
            // pays that tier's own starReward; the colour tables pay a flat 100.
            PayStars(pasi ? tier.starReward : 100);
        }
        // The last tier, once at its limit, pays nothing and changes no more.
    }
}

}  // namespace

void TrophiesManager::Awake() {
    Instance = this;
    ClearOnDestroy(Instance);
    // With no mirror authored the save would empty the list, so the authored list stands in.
    if (dyanamic_trophiesObject.trophies.empty())
        save_files::LoadAsset(kResourcePath, dyanamic_trophiesObject);
}

void TrophiesManager::Start() {
    // LoadData takes the file name from the scene's trophiesObject, so it has to run before the
    // result replaces that object.
    trophiesObject = LoadData();
    trophiesObjects.clear();
    // Without a template or panel there are no rows, but the record set is loaded and wins are
    // still counted and saved.
    if (!trophiesPrefabObject || !trophiesPanel) return;
    rt::Runtime& runtime = Object().GetRuntime();
    for (std::size_t i = 0; i < trophiesObject.trophies.size(); ++i) {
        rt::SceneObject& row = runtime.Instantiate(trophiesPrefabObject, trophiesPanel);
        if (auto* prefab = row.GetComponent<TrophiesPrefab>()) {
            // The id is the trophy's index in the list; the Check methods use it later to find the
            // trophy again.
            prefab->id = static_cast<int>(i);
            prefab->GetTrophies(trophiesObject, static_cast<int>(i));
            prefab->UpdateProgress();
        }
        // Added even when the row has no TrophiesPrefab, so positions here match trophy indexes;
        // the Check methods skip such a row.
        trophiesObjects.push_back(&row);
    }
}

TrophiesScriptableObject TrophiesManager::LoadData() {
    // The file is named after the record set the scene authored.
    const std::string fileName =
        trophiesObject.name.empty() ? save_files::AssetName(kResourcePath) : trophiesObject.name;
    return save_files::Load<TrophiesScriptableObject>(crypto, JSON_ENCRPYTED_KEY, kResourcePath,
                                                      fileName);
}

void TrophiesManager::SaveData() {
    // The mirror decides the length: with 3 live trophies and 5 in the mirror, the live list keeps
    // its 3 and gains the mirror's last 2.
    save_files::RefreshFromMirror(trophiesObject.trophies, dyanamic_trophiesObject.trophies);
    // Save names the file after this field; an empty name would give a file called just ".dat".
    if (trophiesObject.name.empty()) trophiesObject.name = save_files::AssetName(kResourcePath);
    // Inside an open group of store writes, `crypto` and `soup` are used again when the group
    // ends, which is why they are members and not locals.
    save_files::Save(trophiesObject, crypto, JSON_ENCRPYTED_KEY, soup);
}

void TrophiesManager::SetProgressOfTheTrophiesColorGame(SelectGame sg, ColorNameWin colorNameWin,
                                                        int multiplier) {
    Setup_ColorGameAndRoleta(sg, colorNameWin, multiplier, trophiesObject);
}

void TrophiesManager::SetProgressOfTheTrophiesPasi(SelectGame sg, NumberNameWin numberNameWin,
                                                   int multiplier) {
    Setup_Pasi(sg, numberNameWin, multiplier, trophiesObject);
}

// Takes the same path as a real win, so it can complete a tier, pay stars and write the file.
void TrophiesManager::Add() {
    Setup_ColorGameAndRoleta(SelectGame::ColorGame, ColorNameWin::Red_Win, 1, trophiesObject);
}

// The order matters: counts change first, so that the rows and then the file show the new state.
// SaveData writes trophiesObject whatever is passed here, so `tsoTemp` has to be that same live
// set.
void TrophiesManager::Setup_ColorGameAndRoleta(SelectGame sg, ColorNameWin colorNameWin,
                                               int multiplier, TrophiesScriptableObject& tsoTemp) {
    Advance(
        tsoTemp,
        [&](const TrophiesScriptableObject::TrophiesCount& t) {
            return t.selectGame == sg && t.colorNameWin == colorNameWin;
        },
        multiplier, false);
    Check_ColorGame(sg, colorNameWin, tsoTemp);
    SaveData();
}

void TrophiesManager::Setup_Pasi(SelectGame sg, NumberNameWin numberNameWin, int multiplier,
                                 TrophiesScriptableObject& tsoTemp) {
    Advance(
        tsoTemp,
        [&](const TrophiesScriptableObject::TrophiesCount& t) {
            return t.selectGame == sg && t.numberNameWin == numberNameWin;
        },
        multiplier, true);
    // Runs after Advance, so a trophy that has just moved up is redrawn with its new tier in
    // progress.
    Check_Pasi(sg, numberNameWin, tsoTemp);
    SaveData();
}

void TrophiesManager::Check_ColorGame(SelectGame sg, ColorNameWin colorNameWin,
                                      const TrophiesScriptableObject& tso) {
    for (rt::SceneObject* row : trophiesObjects) {
        auto* prefab = row ? row->GetComponent<TrophiesPrefab>() : nullptr;
        // Tests the table and colour the row holds before GetTrophies reads the trophy again.
        if (!prefab || prefab->selectGame != sg || prefab->colorNameWin != colorNameWin) continue;
        prefab->GetTrophies(tso, prefab->id);
        prefab->UpdateProgress();
    }
}

void TrophiesManager::Check_Pasi(SelectGame sg, NumberNameWin numberNameWin,
                                 const TrophiesScriptableObject& tso) {
    for (rt::SceneObject* row : trophiesObjects) {
        auto* prefab = row ? row->GetComponent<TrophiesPrefab>() : nullptr;
        if (!prefab || prefab->selectGame != sg || prefab->numberNameWin != numberNameWin) continue;
        // Relies on the trophies keeping the order they had when Start gave out the ids.
        prefab->GetTrophies(tso, prefab->id);
        prefab->UpdateProgress();
    }
}
