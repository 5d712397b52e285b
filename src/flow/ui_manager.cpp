/*
 * Runs the main scene: it owns the live round state and turns changes of that state into changes
 * on the screen and the tables. Awake publishes the state, OnEnable attaches the handlers, and
 * Start then pays owed credit, fills the labels and restores the stored choices. During play the
 * setters raise events that come back here: a new mode enables or disables the betting options, a
 * completed round makes the selected dice table check its bets, and a published result lights the
 * winning options. Restart stores table and mode and reloads the scene, with the static IsRestart
 * telling the next Start to return to them.
 */
#include "flow/ui_manager.h"

#include <algorithm>
#include <array>
#include <tuple>

#include "core/audio_manager.h"
#include "core/money_manager.h"
#include "core/number_format.h"
#include "core/owed_credit.h"
#include "core/settings_keys.h"
#include "core/star_money_manager.h"
#include "platform/app_config.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/settings_store.h"
#include "platform/time.h"
#include "platform/url_opener.h"
#include "shell/fade_for_level.h"
#include "services/ad_manager.h"
#include "tables/check_idle_color_game.h"
#include "tables/check_idle_pasi_game.h"
#include "tables/color_game_manager.h"
#include "tables/game_manager.h"
#include "tables/number_game_manager.h"

namespace {

// Mixer levels of the switches, in decibels.
constexpr float kSwitchOnDb = 0.8f;
// In amplitude this is a factor of 10^(-80/20), or 0.0001, so the sound is inaudible although the
// mixer keeps running.
constexpr float kSwitchOffDb = -80.0f;

// Registers the reset while the program's static variables are set up. The comma expression
// discards the call's result and yields true, which only gives the variable a value. The three
// flags are static and outlive scene loads on purpose, so a new run has to clear them explicitly.
const bool kResetForNewRun = (rt::Runtime::OnNewRun([] {
                                  UIManager::IsRestart = false;
                                  UIManager::isSkinSetActive_ColorGame = false;
                                  UIManager::isSkinSetActive_Pasi = false;
                              }),
                              true);

// Without a sound player the level is not set, but the switch itself is already stored and Start
// applies it at the next load.
void SetMixer(const char* parameter, float db) {
    if (AudioManager::instance) AudioManager::instance->audioMixer.SetFloat(parameter, db);
}

// A winning option keeps its bright look but no longer reacts to presses.
void ShowWinner(rt::SceneObject* effect, rt::Button* button) {
    if (effect) effect->SetActive(true);
    if (button) {
        button->interactable = true;
        button->SetEnabled(false);
    }
}

}  // namespace

// The second argument of each lookup is the link used when the configuration holds no entry of
// that name.
UIManager::UIManager()
    : socialPageDeepLink(rt::AppConfig::Get("SocialPageDeepLink", "fb://page/100064115437466")),
      socialPageUrl(rt::AppConfig::Get("SocialPageUrl", "https://www.facebook.com/quorvalengames")),
      videoChannelUrl(rt::AppConfig::Get("VideoChannelUrl", "https://www.youtube.com/@zentharo")) {}

// The three pointers lead into members of this object, so they are valid only as long as this
// controller lives. They are set in Awake so that code running in a later Start can already read
// the round.
void UIManager::Awake() {
    instance = this;
    ClearOnDestroy(instance);
    RoundState::current = &round;
    PendingRewards::current = &pendingRewards;
    PendingStarOffer::current = &pendingStarOffer;
}

// Each pointer is cleared only if it still leads to this object. Should a new scene's controller
// have published its own state before this one is destroyed, an unconditional clear would take the
// new state away.
void UIManager::OnDestroy() {
    if (RoundState::current == &round) RoundState::current = nullptr;
    if (PendingRewards::current == &pendingRewards) PendingRewards::current = nullptr;
    if (PendingStarOffer::current == &pendingStarOffer) PendingStarOffer::current = nullptr;
}

void UIManager::OnEnable() {
    GameModeChanged.Attach(this, &UIManager::GameManager_GameModeChanged);
    SelectGameChanged.Attach(this, &UIManager::GameManager_SelectGameChanged);
    GameStateChanged.Attach(this, &UIManager::GameManager_GameStateChanged);
    AttachCosmeticHandlers();
    // The result display listens after the flow's own three handlers.
    RoundResult::Published.Attach(this, &UIManager::Settlement_ResultPublished);
    Quorvalen::MoneyManager::MoneyUpdated.Attach(this, &UIManager::Wallet_MoneyUpdated);
    Quorvalen::StarMoneyManager::StarMoneyUpdated.Attach(this, &UIManager::Wallet_StarMoneyUpdated);
}

