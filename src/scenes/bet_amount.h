// The bet board's quick ways to an amount: the slider, from 0 to the coin balance in steps that
// suit the balance, and the chips 10, 50, 100, 500 and MAX. Each writes the amount into the
// field as typing would and ends the edit as Enter does, so the desk records and stakes it by
// its own rules and never reads the slider. The amount line follows the field as it is typed.
#pragma once

#include <array>

#include "platform/component.h"
#include "platform/runtime.h"
#include "platform/ui.h"

namespace scenes {

class BetAmountPicker : public rt::Component {
public:
    rt::InputField* field = nullptr;
    rt::Slider* slider = nullptr;
    /// The desk's amount line of this board.
    rt::Text* amountLine = nullptr;
    /// The chips in order 10, 50, 100, 500, MAX.
    std::array<rt::Button*, 5> chips{};
    static constexpr std::array<int, 4> kChipAmounts{10, 50, 100, 500};

    /// The slider's step for a balance: the power of ten that gives twenty to two hundred steps.
    static int StepFor(int balance);
    /// The amount at slider position `t` (0 to 1) for `balance`: whole steps, the whole
    /// balance at the top.
    static int AmountAt(float t, int balance);

    /// Writes `amount` into the field as typing would and ends the edit as Enter does.
    void Write(int amount, bool fromSlider = false);
    /// A chip: its amount, or the whole balance for MAX (index 4).
    void Chip(int index);

    /// Listens to the slider and the field; the builder calls it once the fields are set.
    void Bind();
    void Update() override;

private:
    void FollowField(const std::string& text);
    // The slider wrote the field, or the field is moving the slider: neither echoes the other.
    bool sliding_ = false;
    bool moving_ = false;
};

/// Adds the slider's listener, the chips and the live amount line to a bet board.
BetAmountPicker& BuildBetAmountPicker(rt::Runtime& rt, rt::SceneObject& board,
                                      rt::InputField& field, rt::Slider& slider,
                                      rt::Text& amountLine, float chipsY);

}  // namespace scenes
