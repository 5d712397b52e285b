/*
 * Keeps the seen flag in the settings store, writing it only while unset.
 */
#include "shell/start_skip.h"

#include "platform/settings_store.h"

namespace start_skip {

bool Allowed() {
    return rt::SettingsStore::GetBool(kStartSeen);
}

void MarkSeen() {
    if (!Allowed()) rt::SettingsStore::SetBool(kStartSeen, true);
}

}  // namespace start_skip
