#pragma once
/// Per-renderer property values that override the material's without making a material copy,
/// so many characters can share one material and still differ in a few values. A flat list sorted
/// by id: copying a block into another of the same size reuses its storage, so a character that
/// sends its parameters every frame allocates nothing after the first frame.

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>
#include <optional>
#include <string_view>
#include <variant>

#include "engine/core/Color.h"
#include "engine/core/Math.h"

namespace engine {

class Texture;

using PropertyValue = std::variant<float, Color, Vec4, std::shared_ptr<Texture>>;

class MaterialPropertyBlock {
 public:
  void SetFloat(int id, float value) { Slot(id) = value; }
  void SetColor(int id, const Color& value) { Slot(id) = value; }
  void SetVector(int id, const Vec4& value) { Slot(id) = value; }
  void SetTexture(int id, std::shared_ptr<Texture> value) { Slot(id) = std::move(value); }
  void SetFloat(std::string_view name, float value);
  void SetColor(std::string_view name, const Color& value);

  std::optional<float> GetFloat(int id) const;
  std::optional<Color> GetColor(int id) const;
  std::optional<Vec4> GetVector(int id) const;
  bool Has(int id) const { return Find(id) != nullptr; }
  bool Empty() const { return _values.empty(); }
  size_t Count() const { return _values.size(); }
  void Clear() { _values.clear(); }
  const std::vector<std::pair<int, PropertyValue>>& Values() const { return _values; }

 private:
  const PropertyValue* Find(int id) const {
    auto it = std::lower_bound(_values.begin(), _values.end(), id, [](const auto& e, int k) { return e.first < k; });
    return it != _values.end() && it->first == id ? &it->second : nullptr;
  }
  PropertyValue& Slot(int id) {
    auto it = std::lower_bound(_values.begin(), _values.end(), id, [](const auto& e, int k) { return e.first < k; });
    if (it == _values.end() || it->first != id) it = _values.insert(it, {id, PropertyValue{}});
    return it->second;
  }
  std::vector<std::pair<int, PropertyValue>> _values;
};

}  // namespace engine
