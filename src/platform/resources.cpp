/*
 * Finds the assets folder and reads JSON text files below it. LoadText checks the path, asks
 * AssetDirectory for the folder and adds the extension before reading. AssetDirectory runs Find
 * only while the shared AssetFolder is unresolved, and SetAssetDirectory replaces that record. A
 * failed load logs a warning and returns nullopt.
 */
#include "platform/resources.h"

#include <unistd.h>

#include <climits>
#include <system_error>

#include "platform/app_config.h"
#include "platform/data_files.h"
#include "platform/log.h"

namespace rt {
namespace {

struct AssetFolder {
    bool found = false;
    std::filesystem::path path;
};

AssetFolder& Current() {
    static AssetFolder folder;
    return folder;
}

bool HoldsMarker(const std::filesystem::path& folder) {
    // With an error code, a folder that cannot be examined counts as unmarked instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(folder / Resources::kMarker, ec);
}

std::filesystem::path ProgramFolder() {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    // readlink adds no terminating zero, so the length must come from n.
    return std::filesystem::path(std::string(buffer, static_cast<std::size_t>(n))).parent_path();
}

std::filesystem::path Find() {
    // A configured folder is taken as it is, without looking for the marker.
    if (std::string named = AppConfig::Get("AssetDir", ""); !named.empty()) return named;
    for (std::filesystem::path folder = ProgramFolder(); !folder.empty();
         folder = folder.parent_path()) {
        if (HoldsMarker(folder / "assets")) return folder / "assets";
        if (HoldsMarker(folder / "share" / "saravento" / "assets"))
            return folder / "share" / "saravento" / "assets";
        // The parent of the root is the root itself, so without this stop the loop would never
        // end.
        if (folder == folder.root_path()) break;
    }
#ifdef SARAVENTO_ASSET_DIR
    if (HoldsMarker(SARAVENTO_ASSET_DIR)) return SARAVENTO_ASSET_DIR;
#endif
    return {};
}

// Only plain names below the assets folder: no root, no "..", no empty or "." parts.
bool IsPlainResourcePath(std::string_view resourcePath) {
    if (resourcePath.empty()) return false;
    const std::filesystem::path p{std::string(resourcePath)};
    if (p.has_root_path()) return false;
    // A trailing slash yields an empty last part, so "Trophies/" is refused.
    for (const auto& part : p)
        if (part.empty() || part == "." || part == "..") return false;
    return true;
}

}  // namespace

std::filesystem::path Resources::AssetDirectory() {
    AssetFolder& folder = Current();
    if (!folder.found) {
        folder.path = Find();
        // Set even when nothing was found, so neither the search nor the warning repeats.
        folder.found = true;
        if (folder.path.empty())
            Log::Warning("Resources: no assets folder (set SARAVENTO_ASSET_DIR to one)");
    }
    return folder.path;
}

void Resources::SetAssetDirectory(const std::filesystem::path& directory) {
    // An empty directory leaves found false, which makes the next AssetDirectory call search
    // again.
    Current() = {!directory.empty(), directory};
}

std::optional<std::string> Resources::LoadText(std::string_view resourcePath) {
    if (!IsPlainResourcePath(resourcePath)) {
        Log::Warning("Resources: not a resource path: " + std::string(resourcePath));
        return std::nullopt;
    }
    const std::filesystem::path folder = AssetDirectory();
    if (folder.empty()) {
        Log::Warning("Resources: cannot load " + std::string(resourcePath));
        return std::nullopt;
    }
    std::filesystem::path file = folder / std::string(resourcePath);
    file += ".json";
    std::string error;
    auto bytes = ReadWholeFile(file, error);
    if (!bytes) {
        Log::Warning("Resources: cannot load " + std::string(resourcePath) + " (" + error + ")");
        return std::nullopt;
    }
    return std::string(bytes->begin(), bytes->end());
}

}  // namespace rt
