#pragma once
/// Browser storage as the web services see it: a small string-to-string store whose writes are
/// durable once SetItem returns (window.localStorage in the page). A write can be refused (the
/// origin's quota is full, storage is disabled in a private window); the store then keeps what it had.

#include <map>
#include <optional>
#include <string>

namespace engine::web {

class BrowserStorage {
 public:
  virtual ~BrowserStorage() = default;
  /// The item's text, or nothing when the key is absent.
  virtual std::optional<std::string> GetItem(const std::string& key) const = 0;
  /// Stores the item; false with `error` set when the browser refused the write.
  virtual bool SetItem(const std::string& key, const std::string& value, std::string& error) = 0;
  virtual void RemoveItem(const std::string& key) = 0;
};

/// Storage in memory with an optional quota on the total size of keys and values: what the tests
/// and a browser without storage use.
class MemoryBrowserStorage final : public BrowserStorage {
 public:
  std::optional<std::string> GetItem(const std::string& key) const override;
  bool SetItem(const std::string& key, const std::string& value, std::string& error) override;
  void RemoveItem(const std::string& key) override { _items.erase(key); }

  /// Bytes of keys and values allowed; 0 means no limit.
  void SetQuota(size_t bytes) { _quota = bytes; }
  const std::map<std::string, std::string>& Items() const { return _items; }

 private:
  std::map<std::string, std::string> _items;
  size_t _quota = 0;
};

}  // namespace engine::web
