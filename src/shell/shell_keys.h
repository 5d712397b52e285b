// Settings keys of the app shell, spelt as they are stored.
#pragma once

#include <string_view>

namespace shell_keys {

/// Protected bool: true once the first-run quality level has been applied.
inline constexpr std::string_view kFirstTimeQualitySettings = "FirsTime_QualitySettings";
/// Protected int: the chosen rendering quality level.
inline constexpr std::string_view kQuality = "Quality";

}  // namespace shell_keys
