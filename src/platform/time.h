// The runtime's clocks: game time (scaled), real time, time since the scene loaded.
//
// The runtime advances them once per frame by a given step; nothing here reads the wall
// clock, so a test or a replay runs the same every time.
#pragma once

#include <cstdint>

namespace rt {

class Time {
public:
    /// Game seconds since the run began; stands still while the scale is 0.
    static float Now() { return static_cast<float>(gameTime_); }
    /// Game seconds of the current frame (real step times the scale).
    static float DeltaTime() { return deltaTime_; }
    /// Real seconds since the run began, unaffected by the scale.
    static float RealTime() { return static_cast<float>(realTime_); }
    /// Real seconds of the current frame.
    static float RealDeltaTime() { return realDeltaTime_; }
    /// Game seconds since the active scene finished loading.
    static float TimeSinceLevelLoad() { return static_cast<float>(gameTime_ - levelLoadTime_); }
    /// Multiplier from real to game time; 1 by default.
    static float Scale() { return scale_; }
    static void SetScale(float scale) { scale_ = scale < 0 ? 0 : scale; }
    /// Frames begun since the run began; the first frame is 1.
    static std::int64_t FrameCount() { return frameCount_; }
    /// Game seconds of one physics step.
    static float FixedDeltaTime() { return fixedDeltaTime_; }
    static void SetFixedDeltaTime(float seconds) { fixedDeltaTime_ = seconds; }

    /// Game and real seconds in double precision, for waits that must not drift.
    static double NowPrecise() { return gameTime_; }
    static double RealTimePrecise() { return realTime_; }

    // Driven by the runtime only.
    static void ResetForNewRun();
    static void BeginFrame(float realSeconds);
    static void MarkLevelLoaded() { levelLoadTime_ = gameTime_; }

private:
    static inline double gameTime_ = 0;
    static inline double realTime_ = 0;
    static inline double levelLoadTime_ = 0;
    static inline float deltaTime_ = 0;
    static inline float realDeltaTime_ = 0;
    static inline float scale_ = 1;
    static inline float fixedDeltaTime_ = 1.0f / 60.0f;
    static inline std::int64_t frameCount_ = 0;
};

}  // namespace rt
