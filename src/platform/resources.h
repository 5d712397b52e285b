// Data assets by resource path: "Trophies/Trophies Object" is the JSON text of
// <assets>/Trophies/Trophies Object.json. The assets folder is found when first needed:
//   1. the folder named by SARAVENTO_ASSET_DIR, when set;
//   2. beside the program or above it: the first folder, from the program's own folder up to
//      the root, that holds assets/saravento.assets (a build inside the source tree) or
//      share/saravento/assets/saravento.assets (an installed tree);
//   3. the source tree the program was built from.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

class Resources {
public:
    /// The marker file that tells the assets folder from any other folder named "assets".
    static constexpr std::string_view kMarker = "saravento.assets";

    /// The assets folder; empty when none of the places above holds one.
    static std::filesystem::path AssetDirectory();
    /// Uses `directory` from now on (tests and tools); empty finds it again as above.
    static void SetAssetDirectory(const std::filesystem::path& directory);

    /// The text of the data asset at `resourcePath`; nullopt, with one warning line naming the
    /// path, when it is missing or unreadable. A path that leaves the assets folder ("..",
    /// absolute) is refused the same way.
    static std::optional<std::string> LoadText(std::string_view resourcePath);
};

}  // namespace rt
