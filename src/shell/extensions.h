// Small helpers on the runtime's controls.
#pragma once

#include "platform/ui.h"

struct Extensions {
    /// Keeps the image's red, green and blue and sets its alpha to `p_transparency` (0 to 1);
    /// an absent image is ignored.
    static void SetTransparency(rt::Image* p_image, float p_transparency) {
        if (p_image) p_image->color.a = p_transparency;
    }
};