// Must undo every attachment made in OnEnable. The events are static and outlive the scene, so a
// handler left behind would be called on a destroyed controller, and one attached twice would run
// twice.
void UIManager::OnDisable() {
    GameModeChanged.Detach(this);
    SelectGameChanged.Detach(this);
    GameStateChanged.Detach(this);
    DetachCosmeticHandlers();
    RoundResult::Published.Detach(this);
    Quorvalen::MoneyManager::MoneyUpdated.Detach(this);
    Quorvalen::StarMoneyManager::StarMoneyUpdated.Detach(this);
}

void UIManager::Start() {
    // What a gift's show or the prize wheel still owed when the game last ended is paid
    // before any balance is shown.
    for (const auto& [source, credit] : owed_credit::PayAll())
        rt::Log::Info("UIManager: paid " + std::to_string(credit.amount) +
                      (credit.stars ? " stars" : " coins") + " owed by " + source +
                      " when the game last ended");

    // 1. Balance labels of the shop and missions panels.
    const int money =
        Quorvalen::MoneyManager::Instance ? Quorvalen::MoneyManager::Instance->Money() : 0;
    const int stars = Quorvalen::StarMoneyManager::Instance
                          ? Quorvalen::StarMoneyManager::Instance->StarMoney()
                          : 0;
    // The wallets raise their events only on a change, so the labels are filled by calling the
    // handlers directly. The balances are read after the owed credit was paid and therefore
    // include it.
    Wallet_MoneyUpdated(money);
    Wallet_StarMoneyUpdated(stars);

    // 2. First run: the default cosmetic choices, written once.
    if (!rt::SettingsStore::GetBool(keys::IsFirstTime)) {
        rt::SettingsStore::SetBool(keys::IsFirstTime, true);
        // Boards, tables, backgrounds and the wheel start on ID 1, while the skin sets start on 0,
        // meaning none is chosen. RestoreCosmetics comes after this block so that a first run
        // already finds these values.
        rt::SettingsStore::SetInt(keys::Board, 1);
        rt::SettingsStore::SetInt(keys::Table, 1);
        rt::SettingsStore::SetInt(keys::ColorGameBackground, 1);
        rt::SettingsStore::SetInt(keys::SkinSet, 0);
        rt::SettingsStore::SetInt(keys::BoardPasi, 1);
        rt::SettingsStore::SetInt(keys::TablePasi, 1);
        rt::SettingsStore::SetInt(keys::PasiBackground, 1);
        rt::SettingsStore::SetInt(keys::SkinSetPasi, 0);
        rt::SettingsStore::SetInt(keys::RoletaWheel, 1);
    }

    // 3. The cosmetic choices of the three tables, restored and applied.
    RestoreCosmetics();

    // 4. Launch counter: counts the first three starts, then holds.
    const int rate = rt::SettingsStore::GetInt(keys::RateGame);
    if (rate <= 2) rt::SettingsStore::SetInt(keys::RateGame, rate + 1);

    // 5. Back to the table and mode of the last round.
    if (IsRestart) RestoreAfterRestart();

    // 6. The stored music and effects switches.
    SetMusicState();
    SetSFXState();
}

// Rebuilds what Restart stored, by comparing the stored text with the name of each table. The
// match is exact; an absent or unknown text leaves None, and then neither table, mode nor panels
// are set.
void UIManager::RestoreAfterRestart() {
    const bool play = rt::SettingsStore::GetPlainBool(keys::CheckIsPlayOrNot);
    const std::string table = rt::SettingsStore::GetString(keys::SelectGame);
    const GameMode mode = play ? GameMode::Play : GameMode::Practice;
    SelectGame restored = SelectGame::None;
    for (SelectGame g : {SelectGame::ColorGame, SelectGame::Roleta, SelectGame::Pasi})
        if (table == ToString(g)) restored = g;
    if (restored != SelectGame::None) {
        // The table is set before the mode because the setters raise their events at once:
        // handlers of the mode change then already see the restored table.
        SetSelectGame(restored);
        SetGameMode(mode);
        ColorGamePanels(restored == SelectGame::ColorGame);
        RoletaPanels(restored == SelectGame::Roleta);
        PasiGamePanels(restored == SelectGame::Pasi);
    }
    for (rt::SceneObject* o : {Canvas_Menu, CanvasReward, CanvasGift})
        if (o) o->SetActive(false);
}

// Choosing a mode by hand ends the restart. RestoreAfterRestart leaves IsRestart up, so without
// this a later load of the main scene would return to the stored table instead of the menu.
void UIManager::BtnPlay() {
    SetGameMode(GameMode::Play);
    IsRestart = false;
}

