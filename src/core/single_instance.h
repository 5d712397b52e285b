// The rule of the components that live for the whole run (wallets, sound player): the first
// one made becomes the live instance and survives scene loads; a later copy, such as one a
// reloaded scene brings along, destroys its own object at once.
#pragma once

#include "platform/runtime.h"
#include "platform/scene_object.h"

/// Claims `instance` for `self`, or destroys `self`'s object when a live one exists.
/// Returns true when `self` is now the live instance.
template <class T>
bool ClaimSingleInstance(T& self, T*& instance) {
    if (instance && instance != &self && !instance->IsDestroyed()) {
        self.Object().GetRuntime().DestroyImmediate(self.Object());
        return false;
    }
    instance = &self;
    self.ClearOnDestroy(instance);
    self.Object().GetRuntime().DontDestroyOnLoad(self.Object());
    return true;
}
