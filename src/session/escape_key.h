// What Escape does in the game: an advertisement or an open question takes it first; on the
// prize wheel it goes back to the menu; else it closes an open bet board, else leaves the table
// for the menu, else steps the menu back from a mode choice to the table choice.
#pragma once

#include "platform/runtime.h"

namespace app {

/// Handles one press of Escape; false when there was nothing to close.
bool HandleEscape(rt::Runtime& runtime);

}  // namespace app
