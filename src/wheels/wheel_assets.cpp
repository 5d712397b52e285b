#include "wheels/wheel_assets.h"

#include <fstream>
#include <string>

#include "platform/app_config.h"
#include "platform/log.h"

namespace wheel_assets {
namespace {

// A program in build/Release and a test in build/Release/tests sit three folders below the
// source tree; an installed program keeps its assets beside it.
constexpr int kLevelsUp = 4;

std::filesystem::path SearchUp(std::filesystem::path from) {
    std::error_code ec;
    for (int i = 0; i <= kLevelsUp && !from.empty(); ++i) {
        const std::filesystem::path candidate = from / "assets";
        if (std::filesystem::is_directory(candidate, ec)) return candidate;
        if (from == from.parent_path()) break;
        from = from.parent_path();
    }
    return {};
}

std::filesystem::path FindRoot() {
    const std::string configured = rt::AppConfig::Get("AssetDir", "");
    if (!configured.empty()) return configured;
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec)
        if (auto found = SearchUp(program.parent_path()); !found.empty()) return found;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    if (!ec) return SearchUp(here);
    return {};
}

}  // namespace

std::filesystem::path AssetRoot() {
    static const std::filesystem::path root = FindRoot();
    return root;
}

std::optional<nlohmann::json> Load(std::string_view resourcePath) {
    const std::string name(resourcePath);
    const std::filesystem::path root = AssetRoot();
    if (root.empty()) {
        rt::Log::Warning("Data asset not found (no assets folder): " + name);
        return std::nullopt;
    }
    std::ifstream in(root / (name + ".json"), std::ios::binary);
    if (!in) {
        rt::Log::Warning("Data asset not found: " + name);
        return std::nullopt;
    }
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded()) {
        rt::Log::Warning("Data asset is not valid JSON: " + name);
        return std::nullopt;
    }
    return j;
}

}  // namespace wheel_assets
