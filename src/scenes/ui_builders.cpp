/*
 * Builds UI objects in code: each builder creates a named scene object, adds the components it
 * needs, copies the arguments into them and returns a reference to the live component. Larger
 * controls are composed from smaller ones, so buttons, sliders and fields get their parts from
 * MakeLabel and MakePanel as child objects. A child's rect is measured from its parent's corner,
 * with y growing downward. Child names matter, because CaptionOf finds a button's text again by
 * the name "Label".
 */
#include "scenes/ui_builders.h"

#include "platform/scene_object.h"

namespace scenes {

rt::Canvas& MakeCanvas(rt::Runtime& rt, const std::string& name, int sortOrder) {
    rt::SceneObject& o = rt.Create(name);
    auto& c = o.AddComponent<rt::Canvas>();
    c.sortOrder = sortOrder;
    return c;
}

rt::Image& MakePanel(rt::Runtime& rt, rt::SceneObject& parent, const std::string& name,
                     rt::Rect rect, rt::Color color, float cornerRadius, bool blocksTaps) {
    rt::SceneObject& o = rt.Create(name, &parent);
    auto& img = o.AddComponent<rt::Image>();
    img.rect = rect;
    img.color = color;
    img.cornerRadius = cornerRadius;
    img.raycastTarget = blocksTaps;
    return img;
}

// Goes through MakePanel with radius 0 and its default for taps, so an icon has square corners and
// lets taps through to what lies under it.
rt::Image& MakeIcon(rt::Runtime& rt, rt::SceneObject& parent, const std::string& name,
                    rt::Rect rect, const std::string& sprite, rt::Color tint) {
    rt::Image& img = MakePanel(rt, parent, name, rect, tint, 0);
    img.sprite = rt::Sprite{sprite};
    return img;
}

rt::Text& MakeLabel(rt::Runtime& rt, rt::SceneObject& parent, const std::string& name,
                    rt::Rect rect, const std::string& text, float size, rt::Color color,
                    rt::TextAlign align, bool bold) {
    rt::SceneObject& o = rt.Create(name, &parent);
    auto& t = o.AddComponent<rt::Text>();
    t.rect = rect;
    t.text = text;
    t.fontSize = size;
    t.color = color;
    t.align = align;
    t.bold = bold;
    return t;
}

// Image and button share one object, while the caption is a child that covers the whole button. An
// empty caption creates no child at all, so CaptionOf returns null for such a button.
rt::Button& MakeButton(rt::Runtime& rt, rt::SceneObject& parent, const std::string& name,
                       rt::Rect rect, rt::Color color, const std::string& caption,
                       float captionSize, std::function<void()> onClick, rt::Color captionColor) {
    rt::SceneObject& o = rt.Create(name, &parent);
    auto& img = o.AddComponent<rt::Image>();
    img.color = color;
    // The rounding follows the height: a button 100 high gets a radius of 30.
    img.cornerRadius = rect.h * 0.3f;
    auto& b = o.AddComponent<rt::Button>();
    b.rect = rect;
    img.rect = rect;
    b.targetGraphic = &img;
    // An empty function is not registered, so a button without a binding has no listener to call.
    if (onClick) b.onClick.AddPersistentListener(std::move(onClick));
    if (!caption.empty())
        MakeLabel(rt, o, "Label", {0, 0, rect.w, rect.h}, caption, captionSize, captionColor,
                  rt::TextAlign::Center, true);
    return b;
}

// The track image sits on the slider's own object and the fill is a child of the same size laid
// over it. Range, direction and fill image are set before the first value, because the fill is
// worked out from them.
rt::Slider& MakeSlider(rt::Runtime& rt, rt::SceneObject& parent, const std::string& name,
                       rt::Rect rect, float min, float max, float value,
                       rt::SliderDirection direction, rt::Color fill) {
    rt::SceneObject& o = rt.Create(name, &parent);
    auto& track = o.AddComponent<rt::Image>();
    track.rect = rect;
    track.color = palette::Ink;
    // Half the shorter side gives fully round ends in either direction: a 70 by 420 slider gets a
    // radius of 35.
    track.cornerRadius = std::min(rect.w, rect.h) * 0.5f;
    auto& s = o.AddComponent<rt::Slider>();
    s.rect = rect;
    s.minValue = min;
    s.maxValue = max;
    s.direction = direction;
    s.targetGraphic = &track;
    rt::Image& f =
        MakePanel(rt, o, "Fill", {0, 0, rect.w, rect.h}, fill, std::min(rect.w, rect.h) * 0.5f);
    // BottomToTop alone fills vertically; any other direction falls to the horizontal fill.
    f.fillMethod = direction == rt::SliderDirection::BottomToTop ? rt::FillMethod::Vertical
                                                                 : rt::FillMethod::Horizontal;
    s.fillImage = &f;
    // The listener holds the slider by reference and is stored in that slider's own event, so it
    // must not be copied to anything that outlives the slider. It reads the image through the
    // field, so replacing or clearing fillImage later is respected.
    s.onValueChanged.AddPersistentListener([&s](float) {
        if (s.fillImage) s.fillImage->fillAmount = s.NormalizedValue();
    });
    s.SetValue(value);
    // Set directly as well, so the first picture is right even if SetValue raised no event.
    f.fillAmount = s.NormalizedValue();
    return s;
}

// Both labels use the same rect, inset by 24 on each side, so typed digits start where the
// placeholder did: a field 400 wide leaves 352 for text. Their sizes follow the height, 36 and 40
// for a field 80 high.
rt::InputField& MakeAmountField(rt::Runtime& rt, rt::SceneObject& parent, const std::string& name,
                                rt::Rect rect, int limit, const std::string& placeholder) {
    rt::SceneObject& o = rt.Create(name, &parent);
    auto& bg = o.AddComponent<rt::Image>();
    bg.rect = rect;
    bg.color = palette::White;
    bg.cornerRadius = 16;
    auto& field = o.AddComponent<rt::InputField>();
    field.rect = rect;
    field.contentType = rt::ContentType::Digits;
    field.characterLimit = limit;
    field.targetGraphic = &bg;
    field.placeholder = &MakeLabel(rt, o, "Placeholder", {24, 0, rect.w - 48, rect.h}, placeholder,
                                   rect.h * 0.45f, rt::Color::Hex(0x8a8fa8), rt::TextAlign::Left);
    field.textComponent = &MakeLabel(rt, o, "Text", {24, 0, rect.w - 48, rect.h}, "", rect.h * 0.5f,
                                     palette::Ink, rt::TextAlign::Left, true);
    return field;
}

// Returns null when the button has no "Label" child or that child carries no text, so callers must
// check the result.
rt::Text* CaptionOf(rt::Button& button) {
    rt::SceneObject* label = button.Object().FindChild("Label");
    return label ? label->GetComponent<rt::Text>() : nullptr;
}

rt::SceneObject& MakeSkipControl(rt::Runtime& rt, rt::SceneObject& canvas,
                                 std::function<void()> skip) {
    // A clear sheet over the screen: the hint is its own line, not the button's caption.
    rt::SceneObject& holder =
        MakePanel(rt, canvas, "Skip", {0, 0, rt::kReferenceWidth, rt::kReferenceHeight},
                  rt::Color{0, 0, 0, 0}, 0)
            .Object();
    // Leaves a margin of 40 to the right (420 - 380) and 40 below (90 - 50).
    MakeLabel(rt, holder, "Hint", {rt::kReferenceWidth - 420, rt::kReferenceHeight - 90, 380, 50},
              "TAP TO SKIP", 32, palette::PaleStar, rt::TextAlign::Right, true);
    // Over the hint and everything else, so a tap anywhere reaches it.
    rt::Button& b =
        MakeButton(rt, holder, "BtnSkip", {0, 0, rt::kReferenceWidth, rt::kReferenceHeight},
                   rt::Color{0, 0, 0, 0}, "", 10, std::move(skip));
    b.oncePerFrame = true;
    if (rt::Text* caption = CaptionOf(b)) caption->Object().SetActive(false);
    // Switched off last, on the holder, so one SetActive on the returned object shows or hides
    // hint and button together.
    holder.SetActive(false);
    return holder;
}

}  // namespace scenes
