// A tab bar: buttons over pages, one page shown at a time. The chosen tab's button stands
// out (opaque, a tenth larger); the others are half transparent at their normal size.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

class Tab : public rt::Component {
public:
    /// The tab buttons, index-aligned with tabContents; authored.
    std::vector<rt::Button*> tabButtons;
    /// The page of each tab; authored.
    std::vector<rt::SceneObject*> tabContents;

    /// Shows page `x` and marks button `x`, then clicks. Bound to each tab button with its
    /// own index. An index that names no page and no button changes nothing (a warning).
    void ProcessActiveTab(int x);
    /// The first tab is active whenever a tab bar starts.
    void Start() override { ProcessActiveTab(0); }
};
