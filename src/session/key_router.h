// The keys a desktop player expects at a table, each routed as the tap it stands for, so that
// no rule is bypassed: 1 to 6 pick an option, digits type the amount while the bet board is up,
// Enter confirms it, Space throws or spins, R plays again. A key whose control is hidden,
// dimmed or covered (by an advertisement, a question, the help) does nothing.
#pragma once

#include "platform/runtime.h"

namespace app {

/// Handles one key: '0' to '9', '\n' (Enter), ' ' (Space) or 'r'; false when it did nothing.
/// On the splash and the loading screen any key skips them where they may be skipped.
bool HandleKey(rt::Runtime& runtime, char key);

/// Any key on the splash or the loading screen: taps its skip control where it is shown.
bool SkipStart(rt::Runtime& runtime);

}  // namespace app
