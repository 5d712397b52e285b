/*
 * Deals each table's missions onto panels of three cards, counts wins toward them and moves on
 * when the current panel is finished. SlotsOf is the hub: it maps a table to its live set, mirror,
 * file path, container, panel list and dealing counters. Start loads the sets, then builds the
 * panels and fills the cards. Wins enter through the two FireMethod calls, which raise counts in
 * the live set and save it, while a card's proceedToNextPanelSet callback starts the routine that
 * pays for a complete panel and leaves it. Sets are recognised by address, so these methods need
 * the live member and not a copy.
 */
#include "progression/mission_manager.h"

#include <string>

#include "core/audio_manager.h"
#include "core/ledger.h"
#include "core/star_money_manager.h"
#include "platform/settings_store.h"
#include "progression/mission_object.h"
#include "progression/save_files.h"

namespace {

// The cards of a panel that are shown at this moment, in their order inside it.
std::vector<MissionObject*> ShownCards(const rt::SceneObject& panel) {
    std::vector<MissionObject*> all;
    panel.GetComponentsInChildren(all);
    std::vector<MissionObject*> shown;
    for (MissionObject* card : all)
        if (card->Object().ActiveInHierarchy()) shown.push_back(card);
    return shown;
}

// A missing panel or one without a MissionPanelID gives -1, which matches no panel id counted from
// 0.
int PanelIdOf(const rt::SceneObject* panel) {
    const auto* id = panel ? panel->GetComponent<MissionPanelID>() : nullptr;
    return id ? id->missionPanelID_Value : -1;
}

// Panel ids count from 0 and the label from 1: id 0 reads "MISSION SET 1".
std::string SetLabel(const MissionScriptableObject& mso) {
    return "MISSION SET " + std::to_string(mso.currentMissionPanelID + 1);
}

}  // namespace

void MissionActiveTab::OnPress() {
    if (MissionManager::Instance) MissionManager::Instance->OnPress_MissionActiveTab(id);
}

void MissionManager::Awake() {
    Instance = this;
    ClearOnDestroy(Instance);
}

// The returned struct is a temporary, but its pointers lead to this manager's own members, so a
// counter raised through it stays raised. The values are given by position; keep the same order in
// all three cases.
MissionManager::TableSlots MissionManager::SlotsOf(SelectGame table) {
    switch (table) {
        case SelectGame::Roleta:
            return {&missionObject_Roleta, &dynamic_missionObject_Roleta, kRoletaPath,
                    roletaMissionPanel,    &missionRoletaObject_Panels,   &maxNumRoleta,
                    &roletaPanelId,        &tempRoleta};
        case SelectGame::ColorGame:
            return {&missionObject_ColorGame, &dynamic_missionObject_ColorGame,
                    kColorGamePath,           colorGameMissionPanel,
                    &missionColorGameObject_Panels, &maxNumColorGame,
                    &colorGamePanelId,        &tempColorGame};
        case SelectGame::Pasi:
            return {&missionObject_Pasi, &dynamic_missionObject_Pasi, kPasiPath,
                    pasiMissionPanel,    &missionPasiObject_Panels,   &maxNumPasi,
                    &pasiPanelId,        &tempPasi};
        default:
            // Every slot is null for any other table, so callers test live before they follow
            // another pointer.
            return {nullptr, nullptr, {}, nullptr, nullptr, nullptr, nullptr, nullptr};
    }
}

MissionScriptableObject* MissionManager::SetOf(SelectGame table) {
    return SlotsOf(table).live;
}

std::vector<rt::SceneObject*>* MissionManager::PanelsOf(const MissionScriptableObject& mso) {
    for (SelectGame t : {SelectGame::Roleta, SelectGame::ColorGame, SelectGame::Pasi})
        if (SlotsOf(t).live == &mso) return SlotsOf(t).panels;
    return nullptr;
}

