/*
 * Turns slider moves and chip taps into text in the bet field, and keeps the slider, the amount
 * line and the chips in step with that text. The field is the one store of the amount: both inputs
 * write there, and its change event comes back through FollowField. Two flags stop the slider and
 * the field from driving each other in a circle. The balance is read afresh whenever it is needed,
 * and a refused bet shows a timed message where the hint stands.
 */
#include "scenes/bet_amount.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "core/audio_manager.h"
#include "core/money_manager.h"
#include "core/number_format.h"
#include "core/round_state.h"
#include "platform/scene_object.h"
#include "platform/time.h"
#include "scenes/ui_builders.h"
#include "tables/game_manager.h"

namespace scenes {
namespace {

// The field takes at most nine digits.
constexpr int kMostAmount = 999'999'999;

// Without a money manager the balance is 0, which dims the chips other than CLEAR and makes the
// slider write 0.
int Balance() {
    return Quorvalen::MoneyManager::Instance ? Quorvalen::MoneyManager::Instance->Money() : 0;
}

}  // namespace

int BetAmountPicker::StepFor(int balance) {
    // From twenty to two hundred steps over the balance.
    int step = 1;
    while (balance / step >= 200) step *= 10;
    return step;
}

int BetAmountPicker::AmountAt(float t, int balance) {
    // Written as !(t > 0) so that a position that is not a number also gives 0.
    if (balance <= 0 || !(t > 0)) return 0;
    if (t >= 1) return std::min(balance, kMostAmount);
    const int step = StepFor(balance);
    // For balance 1,234 at 0.5 the step is 10, and 61.7 steps round to 62, giving 620. Rounding up
    // near the top can pass the balance (1,238 at 0.999 gives 1,240), which the clamp brings back
    // to 1,238.
    const double steps = std::round(static_cast<double>(t) * balance / step);
    return std::clamp(static_cast<int>(steps) * step, 0, std::min(balance, kMostAmount));
}

void BetAmountPicker::Write(int amount, bool fromSlider) {
    if (!field) return;
    // Raised around SetText alone, so FollowField leaves the slider where the finger holds it
    // instead of snapping it to the rounded amount.
    sliding_ = fromSlider;
    field->SetText(std::to_string(std::clamp(amount, 0, kMostAmount)));
    sliding_ = false;
    // As Enter does: the focused field ends its edit and lets the keyboard go.
    if (rt::UIInput::Focused() == field)
        rt::UIInput::Submit();
    else
        field->EndEdit();
}

int BetAmountPicker::FieldAmount() const {
    if (!field) return 0;
    const std::string text = field->GetText();
    int amount = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, amount);
    // The whole text must be one positive number: "12a" stops early, "-5" is not above 0, and a
    // number too large for int sets an error. These give 0, so a chip then starts from nothing.
    return !text.empty() && ec == std::errc() && ptr == end && amount > 0 ? amount : 0;
}

void BetAmountPicker::Chip(int index) {
    AudioManager::Play("ButtonPress");
    if (index == kClear) {
        if (!field) return;
        field->SetText("");
        // Written by hand because FollowField leaves the line alone when the text is empty.
        if (amountLine) amountLine->text = " P. 0";
        return;
    }
    if (index == kMax) {
        Write(Balance());
        return;
    }
    // MAX and CLEAR have returned by now, so what passes is 0 to 3, the range of kChipAmounts.
    if (index < 0 || index > kMax) return;
    // Each chip adds to what the field holds, so two 100s make 200.
    const long long sum =
        static_cast<long long>(FieldAmount()) + kChipAmounts[static_cast<std::size_t>(index)];
    Write(static_cast<int>(std::min<long long>(sum, kMostAmount)));
}

void BetAmountPicker::Say(const std::string& words) {
    if (message) {
        message->text = words;
        message->Object().SetActive(true);
    }
    if (hint) hint->SetActive(false);
    messageLeft_ = kMessageSeconds;
}

void BetAmountPicker::Hush() {
    messageLeft_ = 0;
    if (message && message->Object().ActiveSelf()) message->Object().SetActive(false);
    if (hint && !hint->ActiveSelf()) hint->SetActive(true);
}

void BetAmountPicker::NotEnoughCoins(SelectGame game, int balance) {
    // The event names its table, so a picker on another table's board stays quiet.
    if (game == table) Say("Not enough coins: you have P. " + FormatGrouped(balance));
}

void BetAmountPicker::OnEnable() {
    GameManager::NotEnoughCoins.Attach(this, &BetAmountPicker::NotEnoughCoins);
}

