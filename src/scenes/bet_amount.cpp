#include "scenes/bet_amount.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "core/audio_manager.h"
#include "core/money_manager.h"
#include "core/number_format.h"
#include "platform/scene_object.h"
#include "scenes/ui_builders.h"

namespace scenes {
namespace {

// The field takes at most nine digits.
constexpr int kMostAmount = 999'999'999;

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
    if (balance <= 0 || !(t > 0)) return 0;
    if (t >= 1) return std::min(balance, kMostAmount);
    const int step = StepFor(balance);
    const double steps = std::round(static_cast<double>(t) * balance / step);
    return std::clamp(static_cast<int>(steps) * step, 0, std::min(balance, kMostAmount));
}

void BetAmountPicker::Write(int amount, bool fromSlider) {
    if (!field) return;
    sliding_ = fromSlider;
    field->SetText(std::to_string(std::clamp(amount, 0, kMostAmount)));
    sliding_ = false;
    // As Enter does: the focused field ends its edit and lets the keyboard go.
    if (rt::UIInput::Focused() == field)
        rt::UIInput::Submit();
    else
        field->EndEdit();
}

void BetAmountPicker::Chip(int index) {
    AudioManager::Play("ButtonPress");
    const int amount =
        index >= 0 && index < 4 ? kChipAmounts[static_cast<std::size_t>(index)] : Balance();
    Write(amount);
}

void BetAmountPicker::Bind() {
    // The desk's own listener on the field was added first, so it records before this follows.
    if (slider)
        slider->onValueChanged.AddPersistentListener([this](float t) {
            if (!moving_) Write(AmountAt(t, Balance()), true);
        });
    if (field)
        field->onValueChanged.AddPersistentListener(
            [this](const std::string& text) { FollowField(text); });
}

void BetAmountPicker::FollowField(const std::string& text) {
    int amount = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, amount);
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
    // A chip the balance cannot cover is dimmed; MAX needs a coin.
    const int balance = Balance();
    for (std::size_t i = 0; i < chips.size(); ++i)
        if (chips[i]) chips[i]->interactable = i < 4 ? kChipAmounts[i] <= balance : balance > 0;
}

BetAmountPicker& BuildBetAmountPicker(rt::Runtime& rt, rt::SceneObject& board,
                                      rt::InputField& field, rt::Slider& slider,
                                      rt::Text& amountLine, float chipsY) {
    rt::SceneObject& host = rt.Create("AmountPicker", &board);
    auto& picker = host.AddComponent<BetAmountPicker>();
    picker.field = &field;
    picker.slider = &slider;
    picker.amountLine = &amountLine;
    picker.Bind();
    constexpr std::array<const char*, 5> kCaptions{"10", "50", "100", "500", "MAX"};
    constexpr float kWidth = 110, kGap = 12;
    const float left = (900 - 5 * kWidth - 4 * kGap) * 0.5f;
    for (std::size_t i = 0; i < 5; ++i) {
        const int index = static_cast<int>(i);
        rt::Button& chip = MakeButton(
            rt, board, std::string("Chip") + kCaptions[i],
            {left + static_cast<float>(i) * (kWidth + kGap), chipsY, kWidth, 64},
            i < 4 ? palette::ButtonDark : palette::Violet, kCaptions[i], 34,
            [&picker, index] { picker.Chip(index); }, palette::Gold);
        picker.chips[i] = &chip;
    }
    return picker;
}

}  // namespace scenes