void MissionManager::Start() {
    // 1. The live sets from their files, over the authored ones.
    for (SelectGame t : {SelectGame::Roleta, SelectGame::ColorGame, SelectGame::Pasi})
        *SlotsOf(t).live = LoadData(*SlotsOf(t).live);
    // 2. Each table's first panel.
    for (SelectGame t : {SelectGame::Roleta, SelectGame::ColorGame, SelectGame::Pasi}) {
        // The sets must be loaded by now: NewPanel compares the panel's id with the loaded
        // currentMissionPanelID to decide whether the panel is shown.
        TableSlots slots = SlotsOf(t);
        if (!slots.container || !parentMissionPrefab) continue;
        NewPanel(slots, *slots.panelId);
    }
    // 3. The cards, three to a panel.
    Instantiate_Missions(missionObject_Roleta);
    Instantiate_Missions(missionObject_ColorGame);
    Instantiate_Missions(missionObject_Pasi);
    // 4. The set label of the tab the screen opens on.
    OnPress_MissionActiveTab(activeTabId);
}

rt::SceneObject& MissionManager::NewPanel(TableSlots& slots, int panelId) {
    rt::SceneObject& panel = Object().GetRuntime().Instantiate(parentMissionPrefab, slots.container);
    if (auto* id = panel.GetComponent<MissionPanelID>()) id->missionPanelID_Value = panelId;
    panel.SetActive(panelId == slots.live->currentMissionPanelID);
    // Panels join the list in id order, so with ids from 0 a panel's place in the list equals its
    // id. DelayProceedToNextPanel_Set relies on this when it indexes the list by
    // currentMissionPanelID.
    slots.panels->push_back(&panel);
    *slots.temp = &panel;
    return panel;
}

void MissionManager::Instantiate_Missions(MissionScriptableObject& mso) {
    TableSlots slots = SlotsOf(mso.selectGame);
    // A set that names no table, or a table with no container in this scene, deals nothing.
    if (!slots.live || !*slots.temp || !missionPrefabObject) return;
    for (std::size_t i = 0; i < mso.missions.size(); ++i) {
        // maxNum counts the cards on the newest panel. From a count of 0 and panel id 0, seven
        // missions put cards 0 to 2 on panel 0 and 3 to 5 on panel 1; card 6 opens panel 2 and
        // sets the count to 1.
        if (*slots.maxNum < 3) {
            GetMissionPrefab_Values(mso, static_cast<int>(i), **slots.temp);
            ++*slots.maxNum;
        } else {
            ++*slots.panelId;
            rt::SceneObject& panel = Object().GetRuntime().Instantiate(parentMissionPrefab,
                                                                       slots.container);
            if (auto* id = panel.GetComponent<MissionPanelID>())
                id->missionPanelID_Value = *slots.panelId;
            *slots.temp = &panel;
            GetMissionPrefab_Values(mso, static_cast<int>(i), panel);
            panel.SetActive(*slots.panelId == slots.live->currentMissionPanelID);
            slots.panels->push_back(&panel);
            *slots.maxNum = 1;
        }
    }
}

void MissionManager::GetMissionPrefab_Values(MissionScriptableObject& mso, int i,
                                             rt::SceneObject& panel) {
    MissionScriptableObject::Mission& m = mso.missions[static_cast<std::size_t>(i)];
    rt::SceneObject& copy = Object().GetRuntime().Instantiate(missionPrefabObject, &panel);
    MissionObject* card = copy.GetComponent<MissionObject>();
    if (!card) return;
    // The id is the index of the card's record in the set; Advance uses it to find the count to
    // raise.
    card->id = i;
    card->selectGame = mso.selectGame;
    // The card is handed its record's set and what it asks of the manager, before anything
    // (its finish above all) may need them.
    if (MissionScriptableObject* live = SetOf(mso.selectGame)) {
        card->recordSet = live;
        // Both callbacks keep the address of the live set, by which SaveData and PanelsOf
        // recognise it. They also hold this manager, so they must not be called after it is gone.
        card->saveData = [this, live] { SaveData(*live); };
        card->proceedToNextPanelSet = [this, live] { ProceedToNextPanel_Set(*live); };
    }
    card->missionType = m.missionType;
    // This runs before the goal and texts are copied; a finish it asks for waits in finishPending
    // until the end of this method.
    card->SetIsFinish(m.isFinishMission);
    if (card->headerText) card->headerText->text = m.headerTitle;
    if (card->headerBodyText) card->headerBodyText->text = m.headerBody;
    card->missionGoalNum = m.missionGoalNum;
    // The text carries the count reached so far, not the goal.
    if (card->missionGoalText) card->missionGoalText->text = std::to_string(m.missionCurrentNum);
    card->colorNameWin = m.colorNameWin;
    card->numberNameWin = m.numberNameWin;
    // Parts are switched on here and none is switched off, so what else a new card shows comes
    // from its prefab.
    auto show = [](rt::SceneObject* o) {
        if (o) o->SetActive(true);
    };
    // Either sign is enough. Counts are not capped at the goal, hence the >=: a count of 4 with a
    // goal of 5 and a multiplier of 3 becomes 7. A completed card gets neither the video button
    // nor the buy button and price.
    if (m.missionCurrentNum >= m.missionGoalNum || m.isFinishMission) {
        show(card->smallCheckMark);
        show(card->bigCheckMark);
        if (card->headerBodyText) card->headerBodyText->text = "COMPLETED";
    } else if (m.missionType == MissionType::WatchAds) {
        show(card->btnWatchVideoAd);
    } else if (m.missionType == MissionType::Mission) {
        show(card->btnBuy);
        show(card->coinPesoImage);
        if (card->priceText) show(&card->priceText->Object());
    }
    // A card created where it is shown already listens: a finish its creation asked for runs
    // only now, with the goal copied.
    card->filled = true;
    if (card->finishPending) {
        // Lowered before the event goes out, so a handler does not find the same finish still
        // pending.
        card->finishPending = false;
        card->MissionFinish.Raise(card->isFinish, card->isFinish);
    }
}