void UIManager::BtnPractice() {
    SetGameMode(GameMode::Practice);
    IsRestart = false;
}

void UIManager::Restart() {
    if (AdManager::Instance) AdManager::Instance->ShowFullscreenAd();
    // Being static, the flag survives the reload below, which destroys this controller and its
    // round.
    IsRestart = true;
    const SelectGame table = GetSelectGame();
    const GameMode mode = GetGameMode();
    const bool tableChosen =
        table == SelectGame::ColorGame || table == SelectGame::Roleta || table == SelectGame::Pasi;
    const bool modeChosen = mode == GameMode::Play || mode == GameMode::Practice;
    // Only a complete pair is stored. A restart without a chosen table or mode leaves the earlier
    // pair in the settings, and that is what RestoreAfterRestart then reads.
    if (tableChosen && modeChosen) {
        rt::SettingsStore::SetString(keys::SelectGame, ToString(table));
        rt::SettingsStore::SetPlainBool(keys::CheckIsPlayOrNot, mode == GameMode::Play);
    }
    AudioManager::Play("ButtonPress");
    // The round just played is made safe from a power loss before the scene goes.
    rt::SettingsStore::Commit();
    rt::Runtime& runtime = Object().GetRuntime();
    // The screen fades out before the scene reloads; a scene without the fade reloads at once.
    if (FadeForLevel::instance)
        FadeForLevel::instance->FadeToLevel(runtime.ActiveSceneIndex());
    else
        runtime.LoadScene(runtime.ActiveSceneIndex());
}

// Unlike Restart, this neither stores table and mode nor touches IsRestart, so the flag's present
// value decides how the main scene opens afterwards in the same run.
void UIManager::GoToLuckyRoulette() {
    Object().GetRuntime().LoadScene(3);
}

void UIManager::OpenQuorvalenGamesUrl() {
    const float noted = rt::Time::TimeSinceLevelLoad();
    rt::UrlOpener::Current().Open(socialPageDeepLink);
    // When the app link opened the social app, the game was away and the clock moved on.
    const float now = rt::Time::TimeSinceLevelLoad();
    // A clock that moved by at most one second either way means the app link was not taken, and
    // the web page opens instead. From 12.0 to 12.1 the page opens; from 12.0 to 15.0 it does not.
    // The second test covers a clock that jumped back, as it does when a scene loads in between.
    if (now - noted <= 1.0f && noted - now <= 1.0f) rt::UrlOpener::Current().Open(socialPageUrl);
}

void UIManager::OpenZentharo_YoutubeChannel() {
    rt::UrlOpener::Current().Open(videoChannelUrl);
}

// Flips the board and sets the betting options behind it to match. Opening makes enable false
// whatever the mode, so the options cannot be pressed behind the board. With no table selected
// only the flag changes.
void UIManager::ShowOrHideBetBoard() {
    isOpen = !isOpen;
    GameManager* desk = GameManager::instance;
    // Closing gives the options back only where a stake can still be placed: in Play, before
    // the throw or spin. Anywhere else they stay as the mode or the round left them.
    const bool enable = !isOpen && GetGameMode() == GameMode::Play && !round.stakesFixed;
    rt::Animator* board = nullptr;
    switch (GetSelectGame()) {
        case SelectGame::Pasi:
            if (desk) desk->PasiGameobjectsInteractables(enable);
            board = pasiAnimBetBoard;
            break;
        case SelectGame::Roleta:
            if (desk) desk->RoletaGameobjectsInteractables(enable);
            board = roletaAnimBetBoard;
            break;
        case SelectGame::ColorGame:
            if (desk) desk->ColorGameobjectsInteractables(enable);
            board = colorGameAnimBetBoard;
            break;
        default:
            break;
    }
    if (board) board->SetBool("isOpen", isOpen);
}

// The bare toggle would open a closed board, so the flag is tested first; calling this repeatedly
// leaves the board closed.
void UIManager::CloseBetBoardForTheRound() {
    if (isOpen) ShowOrHideBetBoard();
}

void UIManager::Settlement_ResultPublished(const RoundResult& result) {
    // The published value is what was settled; the tables' fields are not read again.
    switch (result.table) {
        case SelectGame::ColorGame:
            ShowColorGameWinners(result.colors);
            break;
        case SelectGame::Pasi:
            ShowPasiWinners(result.numbers);
            break;
        case SelectGame::Roleta:
            ShowRoletaWinner(result.wheelColor);
            break;
        default:
            break;
    }
}

