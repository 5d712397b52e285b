// libFuzzer target: arbitrary bytes into the trophy record set's load step.
#include "load_step_fuzz.h"
#include "progression/trophies_manager.h"
#include "progression/trophies_scriptable_object.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::LoadStep<TrophiesScriptableObject>(
        TrophiesManager::kResourcePath, TrophiesManager::JSON_ENCRPYTED_KEY, data, size,
        [](const TrophiesScriptableObject& set) {
            // Whatever was read, the controller must be able to play it: a tier in progress
            // that exists and a positive goal.
            for (const auto& t : set.trophies) {
                if (t.currentProgressId < 0 ||
                    static_cast<std::size_t>(t.currentProgressId) >= t.trophiesCount.size())
                    std::abort();
                for (const auto& tier : t.trophiesCount)
                    if (tier.trophiesGoalNum <= 0) std::abort();
            }
        });
    return 0;
}
