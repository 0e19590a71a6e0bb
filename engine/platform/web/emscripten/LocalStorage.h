#pragma once
/// Browser storage on the page's window.localStorage. Every call goes to the browser at once:
/// localStorage is synchronous, and a value set is there for the next page load.

#include "engine/platform/web/BrowserStorage.h"

namespace engine::web {

class LocalStorage final : public BrowserStorage {
 public:
  /// Whether the page may use localStorage at all (a private window or a blocked site may not).
  static bool Available();

  std::optional<std::string> GetItem(const std::string& key) const override;
  bool SetItem(const std::string& key, const std::string& value, std::string& error) override;
  void RemoveItem(const std::string& key) override;
};

}  // namespace engine::web
