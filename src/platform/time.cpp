/*
 * Keeps the clocks by adding each frame's step, a negative one counted as 0, to real time and,
 * times the scale, to game time.
 */
#include "platform/time.h"

namespace rt {

void Time::ResetForNewRun() {
    gameTime_ = realTime_ = levelLoadTime_ = 0;
    deltaTime_ = realDeltaTime_ = 0;
    scale_ = 1;
    fixedDeltaTime_ = 1.0f / 60.0f;
    frameCount_ = 0;
}

void Time::BeginFrame(float realSeconds) {
    if (realSeconds < 0) realSeconds = 0;
    realDeltaTime_ = realSeconds;
    deltaTime_ = realSeconds * scale_;
    realTime_ += realSeconds;
    gameTime_ += deltaTime_;
    ++frameCount_;
}

}  // namespace rt