void UIManager::Wallet_MoneyUpdated(int money) {
    for (rt::Text* t : {itemShopMoneyText, itemMissionMoneyText})
        if (t) t->text = "P. " + FormatGrouped(money);
}

// Stars are written without digit groups, unlike the coins above.
void UIManager::Wallet_StarMoneyUpdated(int stars) {
    for (rt::Text* t : {itemShopStarText, itemMissionStarText})
        if (t) t->text = " " + FormatPlain(stars);
}

// Reads the dice as they stand at the moment of the call, whereas Settlement_ResultPublished
// passes on the values carried by the result.
void UIManager::ColorGameSetWinColor() {
    if (const ColorGameManager* dice = ColorGameManager::Instance)
        ShowColorGameWinners(dice->idColorNames);
}

void UIManager::PasiGameSetWinColor() {
    if (const NumberGameManager* dice = NumberGameManager::Instance)
        ShowPasiWinners(dice->idNumberNames);
}

void UIManager::RoletaSetWinColor() {
    ShowRoletaWinner(colorName);
}

void UIManager::ShowColorGameWinners(const std::array<ColorNameWin, 3>& shown) {
    GameManager* desk = GameManager::instance;
    if (!desk) return;
    // A single None means the three dice do not yet form a result, so nothing is lit, not even the
    // colours already known.
    for (ColorNameWin c : shown)
        if (c == ColorNameWin::None) return;
    // Walking the six options rather than the three dice treats each option at most once: Red,
    // Red, Blue lights Red and Blue one time each.
    const std::array<std::tuple<ColorNameWin, rt::SceneObject*, rt::Button*>, 6> order{
        {{ColorNameWin::Red_Win, desk->vfxRed, desk->colorGame_btnRed},
         {ColorNameWin::Blue_Win, desk->vfxBlue, desk->colorGame_btnBlue},
         {ColorNameWin::Pink_Win, desk->vfxPink, desk->colorGame_btnPink},
         {ColorNameWin::White_Win, desk->vfxWhite, desk->colorGame_btnWhite},
         {ColorNameWin::Yellow_Win, desk->vfxYellow, desk->colorGame_btnYellow},
         {ColorNameWin::Green_Win, desk->vfxGreen, desk->colorGame_btnGreen}}};
    for (const auto& [colour, effect, button] : order)
        if (std::find(shown.begin(), shown.end(), colour) != shown.end())
            ShowWinner(effect, button);
}

void UIManager::ShowPasiWinners(const std::array<NumberNameWin, 3>& shown) {
    GameManager* desk = GameManager::instance;
    if (!desk) return;
    if (std::find(shown.begin(), shown.end(), NumberNameWin::None) != shown.end()) return;
    // Position k belongs to number k + 1, and the buttons below follow the same order, so both
    // lists must change together. A throw of 2, 2, 5 lights positions 1 and 4.
    const std::array<rt::SceneObject*, 6> effects{desk->pasi_vfx1, desk->pasi_vfx2,
                                                  desk->pasi_vfx3, desk->pasi_vfx4,
                                                  desk->pasi_vfx5, desk->pasi_vfx6};
    const std::array<rt::Button*, 6> buttons{desk->pasi_btnUno,    desk->pasi_btnDos,
                                             desk->pasi_btnTres,   desk->pasi_btnKwatro,
                                             desk->pasi_btnSingko, desk->pasi_btnSais};
    // Uno to Sais; a number shown by two or three dice is treated once.
    for (std::size_t k = 0; k < 6; ++k)
        if (std::find(shown.begin(), shown.end(), static_cast<NumberNameWin>(k + 1)) != shown.end())
            ShowWinner(effects[k], buttons[k]);
}

// The wheel yields a single colour and has no effect objects here, hence the null first argument,
// which ShowWinner skips. None falls through to the default and lights nothing.
void UIManager::ShowRoletaWinner(ColorNameWin colour) {
    GameManager* desk = GameManager::instance;
    if (!desk) return;
    switch (colour) {
        case ColorNameWin::Red_Win:
            ShowWinner(nullptr, desk->roleta_btnRed);
            break;
        case ColorNameWin::Blue_Win:
            ShowWinner(nullptr, desk->roleta_btnBlue);
            break;
        case ColorNameWin::Green_Win:
            ShowWinner(nullptr, desk->roleta_btnGreen);
            break;
        case ColorNameWin::Yellow_Win:
            ShowWinner(nullptr, desk->roleta_btnYellow);
            break;
        case ColorNameWin::Pink_Win:
            ShowWinner(nullptr, desk->roleta_btnPink);
            break;
        case ColorNameWin::White_Win:
            ShowWinner(nullptr, desk->roleta_btnWhite);
            break;
        default:
            break;
    }
}