// Adds multiplier to the record of each unfinished card that matches on the table's current panel.
// The count changes in the live set; the card object itself is not touched here.
template <class Matches>
void MissionManager::Advance(SelectGame table, int multiplier, Matches matches) {
    TableSlots slots = SlotsOf(table);
    if (!slots.live) return;
    MissionScriptableObject& mso = *slots.live;
    for (rt::SceneObject* panel : *slots.panels) {
        if (PanelIdOf(panel) != mso.currentMissionPanelID) continue;
        // Cards hidden by an inactive parent are left out, so a win made while the panel's
        // container is hidden does not count toward them.
        for (MissionObject* card : ShownCards(*panel)) {
            if (!matches(*card) || card->IsFinish()) continue;
            if (card->id < 0 || static_cast<std::size_t>(card->id) >= mso.missions.size()) continue;
            mso.missions[static_cast<std::size_t>(card->id)].missionCurrentNum += multiplier;
        }
        // The set is saved once the current panel has been gone through, even if no card on it
        // matched.
        SaveData(mso);
    }
}

void MissionManager::ColorGameMission_FireMethod(SelectGame sg, ColorNameWin colorNameWin,
                                                 int multiplier) {
    // Roleta and ColorGame missions are both matched by colour; for other tables the call does
    // nothing.
    if (sg != SelectGame::ColorGame && sg != SelectGame::Roleta) return;
    Advance(sg, multiplier,
            [colorNameWin](const MissionObject& c) { return c.colorNameWin == colorNameWin; });
}

// The table argument is ignored: this entry point serves Pasi, whose cards are matched by number.
void MissionManager::Pasi_FireMethod(SelectGame, NumberNameWin numberNameWin, int multiplier) {
    // The Pasi step saves its set too, so no win is lost when the game ends before the next.
    Advance(SelectGame::Pasi, multiplier,
            [numberNameWin](const MissionObject& c) { return c.numberNameWin == numberNameWin; });
}

void MissionManager::OnPress_MissionActiveTab(int tabId) {
    const MissionScriptableObject* chosen = tabId == 1   ? &missionObject_Roleta
                                            : tabId == 2 ? &missionObject_ColorGame
                                            : tabId == 3 ? &missionObject_Pasi
                                                         : nullptr;
    // A tab id other than 1, 2 or 3 leaves the label as it was.
    if (chosen && missionSetText) missionSetText->text = SetLabel(*chosen);
}

// The routine keeps this reference across its one-second wait, so the set must outlive it; the
// manager's own members do while the manager lives.
void MissionManager::ProceedToNextPanel_Set(MissionScriptableObject& mso) {
    StartRoutine(DelayProceedToNextPanel_Set(mso));
}

// An empty list passes, so the caller has to rule that case out.
bool MissionManager::Check(const std::vector<MissionObject*>& mo) {
    for (const MissionObject* card : mo)
        if (!card->IsFinish()) return false;
    return true;
}

