// Small builders for the authored screens: canvases, panels, labels, buttons, sliders and
// fields in the look of the fair at night. Each returns the component it made.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "platform/math.h"
#include "platform/runtime.h"
#include "platform/ui.h"

namespace scenes {

namespace palette {
inline constexpr rt::Color Night = rt::Color::Hex(0x101a33);
inline constexpr rt::Color NightPanel = rt::Color::Hex(0x1b2850, 0.94f);
inline constexpr rt::Color Violet = rt::Color::Hex(0x3b2a6b);
inline constexpr rt::Color Gold = rt::Color::Hex(0xffc83d);
inline constexpr rt::Color PaleStar = rt::Color::Hex(0xfff3a8);
inline constexpr rt::Color Amber = rt::Color::Hex(0xffb347);
inline constexpr rt::Color Green = rt::Color::Hex(0x2ecc40);
inline constexpr rt::Color Red = rt::Color::Hex(0xe8262c);
inline constexpr rt::Color Blue = rt::Color::Hex(0x1f6fe5);
inline constexpr rt::Color Yellow = rt::Color::Hex(0xffd21f);
inline constexpr rt::Color Pink = rt::Color::Hex(0xff5fa8);
inline constexpr rt::Color White = rt::Color::Hex(0xf4f4f4);
inline constexpr rt::Color Ink = rt::Color::Hex(0x14182b);
inline constexpr rt::Color ButtonDark = rt::Color::Hex(0x2b3a6e);
inline constexpr rt::Color Cyan = rt::Color::Hex(0x39d5ff);
/// The six options in option-index order: green, red, blue, yellow, pink, white.
inline constexpr std::array<rt::Color, 6> Options{Green, Red, Blue, Yellow, Pink, White};
}  // namespace palette

/// The size of the words of a list a player reads down: the shop's entries and kind tabs, the
/// prize wheel's prizes.
inline constexpr float kListType = 32;

/// A screen-wide canvas at the root of the scene.
rt::Canvas& MakeCanvas(rt::Runtime& rt, const std::string& name, int sortOrder);
/// A filled (rounded) rectangle; `blocksTaps` stops taps reaching what lies under it.
rt::Image& MakePanel(rt::Runtime& rt, rt::SceneObject& parent, const std::string& name,
                     rt::Rect rect, rt::Color color, float cornerRadius = 24,
                     bool blocksTaps = false);
rt::Image& MakeIcon(rt::Runtime& rt, rt::SceneObject& parent, const std::string& name,
                    rt::Rect rect, const std::string& sprite, rt::Color tint = rt::Color::White());
rt::Text& MakeLabel(rt::Runtime& rt, rt::SceneObject& parent, const std::string& name,
                    rt::Rect rect, const std::string& text, float size,
                    rt::Color color = palette::White, rt::TextAlign align = rt::TextAlign::Center,
                    bool bold = false);
/// A rounded button with a centred caption in its child "Label"; `onClick` is its authored binding.
rt::Button& MakeButton(rt::Runtime& rt, rt::SceneObject& parent, const std::string& name,
                       rt::Rect rect, rt::Color color, const std::string& caption,
                       float captionSize, std::function<void()> onClick = {},
                       rt::Color captionColor = palette::White);
rt::Slider& MakeSlider(rt::Runtime& rt, rt::SceneObject& parent, const std::string& name,
                       rt::Rect rect, float min, float max, float value,
                       rt::SliderDirection direction, rt::Color fill = palette::Gold);
/// An amount field: digits only, at most `limit` of them, with a placeholder.
rt::InputField& MakeAmountField(rt::Runtime& rt, rt::SceneObject& parent, const std::string& name,
                                rt::Rect rect, int limit, const std::string& placeholder);

/// The caption label a MakeButton button carries.
rt::Text* CaptionOf(rt::Button& button);
/// A start screen's skip control: a tap anywhere on the screen, with a small "TAP TO SKIP" in
/// its lower right corner ('Skip/BtnSkip' and 'Skip/Hint'); `skip` is its binding. Hidden until the
/// screen shows it.
rt::SceneObject& MakeSkipControl(rt::Runtime& rt, rt::SceneObject& canvas,
                                 std::function<void()> skip);

}  // namespace scenes
