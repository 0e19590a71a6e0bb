#include "engine/platform/DataFolder.h"

#include <cstdlib>

namespace engine {

std::filesystem::path ResolveDataFolder(const std::string& override) {
  if (!override.empty()) return std::filesystem::path(override);
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
    return std::filesystem::path(xdg) / "tradesfolk";
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::filesystem::path(home) / ".local" / "share" / "tradesfolk";
  }
  return {};
}

}  // namespace engine
