/*
 * Builds a config whose collector URL and key come from the environment; an unset variable leaves
 * the member default.
 */
#include "engine/platform/AnalyticsConfig.h"

#include <cstdlib>

namespace engine {

AnalyticsConfig AnalyticsConfig::FromEnvironment(const std::string& prefix) {
  AnalyticsConfig c;
  if (const char* url = std::getenv((prefix + "_ANALYTICS_URL").c_str())) c.collectorUrl = url;
  if (const char* key = std::getenv((prefix + "_ANALYTICS_KEY").c_str())) c.apiKey = key;
  return c;
}

}  // namespace engine