rt::Routine MissionManager::DelayProceedToNextPanel_Set(MissionScriptableObject& mso) {
    std::vector<rt::SceneObject*>* list = PanelsOf(mso);
    if (!list) co_return;
    listTemp = list;
    // Every set finished in a row is paid and the set the chain ends on is saved, all in the
    // step that finished the card: only the one-second show waits.
    int finishedSets = 0;
    {
        rt::SettingsStore::Group group;
        ledger::Cause cause("mission set", ToString(SelectGameOf(mso)));
        // With panels 0 and 1 complete and panel 2 not, starting from 0, the loop pays 100 twice
        // and stops with currentMissionPanelID at 2.
        while (CurrentPanelComplete(*list, mso.currentMissionPanelID)) {
            ++finishedSets;
            if (Quorvalen::StarMoneyManager::Instance)
                Quorvalen::StarMoneyManager::Instance->AddStarMoney(100);
            // The last panel is paid but not left: with three panels the id stays at 2. Going on
            // to 3 would make the lookup after the wait read past the end of the list.
            if (mso.currentMissionPanelID >= static_cast<int>(list->size()) - 1) break;
            ++mso.currentMissionPanelID;
        }
        if (finishedSets > 0) SaveData(mso);
    }
    // A call that finds the current panel incomplete ends here, with no wait, sound or change of
    // panel.
    if (finishedSets == 0) co_return;
    co_await rt::WaitForSeconds(1);
    // The id is read after the wait, so if another run has moved the set on in that second, the
    // newest panel is the one shown.
    for (rt::SceneObject* p : *list) p->SetActive(false);
    (*list)[static_cast<std::size_t>(mso.currentMissionPanelID)]->SetActive(true);
    AudioManager::Play("CoinShake");
    if (missionSetText) missionSetText->text = SetLabel(mso);
}

bool MissionManager::CurrentPanelComplete(const std::vector<rt::SceneObject*>& list, int panelId) {
    for (rt::SceneObject* panel : list) {
        if (PanelIdOf(panel) != panelId) continue;
        // Every card of the panel, shown or not: a panel left while the second passes (its
        // container hidden) has no shown cards and must not count as complete.
        std::vector<MissionObject*> cards;
        panel->GetComponentsInChildren(cards);
        // The test for an empty list matters because Check accepts one, and a panel without cards
        // would then be paid as complete.
        if (!cards.empty() && Check(cards)) return true;
    }
    return false;
}

// Compares addresses, so a copy of a set gives None even if its selectGame names a table.
SelectGame MissionManager::SelectGameOf(const MissionScriptableObject& mso) const {
    if (&mso == &missionObject_Roleta) return SelectGame::Roleta;
    if (&mso == &missionObject_ColorGame) return SelectGame::ColorGame;
    if (&mso == &missionObject_Pasi) return SelectGame::Pasi;
    return SelectGame::None;
}

MissionScriptableObject MissionManager::LoadData(MissionScriptableObject& msoSaveData) {
    for (SelectGame t : {SelectGame::Roleta, SelectGame::Pasi, SelectGame::ColorGame}) {
        TableSlots slots = SlotsOf(t);
        if (slots.live != &msoSaveData) continue;
        // SaveData falls back to the same asset name when the set has none, so loading and saving
        // agree on the name.
        const std::string fileName = msoSaveData.name.empty()
                                         ? save_files::AssetName(slots.resourcePath)
                                         : msoSaveData.name;
        return save_files::Load<MissionScriptableObject>(crypto, JSON_ENCRPYTED_KEY,
                                                         slots.resourcePath, fileName);
    }
    return {};
}

void MissionManager::SaveData(MissionScriptableObject& msoSaveData) {
    for (SelectGame t : {SelectGame::Roleta, SelectGame::ColorGame, SelectGame::Pasi}) {
        TableSlots slots = SlotsOf(t);
        if (slots.live != &msoSaveData) continue;
        // The mission records and the mirror's panel id are brought up to date before the set is
        // written out below.
        save_files::RefreshFromMirror(msoSaveData.missions, slots.mirror->missions);
        slots.mirror->currentMissionPanelID = msoSaveData.currentMissionPanelID;
        if (msoSaveData.name.empty()) msoSaveData.name = save_files::AssetName(slots.resourcePath);
    }
    // The loop names live sets alone, so another set without a name is not saved. One that has a
    // name is written without touching a mirror.
    if (msoSaveData.name.empty()) return;
    save_files::Save(msoSaveData, crypto, JSON_ENCRPYTED_KEY, soup);
}
