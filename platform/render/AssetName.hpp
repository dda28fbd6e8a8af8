#pragma once
// Asset names stay inside their content folder: no absolute paths, no "..", no backslashes.
#include <filesystem>
#include <string>
#include <string_view>

namespace sv::detail {

inline bool isPlainAssetName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos)
    return false;
  for (const auto& part : std::filesystem::path(std::string(name)))
    if (part == "..") return false;
  return true;
}

}  // namespace sv::detail
