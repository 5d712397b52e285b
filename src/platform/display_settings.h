// App-wide display settings the game asks for at start-up; the desktop program reads them
// when it sets up its window and frame pacing.
#pragma once

namespace rt {

struct DisplaySettings {
    /// Frames per second the program aims for; -1 lets the platform choose.
    static inline int targetFrameRate = -1;
    /// Display refreshes to wait between frames: 0 turns vertical sync off, 1 waits for each.
    static inline int vSyncCount = 1;
    /// Multisample anti-aliasing samples: 0 (off), 2, 4 or 8.
    static inline int antiAliasing = 2;
    /// True keeps the screen from dimming or sleeping while the game runs.
    static inline bool neverSleep = false;
};

}  // namespace rt
