/*
 * Moves coins between the wallet and the six options of a betting table, and stores what stands so
 * that a later start can return it. GetBet picks the option, DoneBetInput reads the amount, SetBet
 * checks it and ApplyStake changes wallet, table and store together. From there the stakes go one
 * of two ways: FixStakes turns them into a round record at the throw, or LeaveTable pays them
 * back. DeskTable::Of gives access to one table's parts, so Roleta, ColorGame and Pasi share the
 * same paths. Money events refresh the labels, and isCoinTransitionEffect decides whether they may
 * also start the coin animation.
 */
#include "tables/game_manager.h"

#include "tables/desk_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

#include "core/audio_manager.h"
#include "core/money_manager.h"
#include "core/number_format.h"
#include "core/ledger.h"
#include "core/round_record.h"
#include "core/round_seed.h"
#include "core/round_state.h"
#include "core/star_money_manager.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/settings_store.h"
#include "platform/time.h"
#include "tables/table_hooks.h"
#include "tables/table_keys.h"

using Quorvalen::MoneyManager;
using Quorvalen::StarMoneyManager;

namespace {

// The comma expression registers the reset during static initialization and yields true; the
// constant itself is there to hold that call. The reset is needed because both values are static
// and would otherwise carry over into a new run.
[[maybe_unused]] const bool kResetForNewRun = (rt::Runtime::OnNewRun([] {
                                                   GameManager::timeLeft = 60;
                                                   GameManager::isCoinTransitionEffect = true;
                                               }),
                                               true);

SelectGame Selected() {
    return round_state::Table();
}

/// Whether a stake may be placed, changed or taken back now: in Play, before the throw or spin.
bool BettingOpen() {
    return round_state::Mode() == GameMode::Play && RoundState::current &&
           !RoundState::current->stakesFixed;
}

/// The standing stakes as stored: six whole numbers in option order, separated by commas.
std::string StakesText(const DeskTable& table) {
    // 50 on option 0 and 20 on option 3 gives "50,0,0,20,0,0".
    std::string text;
    for (std::size_t k = 0; k < 6; ++k) {
        if (k) text += ',';
        text += std::to_string(table.StandingStake(k));
    }
    return text;
}

/// The coins a stored stakes text holds; nothing when it is not six whole numbers of at least 0.
std::optional<std::int64_t> SumOfStakesText(const std::string& text) {
    std::int64_t sum = 0;
    std::size_t start = 0;
    int fields = 0;
    // The test is <= so that an empty field after a last comma is still parsed and refused: with
    // <, "1,2,3,4,5,6," would pass as six fields. Empty text fails here in the same way.
    while (start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        const std::size_t end = comma == std::string::npos ? text.size() : comma;
        int value = 0;
        const char* first = text.data() + start;
        const char* last = text.data() + end;
        auto [ptr, ec] = std::from_chars(first, last, value);
        // A field must be used up to its end, so "5x" fails, and a value too large for int fails
        // through ec. The sum is 64-bit, as six int stakes can exceed an int.
        if (ec != std::errc() || ptr != last || value < 0) return std::nullopt;
        sum += value;
        ++fields;
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (fields != 6) return std::nullopt;
    return sum;
}

/// The whole signed 32-bit number in `text`, or nothing when it is not one.
std::optional<int> ParseAmount(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    // from_chars takes a leading minus but no plus sign or spaces, so negative amounts get through
    // here and are refused in SetBet.
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

void SetImageColor(rt::SceneObject* o, rt::Color c) {
    if (!o) return;
    if (auto* image = o->GetComponent<rt::Image>()) image->color = c;
}

void SetText(rt::Text* label, const std::string& text) {
    if (label) label->text = text;
}

}  // namespace

namespace {

void ClearField(DeskTable& table) {
    if (table.field) table.field->SetText("");
    table.currentBetValue = 0;
}

}  // namespace

// This order (green, red, blue, yellow, pink, white) must match kByOption in ColorOfOption, or the
// two would stop being inverses of one another.
int GameManager::OptionIndexOf(ColorNameWin color) {
    switch (color) {
        case ColorNameWin::Green_Win:
            return 0;
        case ColorNameWin::Red_Win:
            return 1;
        case ColorNameWin::Blue_Win:
            return 2;
        case ColorNameWin::Yellow_Win:
            return 3;
        case ColorNameWin::Pink_Win:
            return 4;
        case ColorNameWin::White_Win:
            return 5;
        default:
            return -1;
    }
}

// Faces 1 to 6 map to options 0 to 5, so 3 gives 2. -1 stands for no option, and NumberOfOption
// turns it back into None.
int GameManager::OptionIndexOf(NumberNameWin number) {
    const int n = static_cast<int>(number);
    return n >= 1 && n <= 6 ? n - 1 : -1;
}

ColorNameWin GameManager::ColorOfOption(int optionIndex) {
    static constexpr std::array<ColorNameWin, 6> kByOption{
        ColorNameWin::Green_Win,  ColorNameWin::Red_Win,  ColorNameWin::Blue_Win,
        ColorNameWin::Yellow_Win, ColorNameWin::Pink_Win, ColorNameWin::White_Win};
    // The range test comes before the cast, since -1 would become a huge index as size_t.
    return optionIndex >= 0 && optionIndex < 6 ? kByOption[static_cast<std::size_t>(optionIndex)]
                                               : ColorNameWin::None;
}

NumberNameWin GameManager::NumberOfOption(int optionIndex) {
    return optionIndex >= 0 && optionIndex < 6 ? static_cast<NumberNameWin>(optionIndex + 1)
                                               : NumberNameWin::None;
}

void GameManager::Awake() {
    instance = this;
    ClearOnDestroy(instance);
}

void GameManager::OnEnable() {
    MoneyManager::MoneyUpdated.Attach(this, &GameManager::OnMoneyUpdated);
    StarMoneyManager::StarMoneyUpdated.Attach(this, &GameManager::OnStaryMoneyUpdated);
}

void GameManager::OnDisable() {
    MoneyManager::MoneyUpdated.Detach(this);
    StarMoneyManager::StarMoneyUpdated.Detach(this);
}

void GameManager::Start() {
    // Runs before the balance is read, so the labels below already include the returned coins.
    ReturnStakesLeftStanding();
    const int money = MoneyManager::Instance ? MoneyManager::Instance->Money() : 0;
    for (rt::Text* t : {roleta_currentMoneyText, colorGame_currentMoneyText, pasi_currentMoneyText})
        SetText(t, " P. " + FormatGrouped(money));
    // The star labels start at the balance too; until the first star change they would
    // otherwise show their authored text instead of what the player holds.
    const int stars = StarMoneyManager::Instance ? StarMoneyManager::Instance->StarMoney() : 0;
    for (rt::Text* t : {roleta_currentStarText, colorGame_currentStarText, pasi_currentStarText})
        SetText(t, FormatPlain(stars));
}

void GameManager::Update() {
    if (round_state::Mode() != GameMode::Play) return;
    // timeLeft is shared by the tables, so the countdown carries on when the player changes table
    // and stands still outside Play.
    if (auto table = DeskTable::Of(*this, Selected())) SetTimer(table->countdownText);
}

void GameManager::SetTimer(rt::Text* label) {
    // Halves go to the even neighbour: 58.5 shows 58, 59.5 shows 60.
    SetText(label,
            " BONUS COIN AT : " + std::to_string(static_cast<long>(std::nearbyint(timeLeft))));
    // Counts down even when the table has no label. With the reset to 60 the overshoot past zero
    // is dropped, so a bonus comes at intervals of slightly over 60 seconds.
    timeLeft -= rt::Time::DeltaTime();
    if (timeLeft < 0) {
        timeLeft = 60;
        // The bonus refreshes the labels without the coin animation.
        isCoinTransitionEffect = false;
        ledger::Cause cause("bonus", ToString(Selected()));
        if (MoneyManager::Instance) MoneyManager::Instance->AddMoney(100);
        AudioManager::Play("TickReward");
        isCoinTransitionEffect = true;
        BonusCredited.Raise(Selected(), 100);
    }
}

void GameManager::GetBet(int numID) {
    AudioManager::Play("ButtonPress");
    table_hooks::Call(table_hooks::showOrHideBetBoard);
    auto table = DeskTable::Of(*this, Selected());
    if (!table) return;
    table->chosen = numID;
    // These four are set before the call below, as GetBetID_Color and GetBetID_Number write
    // through them.
    betValueText = table->amountText;
    betColorText = table->wordText;
    lineLeft = table->lineLeft;
    lineRight = table->lineRight;
    if (table->game == SelectGame::Pasi)
        GetBetID_Number(numID);
    else
        GetBetID_Color(numID);
}

void GameManager::GetBetID_Color(int colorID) {
    if (colorID < 0 || colorID > 5) return;
    const auto i = static_cast<std::size_t>(colorID);
    auto table = DeskTable::Of(*this, Selected());
    if (table && table->game != SelectGame::Pasi) {
        SetText(betValueText, " P. " + FormatPlain(*table->stakes[i]));
        if (betColorText) betColorText->color = table->tints[i];
        SetImageColor(lineLeft, table->tints[i]);
        SetImageColor(lineRight, table->tints[i]);
    }
    SetText(betColorText, kColorWords[i]);
}

void GameManager::GetBetID_Number(int numberId) {
    if (numberId < 0 || numberId > 5) return;
    const auto i = static_cast<std::size_t>(numberId);
    SetText(betValueText, " P. " + FormatPlain(*DeskTable::Of(*this, SelectGame::Pasi)->stakes[i]));
    SetText(betColorText, kNumberWords[i]);
    if (betColorText) betColorText->color = pasi_betColors[i];
    SetImageColor(lineLeft, pasi_betColors[i]);
    SetImageColor(lineRight, pasi_betColors[i]);
}

// Has to run before SetBet for an amount to count: ApplyStake stakes currentBetValue, which is set
// here, while SetBet parses the field to check it. Text that is not a number leaves the previous
// amount in place.
void GameManager::DoneBetInput() {
    auto table = DeskTable::Of(*this, Selected());
    if (!table || !table->field || table->field->GetText().empty()) return;
    const auto amount = ParseAmount(table->field->GetText());
    if (!amount) {
        rt::Log::Warning("GameManager: not a whole number, nothing recorded: " +
                         table->field->GetText());
        return;
    }
    table->parsed = *amount;
    table->currentBetValue = *amount;
    SetText(table->amountText, " P. " + FormatGrouped(*amount));
}

void GameManager::SetBet() {
    auto table = DeskTable::Of(*this, Selected());
    if (!table) return;
    // An empty field means the player closes the board without staking; stakes already placed
    // stay.
    if (!table->field || table->field->GetText().empty()) {
        AudioManager::Play("ButtonPress");
        table_hooks::Call(table_hooks::showOrHideBetBoard);
        NothingStaked.Raise(table->game);
        return;
    }
    if (!BettingOpen()) {
        // A board still up after the throw, or from the other mode, takes nothing.
        rt::Log::Warning("GameManager: the stakes are closed; nothing staked");
        AudioManager::Play("Error");
        table_hooks::CloseBetBoard();
        return;
    }
    const auto amount = ParseAmount(table->field->GetText());
    if (!amount) {
        rt::Log::Warning("GameManager: not a whole number, nothing staked: " +
                         table->field->GetText());
        // The board stays up with its text, so the amount can be corrected.
        return;
    }
    table->parsed = *amount;
    const int balance = MoneyManager::Instance ? MoneyManager::Instance->Money() : 0;
    // A negative stake would pay the player for placing it, so it is refused like an
    // amount above the balance.
    if (*amount > balance || *amount < 0 || table->currentBetValue < 0) {
        AudioManager::Play("Error");
        // A negative amount gets the error sound alone; the event is for amounts the wallet cannot
        // cover.
        if (*amount > balance) NotEnoughCoins.Raise(table->game, balance);
        return;
    }
    ApplyStake(*table);
    table_hooks::Call(table_hooks::showOrHideBetBoard);
    AudioManager::Play("ButtonPress");
}

void GameManager::IsPlayerBetColorOnRoleta() {
    if (auto t = DeskTable::Of(*this, SelectGame::Roleta)) ApplyStake(*t);
}
void GameManager::IsPlayerBetColorOnColorGame() {
    if (auto t = DeskTable::Of(*this, SelectGame::ColorGame)) ApplyStake(*t);
}
void GameManager::IsPlayerBetColorOnPasiGame() {
    if (auto t = DeskTable::Of(*this, SelectGame::Pasi)) ApplyStake(*t);
}

// The table is passed by value, but stakes, flags and labels are reached through pointers, so
// those changes land outside the copy. The chosen option and currentBetValue must be set
// beforehand.
void GameManager::ApplyStake(DeskTable table) {
    if (table.chosen < 0 || table.chosen > 5) {
        ClearField(table);
        return;
    }
    const auto i = static_cast<std::size_t>(table.chosen);
    int& stake = *table.stakes[i];
    bool& flag = *table.flags[i];
    const int amount = table.currentBetValue;
    MoneyManager* wallet = MoneyManager::Instance;
    // The coins and the record of what stands on the table reach the store together, so a
    // game ended at any moment neither loses a stake nor returns it twice.
    rt::SettingsStore::Group group;
    ledger::Cause cause(amount == 0 ? "stake returned" : "stake", ToString(table.game));
    // 0 is the way to take a stake back; the option's coins return to the wallet before stake is
    // cleared, as the refund is read from it.
    if (amount == 0) {
        if (wallet) wallet->AddMoney(stake);
        stake = 0;
        flag = false;
        SetText(*table.labels[i], "");
        ClearField(table);
    } else if (!flag) {
        if (wallet) wallet->RemoveMoney(amount);
        stake = amount;
        flag = true;
        SetText(*table.labels[i], FormatGrouped(amount));
        ClearField(table);
    } else {
        // A changed stake keeps the amount, so it can be placed again on another option.
        if (wallet) {
            // Changing 50 to 80 adds 50 and removes 80, so the wallet loses 30.
            wallet->AddMoney(stake);
            wallet->RemoveMoney(amount);
        }
        stake = amount;
        SetText(*table.labels[i], FormatGrouped(amount));
    }
    // Written last because StakesText reads the stakes changed above. A table emptied by returns
    // stores "0,0,0,0,0,0", which ReturnStakesLeftStanding reads as a sum of 0.
    rt::SettingsStore::SetString(keys::StandingStakesKey(table.game), StakesText(table));
}

void GameManager::FixStakes(SelectGame game, float power) {
    // Read before the flag is set on the next line; afterwards a first throw would look like a
    // repeat.
    const bool again = RoundState::current && RoundState::current->stakesFixed;
    if (RoundState::current) RoundState::current->stakesFixed = true;
    std::array<int, 6> standing{};
    if (auto table = DeskTable::Of(*this, game))
        for (std::size_t k = 0; k < 6; ++k) standing[k] = table->StandingStake(k);
    // The flight's draws start from the round's seed here, before the throw draws any.
    round_seed::Throw(game, round_state::Mode(), power, standing, again);
    // A round played out at the start already has its record, marks and re-throws.
    if (round_record::Replaying()) return;
    // The standing stakes become the round in the air in one step: a game ended at any
    // moment finds the coins either standing (and returns them) or in a round it finishes.
    rt::SettingsStore::Group group;
    if (again) {
        // THROW again for the dice sent back: the round keeps its record and adds the press.
        if (auto record = round_record::Stored(); record && record->table == game) {
            // The record keeps its first power: a throw at 0.8 repeated at 0.5 has power 0.8 and
            // 0.5 at the end of rethrows. With no record, or one for another table, nothing is
            // added.
            record->rethrows.push_back(power);
            round_record::Store(*record);
        }
        return;
    }
    // A record is kept for Play rounds with coins on the table; Practice throws and empty tables
    // go on to the clearing below without one.
    if (auto table = DeskTable::Of(*this, game); table && round_state::Mode() == GameMode::Play) {
        RoundRecord record;
        record.table = game;
        record.mode = GameMode::Play;
        record.stakes = standing;
        record.power = power;
        // Throw has run by now, so a round in flight has its seed to record; with none in flight
        // the seed is 0.
        record.seed = round_seed::InFlight() ? round_seed::InFlight()->seed : 0;
        if (record.Staked() > 0) {
            round_record::Store(record);
            // A row of no coins marks where the stakes stopped standing, so the ledger alone
            // tells a lost round's stakes from stakes still on the table.
            ledger::Mark("stakes fixed", ToString(game));
        }
    }
    // Cleared after the record is stored and in the same group, since these coins would otherwise
    // be returned at the next start as well as played. The read first spares a write when nothing
    // is stored.
    const std::string_view key = keys::StandingStakesKey(game);
    if (!key.empty() && !rt::SettingsStore::GetString(key).empty())
        rt::SettingsStore::SetString(key, "");
}

void GameManager::LeaveTable() {
    table_hooks::CloseBetBoard();
    auto table = DeskTable::Of(*this, Selected());
    if (!table || (RoundState::current && RoundState::current->stakesFixed)) return;
    std::int64_t standing = 0;
    for (std::size_t k = 0; k < 6; ++k)
        standing += table->StandingStake(k);
    if (standing == 0) return;
    rt::SettingsStore::Group group;
    ledger::Cause cause("stake returned", ToString(table->game));
    if (MoneyManager::Instance) MoneyManager::Instance->AddMoney(standing);
    for (std::size_t k = 0; k < 6; ++k) {
        *table->stakes[k] = 0;
        *table->flags[k] = false;
        SetText(*table->labels[k], "");
    }
    // Emptied so that the next start does not return the same coins again.
    rt::SettingsStore::SetString(keys::StandingStakesKey(table->game), "");
}

void GameManager::ReturnStakesLeftStanding() {
    for (SelectGame game : {SelectGame::ColorGame, SelectGame::Roleta, SelectGame::Pasi}) {
        const std::string_view key = keys::StandingStakesKey(game);
        const std::string text = rt::SettingsStore::GetString(key);
        if (text.empty()) continue;
        const auto sum = SumOfStakesText(text);
        rt::SettingsStore::Group group;
        ledger::Cause cause("stake returned", ToString(game));
        if (!sum) {
            rt::Log::Warning("GameManager: the stakes left on " + std::string(ToString(game)) +
                             " could not be read (" + text + "); nothing returned");
        } else if (*sum > 0) {
            if (MoneyManager::Instance) MoneyManager::Instance->AddMoney(*sum);
            rt::Log::Info("GameManager: returned " + std::to_string(*sum) + " coins staked on " +
                          std::string(ToString(game)) + " before the game ended");
        }
        // Cleared in the unreadable case too, so the warning is not repeated at the next start; in
        // the paid case it shares the group with the credit.
        rt::SettingsStore::SetString(key, "");
    }
}

void GameManager::ShowTableDisplays(DeskTable table, bool x) {
    const GameMode mode = round_state::Mode();
    // Another mode leaves the money displays as they were, while the buttons below are set
    // whatever the mode.
    if (mode == GameMode::Play || mode == GameMode::Practice) {
        const bool show = mode == GameMode::Play;
        if (table.moneyText) table.moneyText->Object().SetActive(show);
        if (table.countdownText) table.countdownText->Object().SetActive(show);
        if (table.pesoParent) table.pesoParent->SetActive(show);
        // The table's coin gift, claimed through an advertisement, is for play money only.
        if (rt::SceneObject* gift = table_hooks::CoinGiftGroup(table.game)) gift->SetActive(show);
    }
    for (rt::Button** b : table.buttons)
        if (*b) (*b)->interactable = x;
}

void GameManager::RoletaGameobjectsInteractables(bool x) {
    ShowTableDisplays(*DeskTable::Of(*this, SelectGame::Roleta), x);
}
void GameManager::ColorGameobjectsInteractables(bool x) {
    ShowTableDisplays(*DeskTable::Of(*this, SelectGame::ColorGame), x);
}
void GameManager::PasiGameobjectsInteractables(bool x) {
    ShowTableDisplays(*DeskTable::Of(*this, SelectGame::Pasi), x);
}

// The event's argument is ignored and the balance read from the wallet, so the labels show its
// present value. The three tables' labels are refreshed whichever is selected.
void GameManager::OnMoneyUpdated(int) {
    const int money = MoneyManager::Instance ? MoneyManager::Instance->Money() : 0;
    for (rt::Text* t : {roleta_currentMoneyText, colorGame_currentMoneyText, pasi_currentMoneyText})
        SetText(t, " P. " + FormatGrouped(money));
    // (The shop's and missions panel's labels are the flow controller's own.)
    auto table = DeskTable::Of(*this, Selected());
    // The animation is limited to the selected table, in Play and outside Waiting. It gets its
    // label now, so a change of table does not move it to another one.
    if (isCoinTransitionEffect && table && round_state::Mode() == GameMode::Play &&
        round_state::State() != GameState::Waiting && table->moneyText)
        StartRoutine(ColorGameCoinTransitionEffect(table->moneyText));
}

void GameManager::OnStaryMoneyUpdated(int) {
    const int stars = StarMoneyManager::Instance ? StarMoneyManager::Instance->StarMoney() : 0;
    for (rt::Text* t : {roleta_currentStarText, colorGame_currentStarText, pasi_currentStarText})
        SetText(t, FormatPlain(stars));
}

// Gives each character a random 128-bit key and sorts by key, which shuffles them: 250 can come
// out as 502. The characters stay the same, so the scrambled text keeps the length of the real
// one.
std::string GameManager::ScrambleGrouped(int balance) {
    const std::string grouped = FormatGrouped(balance);
    std::vector<std::pair<rt::RandomKey, char>> keyed;
    keyed.reserve(grouped.size());
    for (char c : grouped) keyed.emplace_back(rt::Random::Key128(), c);
    std::sort(keyed.begin(), keyed.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string out;
    for (auto& [key, c] : keyed) out.push_back(c);
    return out;
}

rt::Routine GameManager::ColorGameCoinTransitionEffect(rt::Text* whatText) {
    auto balance = [] { return MoneyManager::Instance ? MoneyManager::Instance->Money() : 0; };
    whatText->Object().SetLocalScale({1.2f, 1.2f, 1.2f});
    // Thirty rounds of 0.03 seconds make the scramble last about 0.9 seconds.
    int counter = 1;
    do {
        whatText->text = "P. " + ScrambleGrouped(balance());
        co_await rt::WaitForSeconds(0.03);
        AudioManager::Play("TickReward");
        ++counter;
    } while (counter <= 30);
    // The balance is read again, so coins that arrived during the scramble are in the final text.
    whatText->text = " P. " + FormatGrouped(balance());
    whatText->Object().SetLocalScale(rt::Vec3::One());
    AudioManager::Play("Coin");
    AudioManager::Play("GiftCoinReward");
}