void BetAmountPicker::OnDisable() {
    GameManager::NotEnoughCoins.Detach(this);
}

void BetAmountPicker::Bind() {
    // The desk's own listener on the field was added first, so it records before this follows.
    if (slider)
        slider->onValueChanged.AddPersistentListener([this](float t) {
            // A slider move made by FollowField is ignored here; otherwise a typed 617 could be
            // rewritten as 620.
            if (!moving_) Write(AmountAt(t, Balance()), true);
        });
    if (field)
        field->onValueChanged.AddPersistentListener(
            [this](const std::string& text) { FollowField(text); });
}

void BetAmountPicker::FollowField(const std::string& text) {
    // A new amount answers the refusal.
    Hush();
    int amount = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, amount);
    // Unlike FieldAmount this accepts 0, so a typed 0 is shown. Text that is not a whole number
    // leaves the line as it was and sends the slider to 0.
    const bool whole = !text.empty() && ec == std::errc() && ptr == end;
    if (whole && amountLine) amountLine->text = " P. " + FormatGrouped(amount);
    // The slider shows where the typed amount stands in the balance.
    if (slider && !sliding_) {
        const int balance = Balance();
        const float t = whole && balance > 0
                            ? std::clamp(static_cast<float>(amount) / balance, 0.0f, 1.0f)
                            : 0.0f;
        moving_ = true;
        slider->SetValue(t);
        moving_ = false;
    }
}

void BetAmountPicker::Update() {
    // A chip the balance cannot cover on top of the amount is dimmed; MAX needs a coin. CLEAR
    // always takes a tap, also in the frame the amount was written.
    const int balance = Balance();
    const long long amount = FieldAmount();
    // With 60 in the field and a balance of 100, the 10 chip stays lit (70) and the 50 chip dims
    // (110).
    for (std::size_t i = 0; i < 4; ++i)
        if (chips[i]) chips[i]->interactable = amount + kChipAmounts[i] <= balance;
    if (chips[kMax]) chips[kMax]->interactable = balance > 0;
    if (messageLeft_ > 0) {
        messageLeft_ -= rt::Time::DeltaTime();
        // With no current round the board counts as closed, so the message goes at the next
        // update.
        const bool open = RoundState::current && RoundState::current->isOpen;
        if (messageLeft_ <= 0 || !open) Hush();
    }
}

BetAmountPicker& BuildBetAmountPicker(rt::Runtime& rt, rt::SceneObject& board, SelectGame table,
                                      rt::InputField& field, rt::Slider& slider,
                                      rt::Text& amountLine, rt::Text& hint, float chipsY) {
    rt::SceneObject& host = rt.Create("AmountPicker", &board);
    auto& picker = host.AddComponent<BetAmountPicker>();
    picker.table = table;
    picker.field = &field;
    picker.slider = &slider;
    picker.amountLine = &amountLine;
    picker.hint = &hint.Object();
    // Bind attaches to the slider and field that are set by now; it would skip either one if it
    // were still null.
    picker.Bind();
    constexpr std::array<const char*, 6> kCaptions{"10", "50", "100", "500", "MAX", "CLEAR"};
    constexpr float kWidth = 116, kGap = 10;
    // Centres the row on a board 900 wide: 900 - 696 - 50 leaves 154, so 77 on either side.
    const float left = (900 - 6 * kWidth - 5 * kGap) * 0.5f;
    for (std::size_t i = 0; i < kCaptions.size(); ++i) {
        // The position is also the index given to Chip, so the captions must keep the order of
        // kChipAmounts, kMax and kClear.
        const int index = static_cast<int>(i);
        const rt::Color face =
            i < 4 ? palette::ButtonDark
                  : (index == BetAmountPicker::kMax ? palette::Violet : palette::Ink);
        rt::Button& chip = MakeButton(
            rt, board, std::string("Chip") + kCaptions[i],
            {left + static_cast<float>(i) * (kWidth + kGap), chipsY, kWidth, 64}, face,
            kCaptions[i], index == BetAmountPicker::kClear ? 28 : 34,
            [&picker, index] { picker.Chip(index); },
            index == BetAmountPicker::kClear ? palette::PaleStar : palette::Gold);
        picker.chips[i] = &chip;
    }
    // Where the hint stands, in the errors' red, over the whole width of the board.
    const rt::Rect at = hint.rect;
    picker.message = &MakeLabel(rt, board, "Message", {40, at.y - 6, 820, at.h + 12}, "", 30,
                                palette::Red, rt::TextAlign::Center, true);
    picker.message->Object().SetActive(false);
    return picker;
}

}  // namespace scenes
