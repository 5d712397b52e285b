// JavaScript that the browser's main links in (emcc --js-library).
mergeInto(LibraryManager.library, {
  // SDL2's browser backend calls these from its own JavaScript; emscripten's SDL2 port would
  // add them, the library built from Debian's source asks for them here.
  saravento_keep_sdl_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  saravento_keep_sdl_helpers: function() {},
});
