/*
 * Keeps property values in two lists sorted by id, one for plain values and one for textures, and
 * finds entries by binary search. The setters keep an id in at most one of the lists, so setting a
 * value drops a texture of that id and the other way round. Setters that take a name turn it into
 * an id first and then go the same way.
 */
#include "engine/render/MaterialPropertyBlock.h"

#include "engine/render/ShaderProperty.h"

namespace engine {

void MaterialPropertyBlock::SetFloat(std::string_view name, float value) {
  SetFloat(ShaderProperty::PropertyToID(name), value);
}

void MaterialPropertyBlock::SetColor(std::string_view name, const Color& value) {
  SetColor(ShaderProperty::PropertyToID(name), value);
}

void MaterialPropertyBlock::Set(int id, PropertyEntry::Kind kind, float a, float b, float c, float d) {
  auto it =
      std::lower_bound(_values.begin(), _values.end(), id, [](const PropertyEntry& e, int k) { return e.id < k; });
  // Inserting at the lower bound keeps the list sorted, which Find depends on. Only a new id needs
  // the texture check: an id already among the values was removed from the textures when it went
  // in.
  if (it == _values.end() || it->id != id) {
    it = _values.insert(it, PropertyEntry{id, kind, {}});
    auto t = std::find_if(_textures.begin(), _textures.end(), [id](const auto& e) { return e.first == id; });
    if (t != _textures.end()) _textures.erase(t);
  }
  it->kind = kind;
  it->value[0] = a;
  it->value[1] = b;
  it->value[2] = c;
  it->value[3] = d;
}

void MaterialPropertyBlock::SetTexture(int id, std::shared_ptr<Texture> value) {
  auto v = std::lower_bound(_values.begin(), _values.end(), id, [](const PropertyEntry& e, int k) { return e.id < k; });
  if (v != _values.end() && v->id == id) _values.erase(v);
  auto it = std::lower_bound(_textures.begin(), _textures.end(), id, [](const auto& e, int k) { return e.first < k; });
  if (it != _textures.end() && it->first == id) {
    it->second = std::move(value);
  } else {
    _textures.insert(it, {id, std::move(value)});
  }
}

std::optional<float> MaterialPropertyBlock::GetFloat(int id) const {
  const PropertyEntry* e = Find(id);
  if (!e || e->kind != PropertyEntry::Kind::Float) return std::nullopt;
  return e->value[0];
}

std::optional<Color> MaterialPropertyBlock::GetColor(int id) const {
  const PropertyEntry* e = Find(id);
  // The kind must match exactly: a vector also fills four floats, but reading it as a colour gives
  // nothing.
  if (!e || e->kind != PropertyEntry::Kind::Color) return std::nullopt;
  return Color(e->value[0], e->value[1], e->value[2], e->value[3]);
}

std::optional<Vec4> MaterialPropertyBlock::GetVector(int id) const {
  const PropertyEntry* e = Find(id);
  if (!e || e->kind != PropertyEntry::Kind::Vector) return std::nullopt;
  return Vec4(e->value[0], e->value[1], e->value[2], e->value[3]);
}

std::shared_ptr<Texture> MaterialPropertyBlock::GetTexture(int id) const {
  auto it = std::lower_bound(_textures.begin(), _textures.end(), id, [](const auto& e, int k) { return e.first < k; });
  return it != _textures.end() && it->first == id ? it->second : nullptr;
}

}  // namespace engine
