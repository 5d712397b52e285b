#include "shell/change_scenes_timer.h"

#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "platform/time.h"

void ChangeScenesTimer::Update() {
    timeToBeLoad -= rt::Time::DeltaTime();
    // Asked again every frame until the scene changes; the runtime keeps the last request.
    if (timeToBeLoad <= 0) Object().GetRuntime().LoadScene(sceneNumberToBeLoad);
}
