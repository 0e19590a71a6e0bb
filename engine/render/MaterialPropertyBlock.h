#pragma once
/// Per-renderer property values that override the material's without making a material copy,
/// so many characters can share one material and still differ in a few values.

#include <map>
#include <memory>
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
  void SetFloat(int id, float value) { _values[id] = value; }
  void SetColor(int id, const Color& value) { _values[id] = value; }
  void SetVector(int id, const Vec4& value) { _values[id] = value; }
  void SetTexture(int id, std::shared_ptr<Texture> value) { _values[id] = std::move(value); }
  void SetFloat(std::string_view name, float value);
  void SetColor(std::string_view name, const Color& value);

  std::optional<float> GetFloat(int id) const;
  std::optional<Color> GetColor(int id) const;
  std::optional<Vec4> GetVector(int id) const;
  bool Has(int id) const { return _values.count(id) != 0; }
  bool Empty() const { return _values.empty(); }
  size_t Count() const { return _values.size(); }
  void Clear() { _values.clear(); }
  const std::map<int, PropertyValue>& Values() const { return _values; }

 private:
  std::map<int, PropertyValue> _values;
};

}  // namespace engine
