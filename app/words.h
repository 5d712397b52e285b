// Where a label's words go on the screen: the box they are laid out in (a control's own words
// keep clear of its edges), the size they are set at, the lines they break into, and the pixels
// their letters cover. The renderer draws from this and the layout check reads it, so what is
// checked is what is drawn.
#pragma once

#include <SDL.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "font.h"
#include "platform/ui.h"
#include "renderer.h"

namespace app {

/// The control a label belongs to: the nearest control above it on its canvas, if any.
const rt::Selectable* ControlOf(const rt::UIElement& element);

/// The box, in pixels, in which `text` lays out its words; `shrink` is the share of its size
/// the label's control is drawn at (a pressed control is drawn a little smaller).
SDL_FRect WordsBox(const rt::Text& text, const Letterbox& layout, float shrink = 1);

/// The words of a label set in their box.
struct PlacedWords {
    int size = 0;  // pixels; 0 when nothing is drawn
    std::vector<std::string> lines;
    float x = 0;             // the left edge, centre or right edge the lines align to
    float firstCentreY = 0;  // the middle of the first line
    float skip = 0;          // from one line's middle to the next
};

/// Sets `text` in `box` at `sizeScale` times its size on a layout of `layoutScale`.
PlacedWords PlaceWords(Font& font, const rt::Text& text, const SDL_FRect& box, float sizeScale,
                       float layoutScale);

/// The left edge of a drawn line `width` pixels wide that aligns to `x`.
float LineLeft(float x, float width, rt::TextAlign align);

/// The pixels the letters of `text` cover when drawn on `layout`; none for a label that draws
/// nothing (empty, transparent or too small).
std::optional<SDL_FRect> WordsInk(Font& font, const rt::Text& text, const Letterbox& layout);

/// Where a shown element lies on a window of `width` x `height` pixels, as a player sees it: a
/// label's letters as drawn (none when it draws nothing), a control's rect. Measures with a
/// font of its own, so it needs no window.
std::function<std::optional<rt::Rect>(const rt::UIElement&, int width, int height)>
WindowPlacement();

}  // namespace app
