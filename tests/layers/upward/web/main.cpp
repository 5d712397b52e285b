// The browser's main may include emscripten and the program's own headers.
#include <emscripten.h>
#include "window.h"
