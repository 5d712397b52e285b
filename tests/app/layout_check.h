// The layout check of a screen: from where every shown text and control stands on the window
// (the runner's `rects`), what a player would see drawn over something else or cut off.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/runtime.h"

namespace layout_check {

/// Each fault in words, naming both paths and the overlap in pixels:
/// - two texts or controls overlap, unless one belongs to the other (a control's words, a tag
///   pinned on it, a label on its panel) or one is on an overlay, drawn over the other, that
///   may cover it;
/// - a button's own words run outside it (or into the padding it keeps round them);
/// - a text runs outside the window.
/// `runtime` tells groups from panels: a label beside the one button of a plain group (no
/// picture of its own) is that button's words.
std::vector<std::string> Faults(const nlohmann::json& rects, int width, int height,
                                rt::Runtime& runtime);

}  // namespace layout_check
