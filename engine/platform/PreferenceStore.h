#pragma once
/// A persistent key-value store for small typed values (the player's profile). Reads come from
/// memory; writes are kept until Flush, which makes them durable.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <variant>

namespace engine {

class PreferenceStore {
 public:
  virtual ~PreferenceStore() = default;
  virtual bool HasKey(const std::string& key) const = 0;
  /// The stored integer, or `fallback` when the key is absent or holds a string (warned of once
  /// per key; the stored string is left as it is).
  virtual int32_t GetInt(const std::string& key, int32_t fallback = 0) const = 0;
  /// The stored string, or `fallback` when the key is absent or holds an integer (warned of once
  /// per key).
  virtual std::string GetString(const std::string& key, const std::string& fallback = "") const = 0;
  virtual void SetInt(const std::string& key, int32_t value) = 0;
  virtual void SetString(const std::string& key, const std::string& value) = 0;
  virtual void DeleteKey(const std::string& key) = 0;
  /// Commits every change so far; false (with a logged error) when that failed.
  virtual bool Flush() = 0;
};

/// The in-memory store: what headless tests use, and the fallback when no file can be used.
class MemoryPreferenceStore : public PreferenceStore {
 public:
  bool HasKey(const std::string& key) const override { return _values.count(key) != 0; }
  int32_t GetInt(const std::string& key, int32_t fallback = 0) const override;
  std::string GetString(const std::string& key, const std::string& fallback = "") const override;
  void SetInt(const std::string& key, int32_t value) override { _values[key] = value; }
  void SetString(const std::string& key, const std::string& value) override { _values[key] = value; }
  void DeleteKey(const std::string& key) override { _values.erase(key); }
  bool Flush() override {
    ++_flushes;
    return true;
  }
  int FlushCount() const { return _flushes; }

 protected:
  using Value = std::variant<int32_t, std::string>;
  std::map<std::string, Value> _values;
  int _flushes = 0;

 private:
  void WarnOfWrongType(const std::string& key, const char* expected) const;
  mutable std::set<std::string> _wrongTypeWarned;
};

}  // namespace engine