// Clears the entry that BuyThisItem attached, so that the next dialog's buy button pays for its
// own item only. BuyItem::Yes calls it after a successful purchase.
void UIManager::RemoveAddListenerOnBuyButton() {
    if (BtnBuy) BtnBuy->onClick.RemoveAllListeners();
}

// Switches the camera's whole object together with the canvas, so a hidden table neither draws nor
// keeps other components on that object running.
void UIManager::ShowPanels(rt::SceneObject* canvas, rt::Camera* camera, bool show) {
    if (canvas) canvas->SetActive(show);
    if (camera) camera->Object().SetActive(show);
}

void UIManager::ColorGamePanels(bool x) {
    ShowPanels(colorGameCanvas, cameraColorGame, x);
}
void UIManager::RoletaPanels(bool x) {
    ShowPanels(roletaCanvas, cameraRoleta, x);
}
void UIManager::PasiGamePanels(bool x) {
    ShowPanels(pasiGameCanvas, cameraPasi, x);
}

// An absent entry counts as 0, which is on, so the very first press writes 1 and silences the
// music. The new value is stored before SetMusicState runs because that method reads the setting
// again.
void UIManager::ToggleMusic() {
    const int v = rt::SettingsStore::GetInt(keys::MusicVolume, 0);
    rt::SettingsStore::SetInt(keys::MusicVolume, v == 0 ? 1 : 0);
    AudioManager::Play("ButtonPress");
    SetMusicState();
}

void UIManager::ToggleSFX() {
    const int v = rt::SettingsStore::GetInt(keys::SFXVolume, 0);
    rt::SettingsStore::SetInt(keys::SFXVolume, v == 0 ? 1 : 0);
    // The click is requested while the effects still sound as before.
    AudioManager::Play("ButtonPress");
    SetSFXState();
}

void UIManager::SetMusicState() {
    const bool on = rt::SettingsStore::GetInt(keys::MusicVolume, 0) == 0;
    SetMixer("MusicVolume", on ? kSwitchOnDb : kSwitchOffDb);
    if (musicImage) musicImage->sprite = on ? musicOnIcon : musicOffIcon;
    if (musicText) musicText->text = on ? "MUSIC ON" : "MUSIC OFF";
}

// Derives the mixer level, icon and label from the one stored value, so the three agree after a
// press as well as after a scene load.
void UIManager::SetSFXState() {
    const bool on = rt::SettingsStore::GetInt(keys::SFXVolume, 0) == 0;
    SetMixer("SFXVolume", on ? kSwitchOnDb : kSwitchOffDb);
    if (sfxImage) sfxImage->sprite = on ? sfxOnIcon : sfxOffIcon;
    if (sfxText) sfxText->text = on ? "SOUND ON" : "SOUND OFF";
}

void UIManager::GameManager_GameModeChanged(GameMode newMode, GameMode) {
    GameManager* desk = GameManager::instance;
    if (!desk) return;
    // A board left open from the other mode would take stakes in this one.
    CloseBetBoardForTheRound();
    // Losing the mode closes the board but leaves the options as they are.
    if (newMode != GameMode::Play && newMode != GameMode::Practice) return;
    const bool play = newMode == GameMode::Play;
    // All three tables are set, not just the selected one, because a later change of table does
    // not touch the options. This comes after the board is closed, since closing sets the selected
    // table's options itself.
    desk->RoletaGameobjectsInteractables(play);
    desk->ColorGameobjectsInteractables(play);
    desk->PasiGameobjectsInteractables(play);
}

// Selecting a table changes no panels or options through this handler; RestoreAfterRestart
// switches the panels itself.
void UIManager::GameManager_SelectGameChanged(SelectGame, SelectGame) {}

// Starts the settling of a dice round. The setter in RoundState ignores a value equal to the
// current one, so setting Complete twice in a row checks the bets once.
void UIManager::GameManager_GameStateChanged(GameState newState, GameState) {
    if (newState != GameState::Complete) return;
    // The Roleta settles its own round.
    if (GetSelectGame() == SelectGame::Pasi) {
        // timesUp is raised before CheckBet so that whatever the check sets off already finds it
        // true.
        if (CheckIdlePasiGame::Instance) CheckIdlePasiGame::Instance->timesUp = true;
        if (NumberGameManager::Instance) NumberGameManager::Instance->CheckBet();
    }
    if (GetSelectGame() == SelectGame::ColorGame) {
        if (CheckIdleColorGame::Instance) CheckIdleColorGame::Instance->timesUp = true;
        if (ColorGameManager::Instance) ColorGameManager::Instance->CheckBet();
    }
}
