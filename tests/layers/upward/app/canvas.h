// Only the browser's front end may include emscripten.
#include <emscripten/html5.h>
