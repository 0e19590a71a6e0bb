#pragma once
/// Per-renderer property values that override the material's without making a material copy,
/// so many characters can share one material and still differ in a few values. A flat list sorted
/// by id: copying a block into another of the same size reuses its storage, so a character that
/// sends its parameters every frame allocates nothing after the first frame.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"

namespace engine {

class Texture;

/// One value of a block: a float, a colour or a vector, held as four floats so that copying a
/// block is a plain memory copy (a crowd copies thousands of blocks a frame).
struct PropertyEntry {
  enum class Kind : uint8_t { Float, Color, Vector };
  int id = 0;
  Kind kind = Kind::Float;
  float value[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

class MaterialPropertyBlock {
 public:
  void SetFloat(int id, float value) { Set(id, PropertyEntry::Kind::Float, value, 0.0f, 0.0f, 0.0f); }
  void SetColor(int id, const Color& c) { Set(id, PropertyEntry::Kind::Color, c.r, c.g, c.b, c.a); }
  void SetVector(int id, const Vec4& v) { Set(id, PropertyEntry::Kind::Vector, v.x, v.y, v.z, v.w); }
  /// Textures are kept apart from the plain values; a texture id replaces a value of that id.
  void SetTexture(int id, std::shared_ptr<Texture> value);
  void SetFloat(std::string_view name, float value);
  void SetColor(std::string_view name, const Color& value);

  std::optional<float> GetFloat(int id) const;
  std::optional<Color> GetColor(int id) const;
  std::optional<Vec4> GetVector(int id) const;
  std::shared_ptr<Texture> GetTexture(int id) const;
  bool Has(int id) const { return Find(id) != nullptr || GetTexture(id) != nullptr; }
  bool Empty() const { return _values.empty() && _textures.empty(); }
  size_t Count() const { return _values.size() + _textures.size(); }
  void Clear() {
    _values.clear();
    _textures.clear();
  }
  /// The plain values, sorted by id.
  const std::vector<PropertyEntry>& Values() const { return _values; }

 private:
  const PropertyEntry* Find(int id) const {
    auto it =
        std::lower_bound(_values.begin(), _values.end(), id, [](const PropertyEntry& e, int k) { return e.id < k; });
    return it != _values.end() && it->id == id ? &*it : nullptr;
  }
  void Set(int id, PropertyEntry::Kind kind, float a, float b, float c, float d);
  std::vector<PropertyEntry> _values;
  std::vector<std::pair<int, std::shared_ptr<Texture>>> _textures;  // sorted by id
};

}  // namespace engine
