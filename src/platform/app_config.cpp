/*
 * Looks settings up in the process environment under a name built from the key; a variable that is
 * set but empty counts as unset.
 */
#include "platform/app_config.h"

#include <cctype>
#include <cstdlib>

namespace rt {

std::string AppConfig::EnvironmentName(std::string_view key) {
    std::string name = "SARAVENTO_";
    for (std::size_t i = 0; i < key.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(key[i]);
        // Only a capital after a lower-case letter starts a new word: "PageURL" ends in PAGE_URL,
        // "URLBase" in URLBASE.
        if (i > 0 && std::isupper(c) && std::islower(static_cast<unsigned char>(key[i - 1])))
            name.push_back('_');
        name.push_back(static_cast<char>(std::toupper(c)));
    }
    return name;
}

std::string AppConfig::Get(std::string_view key, std::string_view fallback) {
    const char* value = std::getenv(EnvironmentName(key).c_str());
    return value && *value ? std::string(value) : std::string(fallback);
}

}  // namespace rt
