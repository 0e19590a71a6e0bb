/*
 * Picks a folder path from the override or two environment variables, first usable one wins; it
 * only builds the path and creates nothing on disk.
 */
#include "engine/platform/DataFolder.h"

#include <cstdlib>

#include "engine/core/Assert.h"

namespace engine {

std::filesystem::path ResolveDataFolder(const std::string& override, const std::string& applicationName) {
  ENGINE_ASSERT(!applicationName.empty() && applicationName.find('/') == std::string::npos && applicationName != "." &&
                    applicationName != "..",
                "the application's data folder name must be a plain folder name");
  if (!override.empty()) return std::filesystem::path(override);
  // A relative value such as "data" is skipped, since it would move the folder with the working
  // directory.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
    return std::filesystem::path(xdg) / applicationName;
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::filesystem::path(home) / ".local" / "share" / applicationName;
  }
  return {};
}

}  // namespace engine
