// The bet board's quick ways to an amount: the slider, from 0 to the coin balance in steps that
// suit the balance, and the chips: 10, 50, 100 and 500 add to the amount, MAX makes it the
// whole balance, CLEAR empties it. Each writes the amount into the field as typing would and
// ends the edit as Enter does, so the desk records and stakes it by its own rules and never
// reads the slider. The amount line follows the field as it is typed. The board's message line
// says why a confirmation was refused, in the place of the slider's hint.
#pragma once

#include <array>
#include <string>

#include "core/game_types.h"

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
    /// The chips in order 10, 50, 100, 500, MAX, CLEAR.
    std::array<rt::Button*, 6> chips{};
    static constexpr std::array<int, 4> kChipAmounts{10, 50, 100, 500};
    static constexpr int kMax = 4;
    static constexpr int kClear = 5;
    /// The table whose board this is.
    SelectGame table = SelectGame::None;
    /// The slider's hint, and the message line shown in its place.
    rt::SceneObject* hint = nullptr;
    rt::Text* message = nullptr;
    static constexpr float kMessageSeconds = 4.0f;

    /// The slider's step for a balance: the power of ten that gives twenty to two hundred steps.
    static int StepFor(int balance);
    /// The amount at slider position `t` (0 to 1) for `balance`: whole steps, the whole
    /// balance at the top.
    static int AmountAt(float t, int balance);

    /// Writes `amount` into the field as typing would and ends the edit as Enter does.
    void Write(int amount, bool fromSlider = false);
    /// A chip: adds its amount to the field's, or writes the whole balance (MAX), or empties
    /// the field (CLEAR).
    void Chip(int index);
    /// Shows `words` on the message line until the amount changes or the board closes.
    void Say(const std::string& words);
    /// The amount the field holds now; 0 when it is empty or not a whole number.
    int FieldAmount() const;

    /// Listens to the slider and the field; the builder calls it once the fields are set.
    void Bind();
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void FollowField(const std::string& text);
    void NotEnoughCoins(SelectGame game, int balance);
    void Hush();
    float messageLeft_ = 0;
    // The slider wrote the field, or the field is moving the slider: neither echoes the other.
    bool sliding_ = false;
    bool moving_ = false;
};

/// Adds the slider's listener, the chips, the live amount line and the message line in the
/// place of `hint` to `table`'s bet board.
BetAmountPicker& BuildBetAmountPicker(rt::Runtime& rt, rt::SceneObject& board, SelectGame table,
                                      rt::InputField& field, rt::Slider& slider,
                                      rt::Text& amountLine, rt::Text& hint, float chipsY);

}  // namespace scenes
