/*
 * Loads a resource's text and parses it as JSON, reporting bad text as nullopt rather than an
 * exception.
 */
#include "wheels/wheel_assets.h"

#include <string>

#include "platform/log.h"
#include "platform/resources.h"

namespace wheel_assets {

std::optional<nlohmann::json> Load(std::string_view resourcePath) {
    const std::optional<std::string> text = rt::Resources::LoadText(resourcePath);
    if (!text) return std::nullopt;
    // The false turns exceptions off: bad text gives a discarded value.
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded()) {
        rt::Log::Warning("Data asset is not valid JSON: " + std::string(resourcePath));
        return std::nullopt;
    }
    return j;
}

}  // namespace wheel_assets
