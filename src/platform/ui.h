// The user-interface model: retained controls as components on scene objects, laid out in a
// landscape reference resolution of 1920 x 1080 (x right, y down, origin at the top left).
//
// An element's rect is relative to the rect of the nearest ancestor element; its object's
// local scale scales it, and everything under it, about its centre. Canvases are drawn in their
// sort order, and inside a canvas in tree order, so a later element is on top. The window scales
// the reference layout to its size; input routing works in reference units.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/ui_event.h"

namespace rt {

class Runtime;

inline constexpr float kReferenceWidth = 1920;
inline constexpr float kReferenceHeight = 1080;

/// A picture by name; the renderer knows how to draw each name ("coin", "star", ...).
struct Sprite {
    std::string name;
    bool Empty() const { return name.empty(); }
    friend bool operator==(const Sprite&, const Sprite&) = default;
};

/// Anything placed on a canvas.
class UIElement : public Component {
public:
    /// Position and size in reference units, relative to the parent element.
    Rect rect;
    /// Whether a tap stops here (and at a control above it) instead of passing through.
    bool raycastTarget = false;

    /// The rect on the screen in reference units, after the offsets and scales of this
    /// element and of every element above it.
    Rect ScreenRect() const;
    /// The scale this element is drawn at: its own times every parent element's.
    Vec2 ScreenScale() const;
};

/// The root of a user-interface tree; covers the whole reference screen.
class Canvas : public UIElement {
public:
    Canvas() { rect = {0, 0, kReferenceWidth, kReferenceHeight}; }
    /// Higher sort orders are drawn later, on top.
    int sortOrder = 0;

    /// Kept in a list of the live canvases, so drawing and taps need not search the tree.
    void OnEnable() final;
    void OnDisable() final;
};

enum class TextAlign { Left, Center, Right };

class Text : public UIElement {
public:
    std::string text;
    float fontSize = 36;
    Color color = Color::White();
    TextAlign align = TextAlign::Center;
    bool bold = false;
};

enum class FillMethod { None, Horizontal, Vertical, Radial };

class Image : public UIElement {
public:
    Image() { raycastTarget = false; }
    Sprite sprite;
    Color color = Color::White();
    FillMethod fillMethod = FillMethod::None;
    /// Share shown, 0 to 1, for a filled image.
    float fillAmount = 1;
    /// Corner radius in reference units, for rounded panels and buttons.
    float cornerRadius = 0;
};

/// A control that can be pressed; the base of buttons, sliders, fields and drop-downs.
class Selectable : public UIElement {
public:
    Selectable() { raycastTarget = true; }
    /// A control that is not interactable is drawn dimmed and ignores taps.
    bool interactable = true;
    /// The image that shows the control's state (normal, pressed, dimmed).
    Image* targetGraphic = nullptr;
    /// Seconds of real time after the control is shown during which taps pass it by: a
    /// question's answers wait so that the second half of a double-click on whatever asked
    /// it cannot answer it. 0 (the default) takes taps at once.
    float holdAfterShown = 0;
    /// Interactable, enabled and shown: a tap would reach it.
    bool AcceptsInput() const;
    /// Shown too recently to take a tap (see holdAfterShown).
    bool Holding() const;
    bool IsPressed() const { return pressed_; }

    /// Notes when the control was shown, for its hold.
    void OnEnable() override;
    /// Drops the router's hold on a control that stops being live.
    void OnDisable() override;

    virtual void PointerDown(Vec2 /*at*/) {}
    virtual void PointerDrag(Vec2 /*at*/) {}
    virtual void PointerUp(Vec2 /*at*/, bool /*inside*/) {}

private:
    friend class UIInput;
    bool pressed_ = false;
    double shownAt_ = -std::numeric_limits<double>::infinity();
};

class Button : public Selectable {
public:
    UiEvent<> onClick;
    /// A button whose second press would start its action again (play again, confirm, throw,
    /// buy, claim) acts on the first press of a frame only; two taps that land before the game
    /// has moved on are one. Buttons that count every press (chips, digits) leave it off.
    bool oncePerFrame = false;
    /// Runs the click as a tap does, if the button accepts input.
    void Click();
    void PointerUp(Vec2 at, bool inside) override;

private:
    std::int64_t clickedFrame_ = -1;
};

enum class SliderDirection { LeftToRight, BottomToTop };

class Slider : public Selectable {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    /// The image filled to the value (optional).
    Image* fillImage = nullptr;
    UiEvent<float> onValueChanged;

    float Value() const { return value_; }
    /// Sets the value, clamped to the range; raises onValueChanged when it changes.
    void SetValue(float v);
    /// The value's share of the range, 0 to 1.
    float NormalizedValue() const;
    void PointerDown(Vec2 at) override { PointerDrag(at); }
    void PointerDrag(Vec2 at) override;

private:
    float value_ = 0;
};

enum class ContentType { Standard, IntegerNumber, Digits };

class InputField : public Selectable {
public:
    ContentType contentType = ContentType::Standard;
    /// Most characters the field takes; 0 means no limit.
    int characterLimit = 0;
    /// The text shown while the field is empty.
    Text* placeholder = nullptr;
    /// The label that shows the typed text.
    Text* textComponent = nullptr;
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;

    const std::string& GetText() const { return text_; }
    /// Replaces the text as code does (no filtering), raising onValueChanged on a change.
    void SetText(const std::string& text);
    /// Adds typed characters, keeping only those the content type and limit allow.
    void Type(const std::string& typed);
    void Backspace();
    /// Ends the edit: raises onEndEdit with the text.
    void EndEdit();
    bool IsFocused() const;
    void PointerUp(Vec2 at, bool inside) override;

private:
    bool Accepts(char c, std::size_t position) const;
    void Refresh();
    std::string text_;
};

class Dropdown : public Selectable {
public:
    std::vector<std::string> options;
    UiEvent<int> onValueChanged;
    /// Height of one row of the open list, in reference units.
    float rowHeight = 60;

    int Value() const { return value_; }
    void SetValue(int v);
    bool IsExpanded() const { return expanded_; }
    /// The rect of option `i` in the open list.
    Rect OptionRect(int i) const;
    void PointerUp(Vec2 at, bool inside) override;

private:
    friend class UIInput;
    int value_ = 0;
    bool expanded_ = false;
};

/// Routes pointer input to the top-most shown control under the pointer, and keys to the
/// focused field. One router per runtime; positions are in reference units.
class UIInput {
public:
    /// Every shown element in drawing order (later on top), canvases by sort order.
    static std::vector<UIElement*> DrawOrder(Runtime& runtime);
    /// The control a tap at `at` would reach; nullptr when none or a non-control is on top.
    static Selectable* HitTest(Runtime& runtime, Vec2 at);

    static void PointerDown(Runtime& runtime, Vec2 at);
    static void PointerMove(Runtime& runtime, Vec2 at);
    static void PointerUp(Runtime& runtime, Vec2 at);
    /// A press and release at the same point.
    static void Tap(Runtime& runtime, Vec2 at);

    /// Typed text goes to the focused field.
    static void TypeText(const std::string& text);
    static void Backspace();
    /// Enter: ends the focused field's edit and drops the focus.
    static void Submit();
    static InputField* Focused() { return focused_; }
    static void Focus(InputField* field);
    static void Reset();
    /// Forgets a control that is going away.
    static void Forget(const Selectable* control);

private:
    static inline Selectable* pressed_ = nullptr;
    static inline InputField* focused_ = nullptr;
    static inline Dropdown* openDropdown_ = nullptr;
};

}  // namespace rt
