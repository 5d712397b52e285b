// The full-screen post-processing effect of a camera: a vignette that darkens the corners of
// its view and a warm colour grade over it, like light from the fair's bulbs. Drawn over the
// camera's view (before the canvases) while the component is live; disabling it turns it off.
#pragma once

#include "platform/component.h"
#include "platform/math.h"

namespace rt {

class PostProcessEffect : public Component {
public:
    /// How dark the corners get, 0 (none) to 1 (black).
    float vignette = 0.45f;
    /// The colour the view is graded towards.
    Color grade = Color::Hex(0xffb347);
    /// How much of the grade is added, 0 to 1; small values warm the view without tinting it.
    float gradeStrength = 0.08f;
};

}  // namespace rt
