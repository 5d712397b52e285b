/*
 * Drives the loading screen with a timed routine, a per-frame counter and a second routine. Start
 * either leaves at once or starts Delay, which sets x; Update then counts and moves the fills
 * until 100, clears x and starts FakeText, which marks the start as seen. Every way out passes
 * through Leave, so the scene is asked for once.
 */
#include "shell/loading.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/time.h"
#include "shell/start_skip.h"

namespace {

std::string Upper(std::string s) {
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF, which a plain char can hold.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

void Loading::Start() {
    const bool allowed = start_skip::Allowed();
    if (skipControl) skipControl->SetActive(allowed);
    const bool asked = start_skip::requested;
    // Cleared even when the skip is refused, so that the request cannot carry over to a later
    // loading screen.
    start_skip::requested = false;
    if (asked && allowed) {
        Leave();
        return;
    }
    StartRoutine(Delay());
}

void Loading::Skip() {
    if (start_skip::Allowed()) Leave();
}

void Loading::Leave() {
    // A tap during FakeText leaves that routine running, so its own Leave may still follow.
    if (leaving_) return;
    leaving_ = true;
    x = false;
    Object().GetRuntime().LoadScene(sceneToBeLoad);
}

void Loading::SetText(const std::string& text) {
    if (loadingText) loadingText->text = text;
}

rt::Routine Loading::Delay() {
    SetText("Getting Components .....");
    co_await rt::WaitForRealSeconds(2);
    x = true;
}

void Loading::Update() {
    if (!x) return;
    if (currentAmount < 100) {
        currentAmount += speed * rt::Time::DeltaTime();
        // The whole part of the counter, its fraction dropped.
        SetText("LOADING ..... " + std::to_string(static_cast<long long>(currentAmount)) + "%");
    } else {
        // Cleared before FakeText starts, or the next Update would start a second one.
        x = false;
        StartRoutine(FakeText());
    }
    // A fill is a share of its image, so it never goes past the whole of it.
    const float fill = std::clamp(currentAmount / 100.0f, 0.0f, 1.0f);
    for (rt::Image* image : {loadingFillBar, loadingImage1, loadingImage2})
        if (image) image->fillAmount = fill;
}

rt::Routine Loading::FakeText() {
    SetText(Upper("Initializing Colors. . ."));
    co_await rt::WaitForRealSeconds(0.7);
    SetText(Upper("Initializing Rewards . . ."));
    co_await rt::WaitForRealSeconds(0.7);
    SetText(Upper("Setting Up . . ."));
    co_await rt::WaitForRealSeconds(0.8);
    SetText(Upper("Initializing The Game....."));
    start_skip::MarkSeen();
    Leave();
}
