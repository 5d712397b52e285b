// The loading screen: a short wait, a percentage counted up at a set speed with three fill
// images following it, a few status lines, then the main scene.
//
// Timing: Start shows "Getting Components ....." and waits 2 real seconds; counting begins
// on the next frame's Update; the frame after the counter reaches 100 starts the status lines
// (0.7 + 0.7 + 0.8 real seconds), and the last line loads `sceneToBeLoad` at once; a start
// that gets there is counted as seen whole. On a start after the first, `skipControl` (a tap
// anywhere) is shown and Skip loads `sceneToBeLoad` at once; a skip asked for on the splash
// does so on the first frame.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/routine.h"
#include "platform/ui.h"

class Loading : public rt::Component {
public:
    rt::Image* loadingFillBar = nullptr;
    rt::Image* loadingImage1 = nullptr;
    rt::Image* loadingImage2 = nullptr;
    rt::Text* loadingText = nullptr;
    /// The counter, in percent; its start value is authored.
    float currentAmount = 0;
    /// Percent per second of game time.
    float speed = 50;
    /// Build index loaded at the end.
    int sceneToBeLoad = 2;
    /// Counting switch; set after the first wait, cleared when the counter is full.
    bool x = false;
    /// Takes a tap anywhere; shown only on a start that may be skipped.
    rt::SceneObject* skipControl = nullptr;

    void Start() override;
    void Update() override;
    /// Ends the loading screen at once, on a start that may be skipped.
    void Skip();

private:
    void Leave();
    bool leaving_ = false;
    rt::Routine Delay();
    rt::Routine FakeText();
    void SetText(const std::string& text);
};
