/*
 * Forwards a component's enable changes and routine requests to the Runtime, reached through its
 * scene object, so object_ must be set before these calls.
 */
#include "platform/component.h"

#include "platform/runtime.h"
#include "platform/scene_object.h"

namespace rt {

void Component::SetEnabled(bool enabled) {
    // Repeated values return here, so the runtime hears only of real changes.
    if (enabled_ == enabled || destroyed_) return;
    enabled_ = enabled;
    object_->GetRuntime().ComponentEnabledChanged(*this);
}

RoutineId Component::StartRoutine(Routine routine) {
    return object_->GetRuntime().StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
    object_->GetRuntime().StopRoutine(id);
}

void Component::StopAllRoutines() {
    object_->GetRuntime().StopRoutines(*this);
}

}  // namespace rt
