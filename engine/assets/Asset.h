#pragma once
/// A configuration asset: a plain object loaded from a JSON file ({"type": "GameSettings",
/// "fields": {...}}) and shared by everything that refers to it. Asset types declare their fields
/// with Reflect, like components.

#include <memory>
#include <optional>
#include <string>

namespace engine {

class FieldVisitor;

class Asset {
 public:
  virtual ~Asset() = default;
  virtual void Reflect(FieldVisitor& visitor) = 0;

  /// A field whose value reads fine but makes no sense (a dead zone past the rim).
  struct FieldProblem {
    std::string field;    // the field's name, as in the file
    std::string message;  // "expected a fraction in [0, 1), found 1.5"
  };
  /// Called after the fields are read: loading fails with the first problem, naming the field.
  virtual std::optional<FieldProblem> CheckFields() const { return std::nullopt; }
  /// The file it was loaded from, relative to the assets folder.
  const std::string& Path() const { return _path; }
  void SetPath(std::string path) { _path = std::move(path); }

 private:
  std::string _path;
};

/// A field that refers to a configuration asset of type T.
template <class T>
class AssetRef {
 public:
  AssetRef() = default;
  explicit AssetRef(std::shared_ptr<T> asset) : _asset(std::move(asset)) {}
  T* Get() const { return _asset.get(); }
  T* operator->() const { return _asset.get(); }
  T& operator*() const { return *_asset; }
  explicit operator bool() const { return _asset != nullptr; }
  const std::shared_ptr<T>& Shared() const { return _asset; }

 private:
  std::shared_ptr<T> _asset;
};

}  // namespace engine
