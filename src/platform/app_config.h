// Configuration values of the build (addresses, key material), each with a default that a
// player or packager can override through the environment: the key "SocialPageUrl" is read
// from SARAVENTO_SOCIAL_PAGE_URL.
#pragma once

#include <string>
#include <string_view>

namespace rt {

class AppConfig {
public:
    /// The value of `key`, or `fallback` when it is not set.
    static std::string Get(std::string_view key, std::string_view fallback);
    /// The environment variable that overrides `key` ("StoreSecret" -> SARAVENTO_STORE_SECRET).
    static std::string EnvironmentName(std::string_view key);
};

}  // namespace rt
